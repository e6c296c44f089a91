// Fitting a picture to the display: the size it is resampled to, and which
// window of the resampled picture lands where on the W x H display.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "picture/image_store.h"
#include "picture/picture.h"
#include "platform/option_words.h"

namespace pagebits::steps {

// stretch: to W x H (the editions); contain: the largest size of the picture's
// aspect inside W x H, centred; cover: the smallest size of that aspect that
// covers W x H, cropped about the centre; centre: the picture's own size,
// centred and cropped where larger.
enum class Fit { kStretch, kContain, kCover, kCentre };

// "stretch", "contain", "cover", "centre" (or "center").
std::optional<Fit> ParseFit(std::string_view word);
std::string_view FitName(Fit fit);
// Every word ParseFit takes, the first one of each value its name.
std::span<const platform::OptionWord<Fit>> FitWords();

struct FitGeometry {
  int scaled_width = 0, scaled_height = 0;  // size the picture is resampled to (centre: its own)
  int dest_x = 0, dest_y = 0;               // where the visible window lands on the display
  int source_x = 0, source_y = 0;           // where that window starts in the scaled picture
  int copy_width = 0, copy_height = 0;      // the window's size
  bool operator==(const FitGeometry&) const = default;
};

// All zeros when a side is below 1. Contain takes width W and height
// max(1, (h*W + w/2) / w) when w*H >= h*W, else height H and width
// max(1, (w*H + h/2) / h); cover the other choice. On each axis a scaled side
// s no larger than the display side D lands at (D - s) / 2 whole; a larger one
// shows its D pixels from (s - D) / 2.
FitGeometry ComputeFit(int picture_width, int picture_height, int width, int height, Fit fit);

// A width x height picture of the source's depth: the source resampled to the
// fitted size with the editions' filters (bicubic for 32 bits, area for 24;
// none at the same size), its window placed as ComputeFit says, and every
// other pixel the colour `outside` with alpha 255, so the outside keeps that
// colour whether or not the picture is later composited over a background.
// Stretch gives exactly what resample::ResampleSlot gives. nullptr when memory
// cannot be had, a side is below 1, or the scaled picture would be larger
// than picture::kMaxPictureSide on a side (a cover of a very long picture).
std::unique_ptr<picture::Picture> FitPicture(const picture::Picture& source, int width, int height, Fit fit,
                                             picture::ColourWord outside);

// The second half of FitPicture: `scaled` (the source at g's scaled size)
// placed on a width x height picture as `g` says, or `scaled` itself when it
// is of that size. nullptr when memory cannot be had.
std::unique_ptr<picture::Picture> PlaceScaledPicture(std::unique_ptr<picture::Picture> scaled, int width, int height,
                                                     const FitGeometry& g, picture::ColourWord outside);

}  // namespace pagebits::steps
