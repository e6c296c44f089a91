/*
 * Turns a path into pixels: the file is opened and measured once, then offered to the bitmap and
 * icon readers and after them to the registry's decoders, until one takes it. Rows flow into a
 * LoadRowSink, which is either the caller's own or a WholePicture that gathers them for a slot of
 * the image store. GIF files can instead be read whole and decoded to frames under the same memory
 * budget. The registry's state is shared between finding a decoder and running it, so the two
 * calls must stay in that order. Failures travel back as a LoadStatus.
 */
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

// The order here is the order of trial: where two Checks would both accept a file, the earlier
// registration decodes it, so moving a line can change which decoder a file gets.
void RegisterPictureDecoders(DecoderRegistry& registry) {
  RegisterJpegDecoder(registry);
  RegisterPngDecoder(registry);
  RegisterTgaDecoder(registry);
  RegisterTiffDecoder(registry);
}

namespace {

// Lets a unique_ptr own the FILE, so every return path closes it. The unique_ptr skips its deleter
// when it holds null, so fclose is not called for a file that did not open.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The readers in their order on a file that is open and of known length,
// the picture's rows into `sink`: the load's status and the file's own depth.
RowsRead LoadOpenFileRows(std::FILE* file, std::uint64_t length, const std::string& path, DecoderRegistry& registry,
                          LoadRowSink& sink) {
  // The two readers that stand in for the platform's bitmap and icon loaders.
  sink.SetOrientationTag(0);
  // A reader that has taken the file ends the search even when its status is a failure; the
  // decoders below see only files that both readers passed over.
  for (const RowsReader read : {ReadBmpRows, ReadIconRows}) {
    RowsRead got = read(file, length, sink);
    if (got.taken()) return got;
  }

  if (registry.FindDecoder(file, length, path)) {
    // The tag goes to the sink ahead of DecodeToRows, so it is known before the first row arrives.
    // It replaces the 0 set above for the two readers.
    sink.SetOrientationTag(registry.state().orientation);
    const bool decoded = registry.DecodeToRows(sink);
    const DecodeState& state = registry.state();
    if (!decoded) return {state.Failure()};
    RowsRead read = RowsRead::Read(state.source_depth);
    read.status.warnings = state.warnings;
    read.status.orientation = state.orientation;
    return read;
  }
  // No decoder accepted the file, but a Check may have recognised it and refused it. That reason
  // is more exact than an unknown format, so it is reported first.
  const DecodeState& state = registry.state();
  if (state.problem != picture::LoadProblem::kNone) return {state.Failure()};
  return {picture::LoadStatus::Failure(picture::LoadProblem::kUnknownFormat,
                                       std::string(UnreadFormatName(platform::ReadFilePrefix(file, kSignatureBytes))))};
}

// A sink that keeps the whole picture, whatever the orientation, refusing
// as too large one of more than `memory_budget` bytes.
class WholePicture final : public LoadRowSink {
 public:
  explicit WholePicture(std::uint64_t memory_budget) : rows_(memory_budget) {}
  void SetOrientationTag(int /*tag*/) override {}
  bool Begin(int width, int height, int depth, picture::RowOrder order) override {
    // A refusal by rows_ is passed on as this sink's own, which carries its reason out to the
    // load.
    if (rows_.Begin(width, height, depth, order)) return true;
    return Refuse(rows_.refusal());
  }
  std::uint8_t* RowBuffer(int y) override { return rows_.RowBuffer(y); }
  void RowDone(int y) override { rows_.RowDone(y); }
  bool KeepsRows() const override { return true; }
  // The other way in: a finished picture is handed over in one piece instead of row by row, and
  // ownership moves here.
  bool TakePicture(std::unique_ptr<picture::Picture> picture) override {
    whole_ = std::move(picture);
    return true;
  }
  // A picture handed over whole wins over gathered rows. Either way it is moved out, so call this
  // once, after a successful load.
  std::unique_ptr<picture::Picture> Take() { return whole_ ? std::move(whole_) : rows_.Take(); }

 private:
  picture::PictureRows rows_;
  std::unique_ptr<picture::Picture> whole_;
};

// The same, the picture stored in slot n.
picture::LoadStatus LoadOpenFile(picture::ImageStore& store, int n, std::FILE* file, std::uint64_t length,
                                 const std::string& path, DecoderRegistry& registry, std::uint64_t memory_budget) {
  WholePicture sink(memory_budget);
  RowsRead read = LoadOpenFileRows(file, length, path, registry, sink);
  // Only a successful load reaches the store; after a failure the partly filled picture dies with
  // the sink. The depth stored is the file's own, not that of the decoded rows.
  if (read.status.ok()) store.StorePicture(n, sink.Take(), read.source_depth);
  return std::move(read.status);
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
    // Shares the general answer below, whose detail is the system's text for the error number.
    case platform::OpenRefusal::kNone:
      break;
  }
  return picture::LoadStatus::Failure(picture::LoadProblem::kCannotOpen, std::strerror(refused.error));
}

// A file open for loading, and its length; or why it is not.
struct OpenedFile {
  // Success never sets the status, so callers test status.ok() and rely on a default status being
  // ok. A file that opened but failed measurement is still held here and closes with this object.
  OpenFile file;
  std::uint64_t length = 0;
  picture::LoadStatus status;
};

