// Stretching a slot's picture to a given size: 24-bit pictures by an
// area-averaging reduction (bilinear enlargement), pictures with alpha by a
// separable Mitchell-Netravali bicubic filter specified to the bit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "picture/image_store.h"

namespace pagebits::resample {

// One destination index of one bicubic pass: the source indices first..last
// and their weights.
struct WeightsEntry {
  int first = 0;
  int last = -1;
  std::vector<double> weights;  // last - first + 1 of them
};
using WeightsTable = std::vector<WeightsEntry>;

// The Mitchell-Netravali kernel with B = C = 1/3.
double MitchellKernel(double x);
// Weights to resample a line of `n` source pixels to `count` pixels.
WeightsTable BuildWeightsTable(int count, int n);

// Both fill the whole destination from the whole source; false on failure
// (bad sizes, depths that differ, memory that cannot be had).
bool AreaResample(const picture::Picture& source, picture::Picture& destination);
bool BicubicResample(const picture::Picture& source, picture::Picture& destination);

// True when BicubicResample from source_width x source_height to width x
// height filters the rows first: the intermediate picture is then the smaller
// one (width x source_height), and a tie also goes to the rows.
bool BicubicRowsFirst(int source_width, int source_height, int width, int height);
// The two passes of BicubicResample, each on its own: along the rows (both
// pictures of one height) and along the columns (both of one width). Both
// pictures have the same depth; false otherwise or when memory runs out.
bool BicubicHorizontalPass(const picture::Picture& source, picture::Picture& destination);
bool BicubicVerticalPass(const picture::Picture& source, picture::Picture& destination);

// A new picture of `width` x `height` and the source's depth, filtered as
// the editions filter (bicubic when the source has alpha, area otherwise);
// an exact copy at the source's own size; nullptr when resampling fails.
std::unique_ptr<picture::Picture> ResamplePicture(const picture::Picture& source, int width, int height);

// What ResamplePicture holds besides the source and the picture it returns,
// resampling a width x height picture of `depth` bits to to_width x
// to_height: the bicubic filter's picture between its passes and its sums,
// the area filter's row sums, the tables of taps of both; 0 at the same size
// (a copy). An upper bound; nullopt beyond counting.
std::optional<std::uint64_t> ResampleWorkBytes(int width, int height, int depth, int to_width, int to_height);

// Replaces slot n's picture by one of `width` x `height`; the slot's picture
// afterwards, nullptr (and an empty slot) when resampling failed, nullptr and
// nothing changed for an empty slot.
picture::Picture* ResampleSlot(picture::ImageStore& store, int n, int width, int height);

}  // namespace pagebits::resample
