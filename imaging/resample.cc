#include "imaging/resample.h"

#include <memory>
#include <utility>

namespace pagebits::imaging {

std::unique_ptr<Picture> ResamplePicture(const Picture& source, int width, int height) {
  if (source.width() == width && source.height() == height) return CopyPicture(source);
  auto resampled = NewPicture(width, height, source.bits_per_pixel());
  if (resampled) {
    const bool done = HasAlpha(&source) ? BicubicResample(source, *resampled) : AreaResample(source, *resampled);
    if (!done) resampled.reset();
  }
  return resampled;
}

Picture* ResampleSlot(ImageStore& store, int n, int width, int height) {
  const ImageSlot* slot = store.Slot(n);
  if (slot == nullptr || !slot->picture) return nullptr;
  const Picture& old = *slot->picture;
  if (old.width() == width && old.height() == height) return slot->picture.get();

  const int source_depth = slot->source_depth;
  auto resampled = ResamplePicture(old, width, height);
  // Storing frees the old picture whether or not there is a new one.
  return store.StorePicture(n, std::move(resampled), source_depth);
}


}  // namespace pagebits::imaging
