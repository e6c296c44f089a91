#include "core/array_source_writer.h"

#include "core/encode.h"

namespace pagebits::core {

int PageByteAt(const imaging::ImageStore& store, const EditionProfile& profile, int index) {
  const int x = index % profile.DisplayWidth;
  const int top = (index / profile.DisplayWidth) * 8;
  int value = 0;
  for (int k = 0; k < 8; ++k) {
    if (store.ReadPixel(x, top + k) != 0) value |= 1 << k;
  }
  return value;
}

std::optional<Bitmap> PreviewBitmap(imaging::ImageStore& store, const EditionProfile& profile) {
  if (!store.BeginPixelAccess(imaging::kPreviewSlot)) return std::nullopt;
  Bitmap bitmap(profile.DisplayWidth, profile.DisplayHeight);
  for (int y = 0; y < profile.DisplayHeight; ++y) {
    for (int x = 0; x < profile.DisplayWidth; ++x) bitmap.Set(x, y, store.ReadPixel(x, y) != 0);
  }
  store.EndPixelAccess();
  return bitmap;
}

std::string ArraySourceText(const Bitmap& bitmap) {
  const Frame frame{bitmap, 0};
  return EncodeFrames(std::span<const Frame>(&frame, 1), EncodeOptions{});
}

WriteResult WriteTextFile(std::string_view text, std::string_view path, OutputDisk& disk) {
  const PlannedFile file{std::string(path), std::string(text)};
  return WriteFileSet(std::span<const PlannedFile>(&file, 1), disk);
}

bool WriteArraySourceTo(OutputFile& out, imaging::ImageStore& store, const EditionProfile& profile) {
  const std::optional<Bitmap> bitmap = PreviewBitmap(store, profile);
  if (!bitmap) return false;
  return out.Write(ArraySourceText(*bitmap));
}

WriteResult WriteArraySource(imaging::ImageStore& store, const EditionProfile& profile, std::string_view path) {
  const std::optional<Bitmap> bitmap = PreviewBitmap(store, profile);
  if (!bitmap) return {WriteResult::Status::kNoPicture, {}};
  return WriteTextFile(ArraySourceText(*bitmap), path);
}

}  // namespace pagebits::core
