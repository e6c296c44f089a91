#include "picture/image_store.h"

#include <algorithm>

namespace pagebits::picture {

ImageStore::ImageStore() : slots_(kInitialSlots) {}

ImageSlot& ImageStore::ClaimSlot(int n) {
  const auto index = static_cast<std::size_t>(std::max(n, 0));
  if (index >= slots_.size()) slots_.resize(index + kInitialSlots);
  FreeSlot(static_cast<int>(index));
  return slots_[index];
}

Picture* ImageStore::StorePicture(int n, std::unique_ptr<Picture> picture, int source_depth) {
  ImageSlot& slot = ClaimSlot(n);
  if (!picture) return nullptr;
  slot.width = static_cast<std::int16_t>(picture->width());
  slot.height = static_cast<std::int16_t>(picture->height());
  slot.depth = static_cast<std::uint8_t>(picture->bits_per_pixel());
  // The record holds 8 bits; a file of more bits per pixel (a TIFF of many
  // samples) reads as the most it can hold rather than wrapping round.
  slot.source_depth = static_cast<std::uint8_t>(std::clamp(source_depth, 0, 255));
  slot.picture = std::move(picture);
  return slot.picture.get();
}

void ImageStore::FreeSlot(int n) {
  if (n < 0 || static_cast<std::size_t>(n) >= slots_.size()) return;
  ImageSlot& slot = slots_[static_cast<std::size_t>(n)];
  if (!slot.picture) return;
  // A target on the picture being freed must not outlive it.
  if (target_.bits == slot.picture->bits()) EndPixelAccess();
  slot = ImageSlot{};
}

std::unique_ptr<Picture> ImageStore::TakePicture(int n) {
  if (n < 0 || static_cast<std::size_t>(n) >= slots_.size()) return nullptr;
  ImageSlot& slot = slots_[static_cast<std::size_t>(n)];
  if (!slot.picture) return nullptr;
  if (target_.bits == slot.picture->bits()) EndPixelAccess();
  std::unique_ptr<Picture> picture = std::move(slot.picture);
  slot = ImageSlot{};
  return picture;
}

void ImageStore::FreeAllSlots() {
  for (std::size_t n = 0; n < slots_.size(); ++n) FreeSlot(static_cast<int>(n));
}

Picture* ImageStore::CopySlot(int from, int to) {
  const ImageSlot* source = Slot(from);
  if (source == nullptr || !source->picture || from == to) return nullptr;
  // Copy before claiming: claiming may grow the table and move the source
  // record; the destination is emptied either way.
  ImageSlot copy = {CopyPicture(*source->picture), source->width, source->height, source->depth,
                    source->source_depth};
  ImageSlot& target = ClaimSlot(to);
  if (!copy.picture) return nullptr;
  target = std::move(copy);
  return target.picture.get();
}

const ImageSlot* ImageStore::Slot(int n) const {
  if (n < 0 || static_cast<std::size_t>(n) >= slots_.size()) return nullptr;
  return &slots_[static_cast<std::size_t>(n)];
}

int ImageStore::SlotWidth(int n) const {
  const ImageSlot* slot = Slot(n);
  return slot != nullptr && slot->picture ? slot->width : 0;
}

int ImageStore::SlotHeight(int n) const {
  const ImageSlot* slot = Slot(n);
  return slot != nullptr && slot->picture ? slot->height : 0;
}

Picture* ImageStore::SlotPicture(int n) const {
  const ImageSlot* slot = Slot(n);
  return slot != nullptr ? slot->picture.get() : nullptr;
}

bool ImageStore::BeginPixelAccess(int n) {
  EndPixelAccess();
  Picture* picture = SlotPicture(n);
  if (picture == nullptr) return false;
  const ImageSlot& slot = *Slot(n);
  target_.bits = picture->bits();
  target_.pitch = picture->pitch();
  // The record's size is what callers loop over; never let it reach past the picture.
  target_.width = std::clamp<int>(slot.width, 0, picture->width());
  target_.height = std::clamp<int>(slot.height, 0, picture->height());
  target_.rows = picture->height();
  target_.bytes_per_pixel = picture->bytes_per_pixel();
  return true;
}

void ImageStore::EndPixelAccess() { target_ = PixelTarget{}; }

}  // namespace pagebits::picture
