// The editions' grey levels and threshold range: a pixel's grey is the
// weighted sum below, and it is lit when that grey is strictly greater than
// the threshold.
#pragma once

namespace pagebits::steps {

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

}  // namespace pagebits::steps
