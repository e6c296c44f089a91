// GIF through giflib, read from memory, every image composited onto the
// logical screen.
//
// A GIF is a 6-byte signature ("GIF87a" or "GIF89a"), a 7-byte screen
// descriptor (width and height as 16-bit little-endian numbers, a packed byte
// whose high bit announces a global colour table of 2^(1 + low three bits)
// RGB triplets, a background index, a pixel shape byte), the global table, then
// blocks up to the trailer byte 0x3B:
//   0x21 label sub-blocks...   an extension; label 0xF9 is the graphics
//                              control extension: packed (disposal in bits
//                              2-4, transparency flag in bit 0), delay in
//                              1/100 s, transparent index; it governs the
//                              next image only
//   0x2C left top width height packed [local table] min-code-size sub-blocks...
//                              an image: 16-bit fields, packed as in the
//                              screen descriptor plus the interlace flag
//                              (0x40), LZW data in sub-blocks
// Sub-blocks are a length byte (1..255) and as many bytes; a 0 length ends
// the run.
//
// Before giflib sees the file, our own walk over the blocks (through the
// byte cursor, never past the end) counts the images and notes whether any
// image asks for its canvas to be restored afterwards. That sets what the
// load will take before anything is made: one picture of the screen per
// image, one more for the canvas to restore, held against the caller's
// budget; and the screen must be one that the file's bytes could fill (see
// picture/picture_limits.h). One LZW code of w bits (w <= 12) stands for at
// most 2^w pixels, so a byte yields at most 4096 * 8 / 12 pixels.
//
// giflib then reads the file through our input function over the same bytes,
// record by record (DGifSlurp would first allocate every image's own raster,
// however large its header says it is). Each image is drawn onto a copy of
// the canvas that the previous image left: at its offset, clipped to the
// screen, with its local colour table or else the global one (indices past
// the table, or with no table at all, are opaque black), its transparent
// index left undrawn, interlaced rows in their passes' places. The previous
// image's disposal applies first: 0 and 1 (and the undefined 4-7) keep it,
// 2 clears its rectangle to transparent, 3 restores the rectangle to what it
// was before that image. The canvas starts transparent; transparent pixels
// are all four bytes 0.
//
// A file that breaks off or is damaged midway keeps the frames before the
// damage, with a warning; a broken frame itself is dropped. giflib's reader
// prints nothing, and the read function is the only way it reaches bytes.
#include "readers/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "picture/picture_limits.h"
#include "platform/byte_cursor.h"
#include "platform/checked_size.h"
#include "readers/format_signature.h"

