#include "steps/dither.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/option_words.h"

namespace pagebits::steps {

namespace {

constexpr std::array<platform::OptionWord<Dither>, 4> kDitherWords{{{"none", Dither::kNone},
                                                                    {"floyd-steinberg", Dither::kFloydSteinberg},
                                                                    {"atkinson", Dither::kAtkinson},
                                                                    {"bayer", Dither::kBayer}}};

constexpr int kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
};

// Error rows with two cells of margin on each side, so shares to x-1, x+1
// and x+2 need no test; what lands in the margin is dropped with the row.
constexpr int kMargin = 2;

class ErrorRows {
 public:
  ErrorRows(int width, int rows)
      : stride_(static_cast<std::size_t>(width) + 2 * kMargin), cells_(stride_ * static_cast<std::size_t>(rows)) {}
  // Row `ahead` rows below the current one, indexed by x (margin included).
  int* Ahead(int ahead) {
    const std::size_t row = (first_ + static_cast<std::size_t>(ahead)) % Rows();
    return cells_.data() + row * stride_ + kMargin;
  }
  // The current row is done: the row after the last one ahead starts clean.
  void Advance() {
    int* done = Ahead(0) - kMargin;
    for (std::size_t i = 0; i < stride_; ++i) done[i] = 0;
    first_ = (first_ + 1) % Rows();
  }

 private:
  std::size_t Rows() const { return cells_.size() / stride_; }
  std::size_t stride_;
  std::vector<int> cells_;
  std::size_t first_ = 0;
};

void Threshold(const GreyImage& grey, int threshold, picture::Bitmap& out) {
  const std::uint8_t* g = grey.levels.data();
  std::uint8_t* lit = out.pixels().data();
  for (std::size_t i = 0; i < grey.levels.size(); ++i) lit[i] = g[i] > threshold ? 1 : 0;
}

void Ordered(const GreyImage& grey, int threshold, picture::Bitmap& out) {
  std::uint8_t* lit = out.pixels().data();
  for (int y = 0; y < grey.height; ++y) {
    const int* m = kBayer[y % 8];
    const std::uint8_t* g = grey.levels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(grey.width);
    for (int x = 0; x < grey.width; ++x) *lit++ = g[x] > threshold + 4 * m[x % 8] - 126 ? 1 : 0;
  }
}

// Error diffusion; `spread(err, ahead, x)` hands out one pixel's error, with
// ahead[k] the error row k rows below the current one.
template <int kRowsAhead, typename Spread>
void Diffuse(const GreyImage& grey, int threshold, picture::Bitmap& out, Spread spread) {
  ErrorRows rows(grey.width, kRowsAhead + 1);
  std::uint8_t* lit = out.pixels().data();
  int* ahead[kRowsAhead + 1];
  for (int y = 0; y < grey.height; ++y) {
    for (int k = 0; k <= kRowsAhead; ++k) ahead[k] = rows.Ahead(k);
    const std::uint8_t* g = grey.levels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(grey.width);
    for (int x = 0; x < grey.width; ++x) {
      const int v = g[x] + ahead[0][x];
      const bool on = v > threshold;
      *lit++ = on ? 1 : 0;
      spread(v - (on ? 255 : 0), ahead, x);
    }
    rows.Advance();
  }
}

void FloydSteinberg(const GreyImage& grey, int threshold, picture::Bitmap& out) {
  Diffuse<1>(grey, threshold, out, [](int err, int* const* ahead, int x) {
    const int right = err * 7 / 16;
    const int below_left = err * 3 / 16;
    const int below = err * 5 / 16;
    ahead[0][x + 1] += right;
    ahead[1][x - 1] += below_left;
    ahead[1][x] += below;
    ahead[1][x + 1] += err - right - below_left - below;
  });
}

void Atkinson(const GreyImage& grey, int threshold, picture::Bitmap& out) {
  Diffuse<2>(grey, threshold, out, [](int err, int* const* ahead, int x) {
    const int share = err / 8;
    ahead[0][x + 1] += share;
    ahead[0][x + 2] += share;
    ahead[1][x - 1] += share;
    ahead[1][x] += share;
    ahead[1][x + 1] += share;
    ahead[2][x] += share;
  });
}

}  // namespace

std::optional<Dither> ParseDither(std::string_view word) { return platform::ValueOfWord<Dither>(kDitherWords, word); }
std::string_view DitherName(Dither dither) { return platform::WordOfValue<Dither>(kDitherWords, dither); }
std::span<const platform::OptionWord<Dither>> DitherWords() { return kDitherWords; }

picture::Bitmap Binarise(const GreyImage& grey, int threshold, Dither dither) {
  picture::Bitmap out(grey.width, grey.height);
  if (out.empty()) return out;
  switch (dither) {
    case Dither::kNone: Threshold(grey, threshold, out); break;
    case Dither::kFloydSteinberg: FloydSteinberg(grey, threshold, out); break;
    case Dither::kAtkinson: Atkinson(grey, threshold, out); break;
    case Dither::kBayer: Ordered(grey, threshold, out); break;
  }
  return out;
}

}  // namespace pagebits::steps
