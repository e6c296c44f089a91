#include "imaging/picture_loader.h"

#include <cstdio>
#include <memory>

#include "imaging/bmp_reader.h"
#include "imaging/file_bytes.h"
#include "imaging/format_signature.h"
#include "imaging/icon_reader.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/png_decoder.h"
#include "imaging/tga_decoder.h"
#include "imaging/tiff_decoder.h"

namespace pagebits::imaging {

void StartPictureLoading(DecoderRegistry& registry) {
  RegisterJpegDecoder(registry);
  RegisterPngDecoder(registry);
  RegisterTgaDecoder(registry);
  RegisterTiffDecoder(registry);
}

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

LoadStatus LoadPictureFile(ImageStore& store, int n, const std::string& path, DecoderRegistry& registry) {
  store.ClaimSlot(n);
  LoadStatus status;
  std::unique_ptr<std::FILE, FileCloser> file(OpenPictureFile(path, status));
  if (!file) return status;
  const auto length = FileLength(file.get());
  if (!length) return LoadStatus::Failure(LoadProblem::kCannotOpen, "its length cannot be told");
  if (*length == 0) return LoadStatus::Failure(LoadProblem::kEmpty);

  // The two readers that stand in for the platform's bitmap and icon loaders.
  int source_depth = 0;
  auto picture = ReadBmpFile(file.get(), source_depth);
  if (!picture) picture = ReadIconFile(file.get(), source_depth);
  if (picture) {
    store.StorePicture(n, std::move(picture), source_depth);
    return status;
  }

  if (registry.FindDecoder(file.get(), *length, path)) {
    picture = registry.DecodeToPicture();
    const DecodeState& state = registry.state();
    if (!picture) return LoadStatus::Failure(state.problem, state.problem_detail);
    status.warnings = state.warnings;
    status.orientation = state.orientation;
    store.StorePicture(n, std::move(picture), state.source_depth);
    return status;
  }
  const DecodeState& state = registry.state();
  if (state.problem != LoadProblem::kNone) return LoadStatus::Failure(state.problem, state.problem_detail);
  return LoadStatus::Failure(LoadProblem::kUnknownFormat,
                             std::string(UnreadFormatName(ReadFilePrefix(file.get(), kSignatureBytes))));
}

Picture* LoadPicture(ImageStore& store, int n, const std::string& path, DecoderRegistry& registry) {
  LoadPictureFile(store, n, path, registry);
  return store.SlotPicture(n);
}

}  // namespace pagebits::imaging
