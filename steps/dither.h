// Grey levels to lit and unlit pixels: a plain threshold, two kinds of error
// diffusion, or an ordered 8x8 pattern, all in integers.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "picture/bitmap.h"
#include "platform/option_words.h"
#include "steps/grey_image.h"

namespace pagebits::steps {

enum class Dither { kNone, kFloydSteinberg, kAtkinson, kBayer };

// "none", "floyd-steinberg", "atkinson", "bayer".
std::optional<Dither> ParseDither(std::string_view word);
std::string_view DitherName(Dither dither);
std::span<const platform::OptionWord<Dither>> DitherWords();

// The grey picture made lit/unlit at `threshold` (1..254), rows from the top,
// each row from the left:
// - none: lit when g > T (the editions);
// - floyd-steinberg: v = g + the error received so far, lit when v > T,
//   err = v - (lit ? 255 : 0); right gets err*7/16, below-left err*3/16,
//   below err*5/16 (each rounded toward zero), below-right what is left;
// - atkinson: v, lit and err as above; (x+1, y), (x+2, y), (x-1, y+1),
//   (x, y+1), (x+1, y+1) and (x, y+2) each get err/8 rounded toward zero;
// - bayer: lit when g > T + 4*M[y % 8][x % 8] - 126, M the 8x8 Bayer matrix.
// Shares of an error that fall outside the picture are dropped.
picture::Bitmap Binarise(const GreyImage& grey, int threshold, Dither dither);

}  // namespace pagebits::steps
