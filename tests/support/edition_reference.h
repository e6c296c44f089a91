// The editions' steps written out pixel by pixel, as a reference for the
// conversion and the Save that do them: the picture in slot 1 resampled to
// the display, each pixel's grey level (GreyLevel of its colour bytes, read
// through the store's pixel access), lit where it is strictly greater than
// the threshold; and graphics.c as its format describes it, built with
// printf from the page bytes.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "picture/bitmap.h"
#include "picture/image_store.h"
#include "resample/resample.h"
#include "steps/monochrome.h"

namespace pagebits::testing {

// The grey level of every pixel of `slot`, row by row from the top.
inline std::vector<int> SlotGreyLevels(picture::ImageStore& store, int slot) {
  std::vector<int> levels;
  if (!store.BeginPixelAccess(slot)) return levels;
  for (int y = 0; y < store.SlotHeight(slot); ++y) {
    for (int x = 0; x < store.SlotWidth(slot); ++x) {
      const picture::ColourWord c = store.ReadPixel(x, y);
      levels.push_back(steps::GreyLevel(picture::RedOf(c), picture::GreenOf(c), picture::BlueOf(c)));
    }
  }
  store.EndPixelAccess();
  return levels;
}

// Slot 1 (holding the picture as loaded) resampled to width x height, then
// lit where its grey level is greater than `threshold`.
inline picture::Bitmap SlotChainBitmap(picture::ImageStore& store, int width, int height, int threshold) {
  resample::ResampleSlot(store, picture::kWorkingSlot, width, height);
  const std::vector<int> levels = SlotGreyLevels(store, picture::kWorkingSlot);
  picture::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.Set(x, y, levels[static_cast<std::size_t>(y * width + x)] > threshold);
  }
  return bitmap;
}

// A width x height bitmap lit where `lit` says.
inline picture::Bitmap BitmapOf(int width, int height, const std::function<bool(int, int)>& lit) {
  picture::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.Set(x, y, lit(x, y));
  }
  return bitmap;
}

// The page bytes of a bitmap: page by page, column by column, bit k of a
// byte lit when row 8p + k is.
inline std::vector<int> PageBytesOf(const picture::Bitmap& bitmap) {
  std::vector<int> bytes;
  for (int page = 0; page < bitmap.height() / 8; ++page) {
    for (int x = 0; x < bitmap.width(); ++x) {
      int value = 0;
      for (int k = 0; k < 8; ++k) value |= bitmap.Lit(x, page * 8 + k) ? 1 << k : 0;
      bytes.push_back(value);
    }
  }
  return bytes;
}

// The editions' graphics.c holding `bytes`.
inline std::string ExpectedArrayFile(const std::vector<int>& bytes) {
  std::string text = "#include <avr/pgmspace.h>\n\nconst uint8_t logo[] PROGMEM={\n";
  char buffer[32];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, "0x%02X, ", bytes[i]);
    text += buffer;
    if ((i + 1) % 16 == 0 || i + 1 == bytes.size()) {
      std::snprintf(buffer, sizeof buffer, "   // 0x%04X Bites\n", static_cast<unsigned>(i + 1));
      text += buffer;
    }
  }
  return text + "};";
}

}  // namespace pagebits::testing
