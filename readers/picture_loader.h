// Loading a picture file into a slot: the BMP reader, the icon reader, then
// the registered decoders in their order. The content decides, never the name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "picture/image_store.h"
#include "picture/load_status.h"
#include "picture/row_sink.h"
#include "readers/decoder_registry.h"
#include "readers/gif_decoder.h"

namespace pagebits::readers {

// Registers the decoders in the order JPEG, PNG, TGA, TIFF.
void RegisterPictureDecoders(DecoderRegistry& registry);

// Slot n holds the picture of `path` afterwards, or is empty when nothing
// could read it (its old picture is freed first in every case). The file is
// opened, and its length taken, once. The status says why a load failed, or
// what a successful one survived.
picture::LoadStatus LoadPictureFile(picture::ImageStore& store, int n, const std::string& path,
                                    DecoderRegistry& registry);

// One picture of a load, and how long it shows when it is a frame of an
// animation (a still picture's delay is 0).
using LoadedFrame = AnimationFrame;

// Every picture of a load, and its status: one frame or more when it is ok,
// none when it failed.
struct LoadedFrames {
  std::vector<LoadedFrame> frames;
  picture::LoadStatus status;
};

struct FrameLoadOptions {
  bool read_gif = false;                               // GIF files too, every frame of them
  std::uint64_t memory_budget = std::uint64_t{1} << 30;  // what the frames of one load may take
};

// Every picture of `path`: one for a still picture, each frame of an
// animation; slot n is used on the way and left empty. A picture, or the
// frames, of more memory than the budget are refused as too large.
LoadedFrames LoadPictureFrames(picture::ImageStore& store, int n, const std::string& path, DecoderRegistry& registry,
                               const FrameLoadOptions& options);

// What a streamed load hands the rows of its picture to: told the file's
// orientation tag (1..8, 0 when it has none) before Begin, so that it can
// choose what to do with the rows.
class LoadRowSink : public picture::RowSink {
 public:
  virtual void SetOrientationTag(int tag) = 0;
  // A picture made whole before it reaches the sink (no reader of this load
  // makes one; every format hands over rows): by default its rows are sent
  // on (Begin to End); false when Begin refused.
  virtual bool TakePicture(std::unique_ptr<picture::Picture> picture) { return picture::SendPicture(*picture, *this); }
};

// The picture of `path` as rows into `sink`, as LoadPictureFile reads it
// (the same readers in the same order, the same status). GIF files are
// read as LoadPictureFile reads them: refused as a format it does not know.
// (Whether a file is one is IsGifFile's to say, before the load.)
picture::LoadStatus LoadPictureRows(const std::string& path, DecoderRegistry& registry, LoadRowSink& sink);

// The same, for callers that only need the picture: the slot's picture or nullptr.
picture::Picture* LoadPicture(picture::ImageStore& store, int n, const std::string& path, DecoderRegistry& registry);

// Whether `path` is read as a GIF where GIF files are read (LoadPictureFrames
// with read_gif): its first bytes say so (readers::LooksLikeGif). False when
// it cannot be opened.
bool IsGifFile(const std::string& path);

}  // namespace pagebits::readers
