// The encoders: one or more bitmaps become the text or bytes of one output
// file, in a format and a byte layout. They read only the Bitmap, packed by
// its pixel kind (PackPixels); every format holds mono bitmaps.
//   c       graphics.c, the editions' text (`const uint8_t logo[] PROGMEM={`,
//           sixteen entries a line, each line closed by a byte-count comment, no
//           line end after "};"); another name, size or layout changes only
//           those parts. Target plain and several frames end with a line end.
//   header  NAME.h: include guard, <stdint.h>, NAME_WIDTH / NAME_HEIGHT, a
//           comment naming the layout, `static const uint8_t NAME[BYTES]`.
//   xbm     NAME.xbm: an X bitmap (NAME_width, NAME_height, NAME_bits), rows-lsb.
//   pbm     NAME.pbm: binary P4, lit pixels 0 (white), so it looks like the
//           preview; several frames follow one another.
//   bin     NAME.bin: the packed bytes, frames one after another.
// Several frames in c and header: `NAME[N][BYTES]`, NAME_FRAME_COUNT, and
// `NAME_DELAYS[N]` (uint32_t, milliseconds) when any frame has a delay.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/layout.h"
#include "picture/bitmap.h"

namespace pagebits::output {

enum class Format { kC, kHeader, kXbm, kPbm, kBin };
// avr: <avr/pgmspace.h> and PROGMEM; plain: <stdint.h>, no PROGMEM (any C compiler).
enum class Target { kAvr, kPlain };

std::optional<Format> ParseFormat(std::string_view text);  // "c", "header", "xbm", "pbm", "bin"
std::string_view FormatName(Format format);
std::optional<Target> ParseTarget(std::string_view text);  // "avr", "plain"
std::string_view TargetName(Target target);
// The names, in the order of each enumeration.
std::span<const std::string_view> FormatNames();
std::span<const std::string_view> TargetNames();

struct EncodeOptions {
  Format format = Format::kC;
  Layout layout = Layout::kPages;
  Target target = Target::kAvr;
  std::string name = "logo";
};

// Whether `format`'s encoder writes bitmaps of `kind`.
bool FormatHolds(Format format, picture::PixelKind kind);

// Why `options` cannot encode `frame_count` frames of pixels of `kind`: what
// is wrong, which each program words for its users (pagebits in its options).
struct EncodeMismatch {
  enum class Kind {
    kBadName,         // the array name cannot be used (name_problem says why)
    kNoPicture,       // no frames
    kPixelsNotHeld,   // the format holds no pixels of `pixels`
    kXbmFrames,       // an X bitmap holds one picture, not frame_count
    kXbmLayout,       // an X bitmap is always rows-lsb, and another layout was chosen
    kPbmLayout,       // PBM has its own rows, and another layout was chosen
  };
  Kind kind = Kind::kNoPicture;
  Format format = Format::kC;
  std::string name_problem;  // kBadName: NameProblem's words
  std::size_t frame_count = 0;
  picture::PixelKind pixels = picture::PixelKind::kMono;
};

// What keeps these options from encoding `frame_count` frames of pixels of
// `kind`, or nothing when they can be encoded. `layout_chosen`: the layout was
// asked for, not defaulted. The name is checked first.
std::optional<EncodeMismatch> FindEncodeMismatch(const EncodeOptions& options, picture::PixelKind kind,
                                                 std::size_t frame_count, bool layout_chosen);

// The formats that hold pixels of `kind`, in the order of Format.
std::vector<Format> FormatsHolding(picture::PixelKind kind);

// The layout the bytes are in: options.layout, except xbm (always rows-lsb) and
// pbm (rows, with PBM's own polarity).
Layout EffectiveLayout(const EncodeOptions& options);

// The whole file. Frames all have one size and one pixel kind; FindEncodeMismatch
// has found nothing for that kind (a kind the format does not hold gives no text).
std::string EncodeFrames(std::span<const picture::Frame> frames, const EncodeOptions& options);

// "graphics.c" for c; NAME.h, NAME.xbm, NAME.pbm, NAME.bin for the others.
std::string OutputFileName(const EncodeOptions& options);

}  // namespace pagebits::output
