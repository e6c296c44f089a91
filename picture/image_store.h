// Numbered picture slots and the single pixel-access target of the program.
// Slot 1 is the working picture (resampled to the display and turned grey),
// slot 2 the black-and-white preview that is shown and saved.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "picture/picture.h"

namespace pagebits::picture {

inline constexpr int kWorkingSlot = 1;
inline constexpr int kPreviewSlot = 2;

// Red in bits 0-7, green in bits 8-15, blue in bits 16-23.
using ColourWord = std::uint32_t;

constexpr int RedOf(ColourWord c) { return static_cast<int>(c & 255); }
constexpr int GreenOf(ColourWord c) { return static_cast<int>((c >> 8) & 255); }
constexpr int BlueOf(ColourWord c) { return static_cast<int>((c >> 16) & 255); }
constexpr ColourWord MakeColour(int r, int g, int b) {
  return static_cast<ColourWord>(r + g * 256 + b * 65536);
}

struct ImageSlot {
  std::unique_ptr<Picture> picture;  // null: the slot is empty
  // Frozen at 16 signed bits, as the editions' slot record holds them:
  // kMaxPictureSide follows from it and every reader refuses larger sides, so
  // widening these changes which files load.
  std::int16_t width = 0;
  std::int16_t height = 0;
  std::uint8_t depth = 0;         // bits per pixel of the picture, 24 or 32
  std::uint8_t source_depth = 0;  // bits per pixel of the file it came from
};

class ImageStore {
 public:
  static constexpr int kInitialSlots = 16;

  ImageStore();

  // Slot n's record, the table grown to n + 16 records when n is beyond its
  // end; an occupied slot is freed first. A negative n is treated as slot 0.
  ImageSlot& ClaimSlot(int n);
  // Claims slot n and fills it with `picture` (which may be null: the slot stays empty).
  Picture* StorePicture(int n, std::unique_ptr<Picture> picture, int source_depth);
  void FreeSlot(int n);
  // Slot n's picture handed over to the caller; the slot is empty afterwards.
  std::unique_ptr<Picture> TakePicture(int n);
  void FreeAllSlots();
  // Slot `to` becomes an exact copy of slot `from`; nullptr (and `to`
  // untouched) when `from` is empty, nullptr and `to` empty when the copy fails.
  Picture* CopySlot(int from, int to);

  int SlotWidth(int n) const;
  int SlotHeight(int n) const;
  Picture* SlotPicture(int n) const;
  // The record of slot n, or nullptr for a slot number beyond the table.
  const ImageSlot* Slot(int n) const;

  // Pixel access, in the order Begin, any number of Read/Write, End.
  bool BeginPixelAccess(int n);
  // Both ignore coordinates outside the target (reading gives 0) and do
  // nothing without a target, so no memory outside a picture is ever touched.
  ColourWord ReadPixel(int x, int y) const {
    if (!InTarget(x, y)) return 0;
    const std::uint8_t* p = PixelAddress(x, y);
    return static_cast<ColourWord>(p[2]) | (static_cast<ColourWord>(p[1]) << 8) |
           (static_cast<ColourWord>(p[0]) << 16);
  }
  void WritePixel(int x, int y, ColourWord c) {
    if (!InTarget(x, y)) return;
    std::uint8_t* p = PixelAddress(x, y);
    p[2] = static_cast<std::uint8_t>(c & 255);
    p[1] = static_cast<std::uint8_t>((c >> 8) & 255);
    p[0] = static_cast<std::uint8_t>((c >> 16) & 255);
  }
  void EndPixelAccess();
  bool HasPixelTarget() const { return target_.bits != nullptr; }

 private:
  struct PixelTarget {
    std::uint8_t* bits = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    int rows = 0;  // the picture's own height, for the bottom-up row address
    int bytes_per_pixel = 0;
  };

  bool InTarget(int x, int y) const {
    return static_cast<unsigned>(x) < static_cast<unsigned>(target_.width) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(target_.height);
  }
  std::uint8_t* PixelAddress(int x, int y) const {
    return target_.bits + static_cast<std::size_t>(x) * target_.bytes_per_pixel +
           BottomUpRowOffset(target_.rows, target_.pitch, y);
  }

  std::vector<ImageSlot> slots_;
  PixelTarget target_;
};

}  // namespace pagebits::picture
