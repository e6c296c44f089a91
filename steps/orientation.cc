/*
 * Reads and writes the words for rotations and flips, combines orientations, and moves a picture's
 * pixels accordingly. Parsing and naming share one table per enum, so the two directions agree. To
 * combine two orientations, Then converts both to a turn count plus a horizontal mirror, composes
 * them there and converts back, which gives each of the eight distinct results a single spelling.
 * OrientPicture reduces the rotation and flip to one linear map of coordinates, then copies by
 * rows or by tiles.
 */
#include "steps/orientation.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/option_words.h"

namespace pagebits::steps {

namespace {

constexpr std::array<platform::OptionWord<Rotation>, 4> kRotationWords{
    {{"0", Rotation::k0}, {"90", Rotation::k90}, {"180", Rotation::k180}, {"270", Rotation::k270}}};
constexpr std::array<platform::OptionWord<Flip>, 3> kFlipWords{
    {{"none", Flip::kNone}, {"horizontal", Flip::kHorizontal}, {"vertical", Flip::kVertical}}};

// Relies on Rotation being declared in clockwise order from zero, so that its value is the number
// of quarter turns.
int QuarterTurns(Rotation rotation) { return static_cast<int>(rotation); }
// A C++ remainder keeps the sign of the left operand, so 4 is added before the second remainder:
// -1 gives 3, a turn of 270.
Rotation RotationOf(int quarter_turns) { return static_cast<Rotation>(((quarter_turns % 4) + 4) % 4); }

// Every orientation is a rotation followed by at most a horizontal mirror: a
// vertical mirror is a half turn and a horizontal mirror.
struct Mirrored {
  int quarter_turns;
  bool mirrored;
};
Mirrored ToMirrored(Orientation o) {
  // The vertical flip's extra half turn can pass a full circle: {k270, kVertical} gives 3 + 2 = 5,
  // kept as 1 with the mirror set.
  const int turns = QuarterTurns(o.rotation) + (o.flip == Flip::kVertical ? 2 : 0);
  return {turns % 4, o.flip != Flip::kNone};
}
Orientation FromMirrored(Mirrored m) {
  const int turns = ((m.quarter_turns % 4) + 4) % 4;
  if (!m.mirrored) return {RotationOf(turns), Flip::kNone};
  // Two of the quarter turns are given up for a vertical flip, so a mirrored result has only k0 or
  // k90 as its rotation.
  if (turns >= 2) return {RotationOf(turns - 2), Flip::kVertical};
  return {RotationOf(turns), Flip::kHorizontal};
}

}  // namespace

std::optional<Rotation> ParseRotation(std::string_view word) {
  return platform::ValueOfWord<Rotation>(kRotationWords, word);
}
std::string_view RotationName(Rotation rotation) { return platform::WordOfValue<Rotation>(kRotationWords, rotation); }
std::optional<Flip> ParseFlip(std::string_view word) { return platform::ValueOfWord<Flip>(kFlipWords, word); }
std::string_view FlipName(Flip flip) { return platform::WordOfValue<Flip>(kFlipWords, flip); }
std::span<const platform::OptionWord<Rotation>> RotationWords() { return kRotationWords; }

std::optional<RotationChoice> ParseRotationChoice(std::string_view word) {
  if (word == kAutoRotationWord) return RotationChoice{true, Rotation::k0};
  if (const auto rotation = ParseRotation(word)) return RotationChoice{false, *rotation};
  return std::nullopt;
}

std::string_view RotationChoiceWord(const RotationChoice& choice) {
  return choice.automatic ? kAutoRotationWord : RotationName(choice.rotation);
}
std::span<const platform::OptionWord<Flip>> FlipWords() { return kFlipWords; }

Orientation FromExifOrientation(int tag) {
  switch (tag) {
    case 2: return {Rotation::k0, Flip::kHorizontal};
    case 3: return {Rotation::k180, Flip::kNone};
    case 4: return {Rotation::k0, Flip::kVertical};
    case 5: return {Rotation::k90, Flip::kHorizontal};  // transpose
    case 6: return {Rotation::k90, Flip::kNone};
    case 7: return {Rotation::k90, Flip::kVertical};    // transverse
    case 8: return {Rotation::k270, Flip::kNone};
    default: return {};
  }
}

std::string OrientationOptions(Orientation orientation) {
  std::string text;
  // The rotation is left out only when a flip supplies the text, so the result is never empty: the
  // identity still names its rotation.
  if (orientation.rotation != Rotation::k0 || orientation.flip == Flip::kNone) {
    text = "--rotate " + std::string(RotationName(orientation.rotation));
  }
  if (orientation.flip != Flip::kNone) {
    text += (text.empty() ? "--flip " : " --flip ") + std::string(FlipName(orientation.flip));
  }
  return text;
}

Orientation Then(Orientation first, Orientation second) {
  // A mirror reverses the sense of every rotation after it:
  // mirror, then turn k  ==  turn -k, then mirror.
  const Mirrored a = ToMirrored(first);
  const Mirrored b = ToMirrored(second);
  // For a horizontal flip followed by k90, a is {0, true} and b is {1, false}: turns is -1, which
  // FromMirrored wraps to 3 and returns as {k90, kVertical}. Two mirrors cancel, so the mirrored
  // flags are compared for inequality.
  const int turns = a.quarter_turns + (a.mirrored ? -b.quarter_turns : b.quarter_turns);
  return FromMirrored({turns, a.mirrored != b.mirrored});
}

std::unique_ptr<picture::Picture> OrientPicture(const picture::Picture& source, Orientation orientation) {
  const int w = source.width();
  const int h = source.height();
  const bool quarter = orientation.rotation == Rotation::k90 || orientation.rotation == Rotation::k270;
  const int out_w = quarter ? h : w;
  const int out_h = quarter ? w : h;
  auto out = picture::Picture::Create(out_w, out_h, source.bits_per_pixel());
  if (!out) return nullptr;

  // Where source pixel (x, y) lands is (x0 + x*dx_x + y*dx_y, y0 + x*dy_x + y*dy_y).
  int x0 = 0, dx_x = 1, dx_y = 0, y0 = 0, dy_x = 0, dy_y = 1;
  switch (orientation.rotation) {
    case Rotation::k0: break;
    // With w = 3 and h = 2, k90 sends (0, 0) to (1, 0) and (2, 1) to (0, 2), inside the 2 x 3
    // result.
    case Rotation::k90: x0 = h - 1, dx_x = 0, dx_y = -1, y0 = 0, dy_x = 1, dy_y = 0; break;
    case Rotation::k180: x0 = w - 1, dx_x = -1, dx_y = 0, y0 = h - 1, dy_x = 0, dy_y = -1; break;
    case Rotation::k270: x0 = 0, dx_x = 0, dx_y = 1, y0 = w - 1, dy_x = -1, dy_y = 0; break;
  }
  // The flip acts on rotated coordinates, so it uses the output's sides: x becomes out_w - 1 - x,
  // which negates the coefficients as well as moving the start.
  if (orientation.flip == Flip::kHorizontal) x0 = out_w - 1 - x0, dx_x = -dx_x, dx_y = -dx_y;
  if (orientation.flip == Flip::kVertical) y0 = out_h - 1 - y0, dy_x = -dy_x, dy_y = -dy_y;

  const int bpp = source.bytes_per_pixel();
  // The pixel's size fixed at compile time, so that each copy is a move of
  // three or four bytes rather than a call.
  auto copy = [&](auto pixel_bytes) {
    constexpr std::size_t kPixel = decltype(pixel_bytes)::value;
    // A tag of 0 means the size is known only at run time, and bpp is used instead.
    const std::size_t pixel = kPixel != 0 ? kPixel : static_cast<std::size_t>(bpp);
    if (!quarter) {
      // Rows stay rows: each one copied whole, or its pixels reversed.
      for (int y = 0; y < h; ++y) {
        const std::uint8_t* from = source.Row(y);
        std::uint8_t* to = out->Row(y0 + y * dy_y);
        if (dx_x == 1) {
          std::memcpy(to, from, static_cast<std::size_t>(w) * pixel);
          continue;
        }
        for (int x = 0; x < w; ++x) {
          // Here dx_x is -1 and x0 is w - 1, so x0 - x runs from the last pixel down to the first.
          std::memcpy(to + static_cast<std::size_t>(x0 - x) * pixel, from + static_cast<std::size_t>(x) * pixel,
                      kPixel != 0 ? kPixel : pixel);
        }
      }
      return;
    }
    // In square tiles, so that a quarter turn's writes down the columns stay in
    // the cache (a photo turned row by row is several times slower).
    constexpr int kTile = 64;
    for (int tile_y = 0; tile_y < h; tile_y += kTile) {
      for (int tile_x = 0; tile_x < w; tile_x += kTile) {
        const int end_y = std::min(h, tile_y + kTile);
        const int end_x = std::min(w, tile_x + kTile);
        for (int y = tile_y; y < end_y; ++y) {
          const std::uint8_t* from = source.Row(y);
          for (int x = tile_x; x < end_x; ++x) {
            const int to_x = x0 + x * dx_x + y * dx_y;
            const int to_y = y0 + x * dy_x + y * dy_y;
            std::memcpy(out->Row(to_y) + static_cast<std::size_t>(to_x) * pixel,
                        from + static_cast<std::size_t>(x) * pixel, kPixel != 0 ? kPixel : pixel);
          }
        }
      }
    }
  };
  switch (bpp) {
    case 3: copy(std::integral_constant<std::size_t, 3>{}); break;
    case 4: copy(std::integral_constant<std::size_t, 4>{}); break;
    default: copy(std::integral_constant<std::size_t, 0>{}); break;
  }
  return out;
}

}  // namespace pagebits::steps