// Opens `path` and takes its length: the one place a load does either.
OpenedFile OpenForLoading(const std::string& path) {
  OpenedFile opened;
  platform::OpenFailure refused;
  opened.file.reset(platform::OpenPictureFile(path, refused));
  if (!opened.file) {
    opened.status = StatusOfRefusal(refused);
    return opened;
  }
  const auto measured = platform::FileLength(opened.file.get());
  if (!measured) {
    opened.status = picture::LoadStatus::Failure(picture::LoadProblem::kCannotOpen, "its length cannot be told");
  } else if (*measured == 0) {
    // Stopping empty files here means that the readers and decoders are always given a length
    // above 0.
    opened.status = picture::LoadStatus::Failure(picture::LoadProblem::kEmpty);
  } else {
    opened.length = *measured;
  }
  return opened;
}

// Whether the open `file` is read as GIF: its first bytes.
bool OpenFileIsGif(std::FILE* file) { return LooksLikeGif(platform::ReadFilePrefix(file, kSignatureBytes)); }

// The file is read whole and its frames made beside it: both within the budget.
LoadedFrames LoadGifFrames(std::FILE* file, std::uint64_t length, std::uint64_t budget) {
  // This test must come before the subtraction further down: both numbers are unsigned, and a
  // length above the budget would wrap round to a huge allowance.
  if (length > budget) {
    return {{},
            picture::LoadStatus::Failure(picture::LoadProblem::kTooLarge,
                                         "a GIF file of " + std::to_string(length) + " bytes, which " +
                                             picture::PictureMemoryTooLarge(length, budget))};
  }
  platform::ReadFailure why = platform::ReadFailure::kNone;
  auto bytes = platform::ReadWholeFile(file, length, why);
  if (!bytes) {
    return {{},
            picture::LoadStatus::Failure(why == platform::ReadFailure::kOutOfMemory ? picture::LoadProblem::kOutOfMemory
                                                                                    : picture::LoadProblem::kDamaged)};
  }
  // The file's bytes stay in memory while frames are made, so they count against the budget: with
  // 100 MB allowed and a 30 MB file, the frames get 70 MB.
  GifDecodeResult decoded = DecodeGif(*bytes, budget - length);
  return {std::move(decoded.frames), std::move(decoded.status)};
}

}  // namespace

picture::LoadStatus LoadPictureFile(picture::ImageStore& store, int n, const std::string& path,
                                    DecoderRegistry& registry) {
  // The slot is claimed before the file is opened, so this happens even when the load then fails.
  store.ClaimSlot(n);
  OpenedFile opened = OpenForLoading(path);
  if (!opened.status.ok()) return std::move(opened.status);
  // The largest 64-bit value serves as the budget, so in practice WholePicture sets no limit of
  // its own on this route.
  return LoadOpenFile(store, n, opened.file.get(), opened.length, path, registry, UINT64_MAX);
}

LoadedFrames LoadPictureFrames(picture::ImageStore& store, int n, const std::string& path, DecoderRegistry& registry,
                               const FrameLoadOptions& options) {
  store.ClaimSlot(n);
  OpenedFile opened = OpenForLoading(path);
  if (!opened.status.ok()) return {{}, std::move(opened.status)};
  // On this route the frames go straight to the caller and slot n stays claimed without a picture
  // being stored. With read_gif off, a GIF takes the ordinary route like any other file.
  if (options.read_gif && OpenFileIsGif(opened.file.get())) {
    return LoadGifFrames(opened.file.get(), opened.length, options.memory_budget);
  }
  LoadedFrames loaded;
  loaded.status = LoadOpenFile(store, n, opened.file.get(), opened.length, path, registry, options.memory_budget);
  // The slot is only a stopover: the picture is stored there by LoadOpenFile and taken out again
  // at once to become the single frame.
  if (loaded.status.ok()) loaded.frames.push_back({store.TakePicture(n), 0});
  return loaded;
}

// Uses no store and no budget of its own; limits are up to the caller's sink. Rows may already
// have reached the sink when a failure comes back, so the status has to be checked before they are
// relied on.
picture::LoadStatus LoadPictureRows(const std::string& path, DecoderRegistry& registry, LoadRowSink& sink) {
  OpenedFile opened = OpenForLoading(path);
  if (!opened.status.ok()) return std::move(opened.status);
  return LoadOpenFileRows(opened.file.get(), opened.length, path, registry, sink).status;
}

// False covers both a file that cannot be opened and one that is not a GIF; the null test comes
// first so that the prefix is read only from an open file.
bool IsGifFile(const std::string& path) {
  const OpenFile file(platform::OpenPictureFile(path));
  return file && OpenFileIsGif(file.get());
}

// The status is dropped here, and with it the reason for a failure and any warnings; a caller that
// needs them should use LoadPictureFile.
picture::Picture* LoadPicture(picture::ImageStore& store, int n, const std::string& path, DecoderRegistry& registry) {
  LoadPictureFile(store, n, path, registry);
  return store.SlotPicture(n);
}

}  // namespace pagebits::readers
