#include "imaging/picture_loader.h"

#include <cstdio>

#include "imaging/bmp_reader.h"
#include "imaging/file_bytes.h"
#include "imaging/icon_reader.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/png_decoder.h"
#include "imaging/tga_decoder.h"
#include "imaging/tiff_decoder.h"

namespace pagebits::imaging {

void RegisterPictureDecoders(DecoderRegistry& registry) {
  RegisterJpegDecoder(registry);
  RegisterPngDecoder(registry);
  RegisterTgaDecoder(registry);
  RegisterTiffDecoder(registry);
}

namespace {

// The two readers that stand in for the platform's bitmap and icon loaders.
std::unique_ptr<Picture> ReadBmpOrIcon(const std::string& path, int& source_depth) {
  std::FILE* file = OpenPictureFile(path);
  if (file == nullptr) return nullptr;
  auto picture = ReadBmpFile(file, source_depth);
  if (!picture) picture = ReadIconFile(file, source_depth);
  std::fclose(file);
  return picture;
}

}  // namespace

Picture* LoadPicture(ImageStore& store, int n, const std::string& path, DecoderRegistry& registry) {
  store.ClaimSlot(n);
  int source_depth = 0;
  auto picture = ReadBmpOrIcon(path, source_depth);
  if (!picture) {
    if (!registry.FindDecoder(path)) return nullptr;
    picture = registry.DecodeToPicture();
    source_depth = registry.state().source_depth;
  }
  return store.StorePicture(n, std::move(picture), source_depth);
}

}  // namespace pagebits::imaging
