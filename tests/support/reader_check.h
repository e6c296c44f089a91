// For tests of our readers that take a file both from memory and through a
// FILE: run both ways and require the same outcome, and the colour patterns
// the fixtures are drawn with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "picture/image_store.h"
#include "picture/picture.h"
#include "readers/rows_reader.h"
#include "tests/support/temporary_file.h"

namespace pagebits::testing {

using Loaded = readers::PictureRead;

// Reads `bytes` from memory and through a real file; both must give the same
// picture, byte for byte, or fail alike. With `misplace` the file is handed
// over away from its start, which the reader must not mind.
inline Loaded ReadBoth(const std::vector<std::uint8_t>& bytes, readers::RowsReader read, bool misplace) {
  Loaded span = readers::ReadWholePicture(read, bytes);
  EXPECT_EQ(span.picture != nullptr, span.status.ok()) << "a picture exactly when the status is ok";

  std::FILE* f = TemporaryFile();
  if (f == nullptr) {
    ADD_FAILURE() << "no temporary file";
    return span;
  }
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  if (misplace) std::fseek(f, static_cast<long>(5 % (bytes.size() + 1)), SEEK_SET);
  const Loaded file = readers::ReadWholePicture(read, f, std::nullopt);
  std::fclose(f);

  EXPECT_EQ(span.picture == nullptr, file.picture == nullptr) << "memory and file readers disagree";
  // An empty file is told as such from memory; through a file no reader takes it.
  if (!bytes.empty()) {
    EXPECT_EQ(span.status.problem, file.status.problem) << file.status.detail;
  }
  if (span.picture && file.picture) {
    EXPECT_EQ(span.source_depth, file.source_depth);
    EXPECT_EQ(span.picture->width(), file.picture->width());
    EXPECT_EQ(span.picture->height(), file.picture->height());
    EXPECT_EQ(span.picture->bits_per_pixel(), file.picture->bits_per_pixel());
    if (span.picture->byte_size() == file.picture->byte_size()) {
      EXPECT_EQ(std::memcmp(span.picture->bits(), file.picture->bits(), span.picture->byte_size()), 0)
          << "memory and file readers made different bytes";
    }
  }
  return span;
}

// Colour patterns of the fixtures.
inline picture::ColourWord Pattern(int x, int y) {
  return picture::MakeColour((x * 37 + y * 11) & 255, (x * 5 + y * 53) & 255, (x * 91 ^ y * 7) & 255);
}
inline unsigned Index(int x, int y, unsigned count) { return static_cast<unsigned>(x * 7 + y * 13 + x * y) % count; }
inline picture::ColourWord PaletteColour(unsigned i) {
  return picture::MakeColour(static_cast<int>(i * 16 + 5) & 255, static_cast<int>(255 - i * 9) & 255,
                             static_cast<int>(i * i + 1) & 255);
}
inline std::vector<std::uint32_t> Palette(unsigned count) {
  std::vector<std::uint32_t> colours;
  for (unsigned i = 0; i < count; ++i) colours.push_back(PaletteColour(i));
  return colours;
}

}  // namespace pagebits::testing