namespace pagebits::readers {

namespace {

using picture::LoadProblem;
using picture::LoadStatus;

constexpr std::size_t kGifSignatureBytes = 6;
constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageIntroducer = 0x2C;
constexpr std::uint8_t kGraphicControlLabel = 0xF9;
constexpr std::uint8_t kPlainTextLabel = 0x01;
constexpr std::uint8_t kHasColourTable = 0x80;
constexpr int kRestoreBackground = 2;
constexpr int kRestorePrevious = 3;
constexpr std::uint64_t kMostPixelsPerByte = 4096 * 8 / 12 + 1;

// ---------------------------------------------------------------------------
// Our own walk over the blocks.

struct GifLayout {
  int width = 0;
  int height = 0;
  std::uint64_t images = 0;
  bool restores_previous = false;  // some image is disposed by restoring the canvas before it
};

bool SkipSubBlocks(platform::ByteCursor& in) {
  for (;;) {
    std::uint8_t length = 0;
    if (!in.ReadU8(length)) return false;
    if (length == 0) return true;
    if (!in.Skip(length)) return false;
  }
}

bool SkipColourTable(platform::ByteCursor& in, std::uint8_t packed) {
  if ((packed & kHasColourTable) == 0) return true;
  return in.Skip(std::size_t{3} << ((packed & 7) + 1));
}

int DisposalOf(std::uint8_t packed) { return (packed >> 2) & 7; }

// The screen and what the blocks hold. False when the file ends inside the
// signature, the screen descriptor or the global table; a break later on
// ends the walk with what it found so far.
bool SurveyGif(std::span<const std::uint8_t> file, GifLayout& layout) {
  platform::ByteCursor in(file);
  std::uint16_t width = 0, height = 0;
  std::uint8_t packed = 0;
  if (!in.Skip(kGifSignatureBytes) || !in.ReadU16LE(width) || !in.ReadU16LE(height) || !in.ReadU8(packed) ||
      !in.Skip(2) || !SkipColourTable(in, packed))
    return false;
  layout.width = width;
  layout.height = height;
  for (;;) {
    std::uint8_t introducer = 0;
    if (!in.ReadU8(introducer)) return true;
    if (introducer == kImageIntroducer) {
      ++layout.images;
      if (!in.Skip(8) || !in.ReadU8(packed) || !SkipColourTable(in, packed) || !in.Skip(1) || !SkipSubBlocks(in))
        return true;
    } else if (introducer == kExtensionIntroducer) {
      std::uint8_t label = 0;
      if (!in.ReadU8(label)) return true;
      if (label == kGraphicControlLabel) {
        // Its first sub-block holds the fields; a shorter one is ignored.
        std::uint8_t length = 0;
        std::span<const std::uint8_t> fields;
        if (!in.ReadU8(length) || !in.ReadSpan(length, fields)) return true;
        if (length >= 4 && DisposalOf(fields[0]) == kRestorePrevious) layout.restores_previous = true;
        if (length == 0) continue;  // that empty sub-block ended the extension
      }
      if (!SkipSubBlocks(in)) return true;
    } else {
      return true;  // the trailer (0x3B), or a byte that starts no block
    }
  }
}

// Why the sizes alone refuse the file, or an ok status.
LoadStatus RefuseSizes(const GifLayout& layout, std::size_t file_length, std::uint64_t budget) {
  const std::string screen = std::to_string(layout.width) + " x " + std::to_string(layout.height) + " pixels";
  if (layout.width == 0 || layout.height == 0) return LoadStatus::Failure(LoadProblem::kDamaged, "the screen is " + screen);
  if (layout.width > picture::kMaxPictureSide || layout.height > picture::kMaxPictureSide)
    return LoadStatus::Failure(LoadProblem::kTooLarge, "the screen of " + screen + " is larger than " +
                                                           std::to_string(picture::kMaxPictureSide) +
                                                           " pixels on a side");
  if (layout.images == 0) return LoadStatus::Failure(LoadProblem::kDamaged, "the file holds no image");
  const std::uint64_t pixels = static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(layout.height);
  if (!picture::FileCanFillPicture(pixels, file_length, kMostPixelsPerByte))
    return LoadStatus::Failure(LoadProblem::kTooLarge, "a screen of " + screen + " is more than the " +
                                                           std::to_string(file_length) + " bytes of the file could fill");
  const std::uint64_t pictures = layout.images + (layout.restores_previous ? 1 : 0);
  const auto bytes = platform::CheckedMul64(pictures, pixels, 4);
  if (!bytes || *bytes > budget) {
    const std::string need = bytes ? std::to_string(*bytes) + " bytes" : "more bytes than can be counted";
    return LoadStatus::Failure(LoadProblem::kTooLarge, std::to_string(layout.images) + " frames of " + screen +
                                                           " need " + need + ", more than the limit of " +
                                                           std::to_string(budget) + " bytes");
  }
  return {};
}

// ---------------------------------------------------------------------------
// giflib over the bytes.

int ReadFromCursor(GifFileType* gif, GifByteType* out, int length) {
  auto* in = static_cast<platform::ByteCursor*>(gif->UserData);
  if (in == nullptr || out == nullptr || length <= 0) return 0;
  const std::size_t n = std::min(static_cast<std::size_t>(length), in->remaining());
  return in->ReadBytes(out, n) ? static_cast<int>(n) : 0;
}

struct CloseGif {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, CloseGif>;

struct GraphicControl {
  int disposal = 0;
  int delay_cs = 0;
  int transparent = -1;
};

// The first sub-block of a graphics control extension as giflib hands it
// out: its length byte, then that many bytes.
std::optional<GraphicControl> ReadGraphicControl(const GifByteType* block) {
  if (block == nullptr) return std::nullopt;
  platform::ByteCursor in(std::span<const std::uint8_t>(block + 1, block[0]));
  std::uint8_t packed = 0, index = 0;
  std::uint16_t delay = 0;
  if (!in.ReadU8(packed) || !in.ReadU16LE(delay) || !in.ReadU8(index)) return std::nullopt;
  GraphicControl control;
  control.disposal = DisposalOf(packed);
  control.delay_cs = delay;
  if ((packed & 1) != 0) control.transparent = index;
  return control;
}

// Reads sub-blocks through giflib's `next` (DGifGetExtensionNext for the
// rest of an extension, DGifGetCodeNext for the data of an image) up to the
// empty one that ends the run.
bool SkipRestOfBlocks(GifFileType* gif, int (*next)(GifFileType*, GifByteType**)) {
  GifByteType* block = nullptr;
  do {
    if (next(gif, &block) == GIF_ERROR) return false;
  } while (block != nullptr);
  return true;
}

// ---------------------------------------------------------------------------
// Drawing.

struct Palette {
  std::array<std::array<std::uint8_t, 4>, 256> bgra{};
  int transparent = -1;
};

Palette MakePalette(const ColorMapObject* map, int transparent) {
  Palette palette;
  for (auto& colour : palette.bgra) colour = {0, 0, 0, 255};
  if (map != nullptr && map->Colors != nullptr) {
    const int count = std::clamp(map->ColorCount, 0, 256);
    for (int i = 0; i < count; ++i) {
      const GifColorType& c = map->Colors[i];
      palette.bgra[static_cast<std::size_t>(i)] = {c.Blue, c.Green, c.Red, 255};
    }
  }
  palette.transparent = transparent;
  return palette;
}

// An image's rectangle on the screen, clipped; right and bottom exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

Rect ClipToScreen(const GifImageDesc& image, int width, int height) {
  Rect r;
  r.left = std::clamp(image.Left, 0, width);
  r.top = std::clamp(image.Top, 0, height);
  r.right = std::clamp(image.Left + std::max(image.Width, 0), r.left, width);
  r.bottom = std::clamp(image.Top + std::max(image.Height, 0), r.top, height);
  return r;
}

void ClearRect(picture::Picture& canvas, const Rect& r) {
  for (int y = r.top; y < r.bottom; ++y)
    std::memset(canvas.Row(y) + static_cast<std::size_t>(r.left) * 4, 0,
                static_cast<std::size_t>(r.right - r.left) * 4);
}

void CopyRect(picture::Picture& to, const picture::Picture& from, const Rect& r) {
  for (int y = r.top; y < r.bottom; ++y)
    std::memcpy(to.Row(y) + static_cast<std::size_t>(r.left) * 4, from.Row(y) + static_cast<std::size_t>(r.left) * 4,
                static_cast<std::size_t>(r.right - r.left) * 4);
}

// Draws one row of indices whose first pixel lies at (left, y) of the screen.
void DrawRow(picture::Picture& canvas, int left, int y, const std::vector<GifPixelType>& indices,
             const Palette& palette) {
  if (y < 0 || y >= canvas.height()) return;
  const int end = std::min(left + static_cast<int>(indices.size()), canvas.width());
  std::uint8_t* out = canvas.Row(y);
  for (int x = std::max(left, 0); x < end; ++x) {
    const GifPixelType index = indices[static_cast<std::size_t>(x - left)];
    if (index == palette.transparent) continue;
    std::memcpy(out + static_cast<std::size_t>(x) * 4, palette.bgra[index].data(), 4);
  }
}

// Reads every row of giflib's current image and draws the rows that fall on
// the screen. False when giflib fails before the last row.
bool DrawImage(GifFileType* gif, picture::Picture& canvas, const Palette& palette) {
  const GifImageDesc& image = gif->Image;
  if (image.Width <= 0 || image.Height <= 0) return SkipRestOfBlocks(gif, DGifGetCodeNext);  // no pixels
  static constexpr int kPassStart[4] = {0, 4, 2, 1};
  static constexpr int kPassStep[4] = {8, 8, 4, 2};
  std::vector<GifPixelType> row(static_cast<std::size_t>(image.Width));
  const int passes = image.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = image.Interlace ? kPassStart[pass] : 0;
    const int step = image.Interlace ? kPassStep[pass] : 1;
    for (int y = start; y < image.Height; y += step) {
      if (DGifGetLine(gif, row.data(), image.Width) == GIF_ERROR) return false;
      DrawRow(canvas, image.Left, image.Top + y, row, palette);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// The frames.

class FrameBuilder {
 public:
  FrameBuilder(int width, int height) : width_(width), height_(height) {}

  // The canvas for the next image: the last frame with its disposal applied,
  // saved first when the new image is to be restored afterwards. nullptr when
  // memory ran out.
  std::unique_ptr<picture::Picture> BeginFrame(int disposal) {
    std::unique_ptr<picture::Picture> canvas;
    if (frames_.empty()) {
      canvas = picture::Picture::Create(width_, height_, 32);
    } else {
      canvas = picture::CopyPicture(*frames_.back().picture);
      if (canvas && last_disposal_ == kRestoreBackground) ClearRect(*canvas, last_rect_);
      if (canvas && last_disposal_ == kRestorePrevious && saved_) CopyRect(*canvas, *saved_, last_rect_);
    }
    if (canvas && disposal == kRestorePrevious) {
      if (saved_) {
        std::memcpy(saved_->bits(), canvas->bits(), canvas->byte_size());
      } else {
        saved_ = picture::CopyPicture(*canvas);
        if (!saved_) return nullptr;
      }
    }
    return canvas;
  }

  void EndFrame(std::unique_ptr<picture::Picture> canvas, const GraphicControl& control, const Rect& rect) {
    AnimationFrame frame;
    frame.picture = std::move(canvas);
    frame.delay_ms = control.delay_cs * 10;
    frames_.push_back(std::move(frame));
    last_disposal_ = control.disposal;
    last_rect_ = rect;
  }

  std::size_t count() const { return frames_.size(); }
  std::vector<AnimationFrame> Take() { return std::move(frames_); }

 private:
  int width_;
  int height_;
  std::vector<AnimationFrame> frames_;
  std::unique_ptr<picture::Picture> saved_;  // the canvas before the last image that restores it
  int last_disposal_ = 0;
  Rect last_rect_;
};

std::string Count(std::size_t kept, std::uint64_t declared) {
  return std::to_string(kept) + " of " + std::to_string(declared);
}

// What stopped the reading before the trailer, in a line.
std::string Damage(std::size_t kept, std::uint64_t declared, bool data_ended, int giflib_error) {
  if (data_ended) {
    if (kept == 0) return "data end inside frame 1 of " + std::to_string(declared);
    return "data end after frame " + Count(kept, declared) + (kept >= declared ? ", before the trailer" : "");
  }
  const char* text = GifErrorString(giflib_error);
  const std::string why = text != nullptr ? text : "giflib error " + std::to_string(giflib_error);
  if (kept == 0) return "frame 1 of " + std::to_string(declared) + " is damaged: " + why;
  return "damaged after frame " + Count(kept, declared) + ": " + why;
}

}  // namespace

GifDecodeResult DecodeGif(std::span<const std::uint8_t> file, std::uint64_t memory_budget_bytes) {
  GifDecodeResult result;
  auto fail = [&result](LoadProblem problem, std::string reason) {
    result.status = LoadStatus::Failure(problem, std::move(reason));
    result.frames.clear();
    return std::move(result);
  };
  if (!LooksLikeGif(file)) return fail(LoadProblem::kUnknownFormat, std::string(UnreadFormatName(file)));
  GifLayout layout;
  if (!SurveyGif(file, layout))
    return fail(LoadProblem::kDamaged, "the file ends inside its screen descriptor or colour table");
  if (LoadStatus refusal = RefuseSizes(layout, file.size(), memory_budget_bytes); !refusal.ok())
    return fail(refusal.problem, std::move(refusal.detail));

  platform::ByteCursor in(file);
  int open_error = 0;
  GifHandle gif(DGifOpen(&in, ReadFromCursor, &open_error));
  if (!gif) {
    const char* text = GifErrorString(open_error);
    return fail(open_error == D_GIF_ERR_NOT_ENOUGH_MEM ? LoadProblem::kOutOfMemory : LoadProblem::kDamaged,
                text != nullptr ? text : "giflib cannot open the file");
  }

  FrameBuilder frames(layout.width, layout.height);
  GraphicControl control;
  std::optional<std::string> damage;
  for (bool trailer = false; !trailer && !damage;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    bool ok = DGifGetRecordType(gif.get(), &record) == GIF_OK;
    if (ok && record == EXTENSION_RECORD_TYPE) {
      int label = 0;
      GifByteType* block = nullptr;
      ok = DGifGetExtension(gif.get(), &label, &block) == GIF_OK;
      if (ok && label == kGraphicControlLabel) {
        const auto read = ReadGraphicControl(block);
        if (read) control = *read;
      } else if (ok && label == kPlainTextLabel) {
        control = GraphicControl();  // text that we do not draw takes the control block with it
      }
      ok = ok && (block == nullptr || SkipRestOfBlocks(gif.get(), DGifGetExtensionNext));
    } else if (ok && record == IMAGE_DESC_RECORD_TYPE) {
      ok = DGifGetImageDesc(gif.get()) == GIF_OK;
      // The budget was set for the images our walk counted; giflib reads the
      // same blocks, but what was promised holds either way.
      if (ok && frames.count() >= layout.images) {
        damage = "more images than the file's blocks showed";
        break;
      }
      if (ok) {
        auto canvas = frames.BeginFrame(control.disposal);
        if (!canvas)
          return fail(LoadProblem::kOutOfMemory, "no memory for frame " + Count(frames.count() + 1, layout.images) +
                                                " (" + std::to_string(layout.width) + " x " +
                                                std::to_string(layout.height) + " pixels)");
        const ColorMapObject* map = gif->Image.ColorMap != nullptr ? gif->Image.ColorMap : gif->SColorMap;
        ok = DrawImage(gif.get(), *canvas, MakePalette(map, control.transparent));
        if (ok) frames.EndFrame(std::move(canvas), control, ClipToScreen(gif->Image, layout.width, layout.height));
        control = GraphicControl();
      }
    } else if (ok) {
      trailer = record == TERMINATE_RECORD_TYPE;
    }
    if (!ok) {
      if (gif->Error == D_GIF_ERR_NOT_ENOUGH_MEM && frames.count() == 0)
        return fail(LoadProblem::kOutOfMemory, GifErrorString(gif->Error));
      damage = Damage(frames.count(), layout.images, in.empty(), gif->Error);
    }
  }

  if (frames.count() == 0) return fail(LoadProblem::kDamaged, damage.value_or("the file holds no image"));
  result.status = {};
  result.frames = frames.Take();
  if (damage) result.status.warnings.push_back(*damage);
  return result;
}

}  // namespace pagebits::readers
