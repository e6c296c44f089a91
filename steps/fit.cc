#include "steps/fit.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/option_words.h"
#include "resample/resample.h"

namespace pagebits::steps {

namespace {

constexpr std::array<platform::OptionWord<Fit>, 5> kFitWords{{{"stretch", Fit::kStretch},
                                                              {"contain", Fit::kContain},
                                                              {"cover", Fit::kCover},
                                                              {"centre", Fit::kCentre},
                                                              {"center", Fit::kCentre}}};

// One side scaled to keep the aspect: max(1, (other * target + along / 2) / along).
int ScaledSide(std::int64_t other, std::int64_t target, std::int64_t along) {
  const std::int64_t side = (other * target + along / 2) / along;
  return static_cast<int>(std::clamp<std::int64_t>(side, 1, INT32_MAX));
}

struct AxisPlacement {
  int dest, source, copy;
};
AxisPlacement PlaceAxis(int scaled, int display) {
  if (scaled <= display) return {(display - scaled) / 2, 0, scaled};
  return {0, (scaled - display) / 2, display};
}

// The window of `window_source` (at g's scaled size) on a width x height
// picture of the colour `outside`.
std::unique_ptr<picture::Picture> PlaceWindow(const picture::Picture& window_source, int width, int height,
                                              const FitGeometry& g, picture::ColourWord outside);

}  // namespace

std::optional<Fit> ParseFit(std::string_view word) { return platform::ValueOfWord<Fit>(kFitWords, word); }
std::string_view FitName(Fit fit) { return platform::WordOfValue<Fit>(kFitWords, fit); }
std::span<const platform::OptionWord<Fit>> FitWords() { return kFitWords; }

FitGeometry ComputeFit(int picture_width, int picture_height, int width, int height, Fit fit) {
  if (picture_width < 1 || picture_height < 1 || width < 1 || height < 1) return {};
  const std::int64_t w = picture_width, h = picture_height, big_w = width, big_h = height;
  int sw = width, sh = height;
  if (fit == Fit::kCentre) {
    sw = picture_width;
    sh = picture_height;
  } else if (fit != Fit::kStretch) {
    const bool wider = w * big_h >= h * big_w;
    // Contain fills the display's width with a wider picture, cover its height.
    if (wider == (fit == Fit::kContain)) {
      sh = ScaledSide(h, big_w, w);
    } else {
      sw = ScaledSide(w, big_h, h);
    }
  }
  const AxisPlacement x = PlaceAxis(sw, width);
  const AxisPlacement y = PlaceAxis(sh, height);
  return {sw, sh, x.dest, y.dest, x.source, y.source, x.copy, y.copy};
}

std::unique_ptr<picture::Picture> FitPicture(const picture::Picture& source, int width, int height, Fit fit,
                                             picture::ColourWord outside) {
  if (width < 1 || height < 1) return nullptr;
  const FitGeometry g = ComputeFit(source.width(), source.height(), width, height, fit);
  if (g.scaled_width > picture::kMaxPictureSide || g.scaled_height > picture::kMaxPictureSide) return nullptr;

  if (g.scaled_width == source.width() && g.scaled_height == source.height()) {
    if (width == source.width() && height == source.height()) return picture::CopyPicture(source);
    return PlaceWindow(source, width, height, g, outside);
  }
  return PlaceScaledPicture(resample::ResamplePicture(source, g.scaled_width, g.scaled_height), width, height, g,
                            outside);
}

std::unique_ptr<picture::Picture> PlaceScaledPicture(std::unique_ptr<picture::Picture> scaled, int width, int height,
                                                     const FitGeometry& g, picture::ColourWord outside) {
  if (!scaled) return nullptr;
  // A scaled picture of the display's size is the whole result (stretch always).
  if (scaled->width() == width && scaled->height() == height) return scaled;
  return PlaceWindow(*scaled, width, height, g, outside);
}

namespace {

std::unique_ptr<picture::Picture> PlaceWindow(const picture::Picture& window_source, int width, int height,
                                              const FitGeometry& g, picture::ColourWord outside) {
  auto out = picture::Picture::Create(width, height, window_source.bits_per_pixel());
  if (!out) return nullptr;
  const int bpp = out->bytes_per_pixel();
  const auto pixel = static_cast<std::size_t>(bpp);
  const std::uint8_t fill[4] = {static_cast<std::uint8_t>(picture::BlueOf(outside)),
                                static_cast<std::uint8_t>(picture::GreenOf(outside)),
                                static_cast<std::uint8_t>(picture::RedOf(outside)), 255};
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = out->Row(y);
    for (int x = 0; x < width; ++x) std::memcpy(row + static_cast<std::size_t>(x) * pixel, fill, pixel);
  }
  const auto bytes = static_cast<std::size_t>(g.copy_width) * pixel;
  for (int y = 0; y < g.copy_height; ++y) {
    const std::uint8_t* from = window_source.Row(g.source_y + y) + static_cast<std::size_t>(g.source_x) * pixel;
    std::memcpy(out->Row(g.dest_y + y) + static_cast<std::size_t>(g.dest_x) * pixel, from, bytes);
  }
  return out;
}

}  // namespace

}  // namespace pagebits::steps
