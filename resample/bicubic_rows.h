// The bicubic filter on one row at a time, for the resample that takes rows
// as they come; the same operations in the same order as the passes of
// BicubicResample, so the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "resample/resample.h"

namespace pagebits::resample {

// One row of `channels` bytes a pixel along the row, as BicubicHorizontalPass
// filters each row (through the active path).
void BicubicFilterRow(const std::uint8_t* in, std::uint8_t* out, const WeightsTable& table, int channels);

// One destination row of the column pass: `length` bytes, each the sum over
// t = 0..taps-1, in that order, of weights[t] times byte x of rows[t];
// `sums` is room for `length` doubles.
void BicubicColumnRow(const std::uint8_t* const* rows, const double* weights, int taps, std::uint8_t* out,
                      std::size_t length, double* sums);

}  // namespace pagebits::resample
