#include "imaging/resample.h"

namespace pagebits::imaging {

double MitchellKernel(double) { return 0; }
WeightsTable BuildWeightsTable(int, int) { return {}; }
bool AreaResample(const Picture&, Picture&) { return false; }
bool BicubicResample(const Picture&, Picture&) { return false; }
Picture* ResampleSlot(ImageStore&, int, int, int) { return nullptr; }
Picture* ResizeToDisplay(ImageStore& store, const core::EditionProfile& profile) {
  return ResampleSlot(store, kWorkingSlot, profile.DisplayWidth, profile.DisplayHeight);
}

}  // namespace pagebits::imaging
