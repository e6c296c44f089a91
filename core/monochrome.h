// Grey and threshold rendering: slot 1 becomes grey in place, slot 2 a
// black-and-white copy of it.
#pragma once

#include "imaging/image_store.h"

namespace pagebits::core {

inline constexpr int kInitialThreshold = 127;
inline constexpr int kMinThreshold = 1;
inline constexpr int kMaxThreshold = 254;

// Grey weights and their sum.
inline constexpr int kRedWeight = 30;
inline constexpr int kGreenWeight = 53;
inline constexpr int kBlueWeight = 11;
inline constexpr int kGreyDivisor = kRedWeight + kGreenWeight + kBlueWeight;

constexpr int GreyLevel(int red, int green, int blue) {
  return (red * kRedWeight + green * kGreenWeight + blue * kBlueWeight) / kGreyDivisor;
}

// Turns every pixel of slot 1 grey; the alpha bytes of a 32-bit picture stay.
void RenderGrey(imaging::ImageStore& store);

// Slot 2 becomes a copy of slot 1 (kept as it was when slot 1 is empty) with
// every pixel white when its grey level is strictly greater than `threshold`,
// black otherwise.
void RenderThreshold(imaging::ImageStore& store, int threshold);

}  // namespace pagebits::core
