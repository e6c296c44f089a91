#include "core/monochrome.h"

namespace pagebits::core {

using imaging::ImageStore;
using imaging::kPreviewSlot;
using imaging::kWorkingSlot;

void RenderGrey(ImageStore& store) {
  if (store.BeginPixelAccess(kWorkingSlot)) {
    const int width = store.SlotWidth(kWorkingSlot);
    const int height = store.SlotHeight(kWorkingSlot);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const imaging::ColourWord c = store.ReadPixel(x, y);
        const int grey = GreyLevel(imaging::RedOf(c), imaging::GreenOf(c), imaging::BlueOf(c));
        store.WritePixel(x, y, imaging::MakeColour(grey, grey, grey));
      }
    }
  }
  store.EndPixelAccess();
}

void RenderThreshold(ImageStore& store, int threshold) {
  store.CopySlot(kWorkingSlot, kPreviewSlot);
  if (store.BeginPixelAccess(kPreviewSlot)) {
    const int width = store.SlotWidth(kPreviewSlot);
    const int height = store.SlotHeight(kPreviewSlot);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int grey = imaging::RedOf(store.ReadPixel(x, y));
        store.WritePixel(x, y, grey > threshold ? 0xFFFFFFu : 0u);
      }
    }
  }
  store.EndPixelAccess();
}

}  // namespace pagebits::core
