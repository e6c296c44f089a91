#include "imaging/resample.h"

#include <memory>
#include <utility>

namespace pagebits::imaging {

Picture* ResampleSlot(ImageStore& store, int n, int width, int height) {
  const ImageSlot* slot = store.Slot(n);
  if (slot == nullptr || !slot->picture) return nullptr;
  const Picture& old = *slot->picture;
  if (old.width() == width && old.height() == height) return slot->picture.get();

  const int source_depth = slot->source_depth;
  auto resampled = NewPicture(width, height, old.bits_per_pixel());
  if (resampled) {
    const bool done = HasAlpha(&old) ? BicubicResample(old, *resampled) : AreaResample(old, *resampled);
    if (!done) resampled.reset();
  }
  // Storing frees the old picture whether or not there is a new one.
  return store.StorePicture(n, std::move(resampled), source_depth);
}

Picture* ResizeToDisplay(ImageStore& store, const core::EditionProfile& profile) {
  return ResampleSlot(store, kWorkingSlot, profile.DisplayWidth, profile.DisplayHeight);
}

}  // namespace pagebits::imaging
