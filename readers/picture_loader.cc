#include "readers/picture_loader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/file_bytes.h"
#include "readers/bmp_reader.h"
#include "readers/format_signature.h"
#include "readers/gif_decoder.h"
#include "readers/icon_reader.h"
#include "readers/jpeg_decoder.h"
#include "readers/png_decoder.h"
#include "readers/tga_decoder.h"
#include "readers/tiff_decoder.h"

namespace pagebits::readers {

void RegisterPictureDecoders(DecoderRegistry& registry) {
  RegisterJpegDecoder(registry);
  RegisterPngDecoder(registry);
  RegisterTgaDecoder(registry);
  RegisterTiffDecoder(registry);
}

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The readers in their order on a file that is open and of known length,
// the picture's rows into `sink`; `source_depth` is the file's own depth.
picture::LoadStatus LoadOpenFileRows(std::FILE* file, std::uint64_t length, const std::string& path,
                                     DecoderRegistry& registry, LoadRowSink& sink, int& source_depth) {
  // The two readers that stand in for the platform's bitmap and icon loaders.
  source_depth = 0;
  sink.SetOrientationTag(0);
  for (const RowsReader read : {ReadBmpRows, ReadIconRows}) {
    RowsRead got = read(file, length, sink);
    if (!got.taken()) continue;
    source_depth = got.source_depth;
    return std::move(got.status);
  }

  if (registry.FindDecoder(file, length, path)) {
    sink.SetOrientationTag(registry.state().orientation);
    const bool decoded = registry.DecodeToRows(sink);
    const DecodeState& state = registry.state();
    if (!decoded) return state.Failure();
    picture::LoadStatus status;
    status.warnings = state.warnings;
    status.orientation = state.orientation;
    source_depth = state.source_depth;
    return status;
  }
  const DecodeState& state = registry.state();
  if (state.problem != picture::LoadProblem::kNone) return state.Failure();
  return picture::LoadStatus::Failure(picture::LoadProblem::kUnknownFormat,
                                      std::string(UnreadFormatName(platform::ReadFilePrefix(file, kSignatureBytes))));
}

// A sink that keeps the whole picture, whatever the orientation, refusing
// as too large one of more than `memory_budget` bytes.
class WholePicture final : public LoadRowSink {
 public:
  explicit WholePicture(std::uint64_t memory_budget) : rows_(memory_budget) {}
  void SetOrientationTag(int /*tag*/) override {}
  bool Begin(int width, int height, int depth, picture::RowOrder order) override {
    if (rows_.Begin(width, height, depth, order)) return true;
    return Refuse(rows_.refusal());
  }
  std::uint8_t* RowBuffer(int y) override { return rows_.RowBuffer(y); }
  void RowDone(int y) override { rows_.RowDone(y); }
  bool KeepsRows() const override { return true; }
  bool TakePicture(std::unique_ptr<picture::Picture> picture) override {
    whole_ = std::move(picture);
    return true;
  }
  std::unique_ptr<picture::Picture> Take() { return whole_ ? std::move(whole_) : rows_.Take(); }

