#include "resample/resample.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/checked_size.h"

namespace pagebits::resample {

namespace {

// The taps of one axis, `count` destination pixels over `n` source pixels, at
// most: per destination pixel its entry, the allocation of its weights and
// its steps in the bicubic filter's plan of the column pass; per source pixel
// the weights of the taps that reach it (four of them for the bicubic
// filter's support of two on each side) and its place in that plan.
std::uint64_t AxisTableBytes(int count, int n) {
  return 160 * static_cast<std::uint64_t>(count) + 104 * static_cast<std::uint64_t>(n);
}

// The bicubic column pass's sums, in doubles: a strip of at most 3072 for
// each destination row under way (those whose taps take one source row),
// 2^20 in all, and eight converted source rows of a strip.
std::uint64_t BicubicSumsBytes(int count, int n) {
  const std::uint64_t open = 4 * ((static_cast<std::uint64_t>(count) + static_cast<std::uint64_t>(n) - 1) /
                                  static_cast<std::uint64_t>(n)) + 4;
  return 8 * (std::min<std::uint64_t>(open * 3072, std::uint64_t{1} << 20) + 8 * 3072);
}

}  // namespace

std::optional<std::uint64_t> ResampleWorkBytes(int width, int height, int depth, int to_width, int to_height) {
  if (width < 1 || height < 1 || to_width < 1 || to_height < 1) return std::nullopt;
  if (width == to_width && height == to_height) return 0;
  const std::uint64_t tables = AxisTableBytes(to_width, width) + AxisTableBytes(to_height, height);
  if (depth == 32) {
    const auto between = BicubicRowsFirst(width, height, to_width, to_height)
                             ? picture::PictureBytes(to_width, height, 32)
                             : picture::PictureBytes(width, to_height, 32);
    return platform::CheckedAdd64(between, tables + BicubicSumsBytes(to_height, height));
  }
  // Three lines of sums along a source row (16, 32 and 32 bits a byte).
  return platform::CheckedAdd64(platform::CheckedMul64(static_cast<std::uint64_t>(width), 3 * 10), tables);
}

std::unique_ptr<picture::Picture> ResamplePicture(const picture::Picture& source, int width, int height) {
  if (source.width() == width && source.height() == height) return picture::CopyPicture(source);
  auto resampled = picture::NewPicture(width, height, source.bits_per_pixel());
  if (resampled) {
    const bool done =
        picture::HasAlpha(&source) ? BicubicResample(source, *resampled) : AreaResample(source, *resampled);
    if (!done) resampled.reset();
  }
  return resampled;
}

picture::Picture* ResampleSlot(picture::ImageStore& store, int n, int width, int height) {
  const picture::ImageSlot* slot = store.Slot(n);
  if (slot == nullptr || !slot->picture) return nullptr;
  const picture::Picture& old = *slot->picture;
  if (old.width() == width && old.height() == height) return slot->picture.get();

  const int source_depth = slot->source_depth;
  auto resampled = ResamplePicture(old, width, height);
  // Storing frees the old picture whether or not there is a new one.
  return store.StorePicture(n, std::move(resampled), source_depth);
}

}  // namespace pagebits::resample