 private:
  picture::PictureRows rows_;
  std::unique_ptr<picture::Picture> whole_;
};

// The same, the picture stored in slot n.
picture::LoadStatus LoadOpenFile(picture::ImageStore& store, int n, std::FILE* file, std::uint64_t length,
                                 const std::string& path, DecoderRegistry& registry, std::uint64_t memory_budget) {
  WholePicture sink(memory_budget);
  int source_depth = 0;
  picture::LoadStatus status = LoadOpenFileRows(file, length, path, registry, sink, source_depth);
  if (status.ok()) store.StorePicture(n, sink.Take(), source_depth);
  return status;
}

using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

// Why a picture file could not be opened, as a load's failure.
picture::LoadStatus StatusOfRefusal(const platform::OpenFailure& refused) {
  switch (refused.refusal) {
    case platform::OpenRefusal::kFolder:
      return picture::LoadStatus::Failure(picture::LoadProblem::kNotRegularFile, "is a folder, not a picture file");
    case platform::OpenRefusal::kNotRegularFile:
      return picture::LoadStatus::Failure(picture::LoadProblem::kNotRegularFile, "is not a regular file");
    case platform::OpenRefusal::kCannotOpen:
    case platform::OpenRefusal::kNone:
      break;
  }
  return picture::LoadStatus::Failure(picture::LoadProblem::kCannotOpen, std::strerror(refused.error));
}

// Opens `path` and takes its length: the one place a load does either.
picture::LoadStatus OpenForLoading(const std::string& path, OpenFile& file, std::uint64_t& length) {
  picture::LoadStatus status;
  platform::OpenFailure refused;
  file.reset(platform::OpenPictureFile(path, refused));
  if (!file) return StatusOfRefusal(refused);
  const auto measured = platform::FileLength(file.get());
  if (!measured) return picture::LoadStatus::Failure(picture::LoadProblem::kCannotOpen, "its length cannot be told");
  if (*measured == 0) return picture::LoadStatus::Failure(picture::LoadProblem::kEmpty);
  length = *measured;
  return status;
}

// Whether the open `file` is read as GIF: its first bytes.
bool OpenFileIsGif(std::FILE* file) { return LooksLikeGif(platform::ReadFilePrefix(file, kSignatureBytes)); }

// The file is read whole and its frames made beside it: both within the budget.
picture::LoadStatus LoadGifFrames(std::FILE* file, std::uint64_t length, std::uint64_t budget,
                                  std::vector<LoadedFrame>& frames) {
  if (length > budget) {
    return picture::LoadStatus::Failure(
        picture::LoadProblem::kTooLarge,
        "a GIF file of " + std::to_string(length) + " bytes, which " + picture::PictureMemoryTooLarge(length, budget));
  }
  platform::ReadFailure why = platform::ReadFailure::kNone;
  auto bytes = platform::ReadWholeFile(file, length, why);
  if (!bytes)
    return picture::LoadStatus::Failure(why == platform::ReadFailure::kOutOfMemory ? picture::LoadProblem::kOutOfMemory
                                                                                   : picture::LoadProblem::kDamaged);
  GifDecodeResult decoded = DecodeGif(*bytes, budget - length);
  for (AnimationFrame& frame : decoded.frames) frames.push_back({std::move(frame.picture), frame.delay_ms});
  return std::move(decoded.status);
}

}  // namespace

picture::LoadStatus LoadPictureFile(picture::ImageStore& store, int n, const std::string& path,
                                    DecoderRegistry& registry) {
  store.ClaimSlot(n);
  OpenFile file;
  std::uint64_t length = 0;
  picture::LoadStatus status = OpenForLoading(path, file, length);
  if (!status.ok()) return status;
  return LoadOpenFile(store, n, file.get(), length, path, registry, UINT64_MAX);
}

picture::LoadStatus LoadPictureFrames(picture::ImageStore& store, int n, const std::string& path,
                                      DecoderRegistry& registry, const FrameLoadOptions& options,
                                      std::vector<LoadedFrame>& frames) {
  frames.clear();
  store.ClaimSlot(n);
  OpenFile file;
  std::uint64_t length = 0;
  picture::LoadStatus status = OpenForLoading(path, file, length);
  if (!status.ok()) return status;
  if (options.read_gif && OpenFileIsGif(file.get())) {
    return LoadGifFrames(file.get(), length, options.memory_budget, frames);
  }
  status = LoadOpenFile(store, n, file.get(), length, path, registry, options.memory_budget);
  if (status.ok()) frames.push_back({store.TakePicture(n), 0});
  return status;
}

picture::LoadStatus LoadPictureRows(const std::string& path, DecoderRegistry& registry, LoadRowSink& sink) {
  OpenFile file;
  std::uint64_t length = 0;
  picture::LoadStatus status = OpenForLoading(path, file, length);
  if (!status.ok()) return status;
  int source_depth = 0;
  return LoadOpenFileRows(file.get(), length, path, registry, sink, source_depth);
}

bool IsGifFile(const std::string& path) {
  const OpenFile file(platform::OpenPictureFile(path));
  return file && OpenFileIsGif(file.get());
}

picture::Picture* LoadPicture(picture::ImageStore& store, int n, const std::string& path, DecoderRegistry& registry) {
  LoadPictureFile(store, n, path, registry);
  return store.SlotPicture(n);
}

}  // namespace pagebits::readers
