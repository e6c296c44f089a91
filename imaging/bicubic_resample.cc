// The separable Mitchell-Netravali resample of pictures with alpha. Every
// result is fixed to the bit, so the arithmetic below keeps the exact order
// of operations: coefficients from B and C at the start of every table, one
// double accumulator per byte summed in increasing source index, rounding
// half up and clamping at the end.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "imaging/resample.h"

// A fused multiply-add rounds once where the filter rounds twice; keep every
// product and sum apart so that the bytes do not depend on the target CPU.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace pagebits::imaging {

namespace {

constexpr double kB = 1.0 / 3.0;
constexpr double kC = 1.0 / 3.0;

struct MitchellCoefficients {
  double p0, p2, p3, q0, q1, q2, q3;
};

MitchellCoefficients MakeCoefficients(double b, double c) {
  MitchellCoefficients k;
  k.p0 = (6.0 - 2.0 * b) / 6.0;
  k.p2 = (6.0 * c + (12.0 * b - 18.0)) / 6.0;
  k.p3 = ((12.0 - 9.0 * b) - 6.0 * c) / 6.0;
  k.q0 = (8.0 * b + 24.0 * c) / 6.0;
  k.q1 = (-12.0 * b - 48.0 * c) / 6.0;
  k.q2 = (6.0 * b + 30.0 * c) / 6.0;
  k.q3 = (-b - 6.0 * c) / 6.0;
  return k;
}

double Kernel(const MitchellCoefficients& k, double x) {
  const double a = std::fabs(x);
  if (a < 1.0) return (k.p3 * a + k.p2) * (a * a) + k.p0;
  if (a < 2.0) return ((k.q3 * a + k.q2) * a + k.q1) * a + k.q0;
  return 0.0;
}

std::uint8_t ToByte(double acc) {
  // Truncation toward zero of acc + 0.5; every negative sum ends at 0.
  const int value = static_cast<int>(acc + 0.5);
  return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

template <int kChannels>
void FilterRows(const Picture& source, Picture& destination, const WeightsTable& table) {
  const std::size_t count = table.size();
  for (int r = 0; r < source.height(); ++r) {
    const std::uint8_t* in = source.MemoryRow(r);
    std::uint8_t* out = destination.MemoryRow(r);
    for (std::size_t i = 0; i < count; ++i) {
      const WeightsEntry& entry = table[i];
      double acc[kChannels] = {};
      const double* w = entry.weights.data();
      const std::uint8_t* pixel = in + static_cast<std::size_t>(entry.first) * kChannels;
      for (int k = entry.first; k <= entry.last; ++k, ++w, pixel += kChannels) {
        for (int c = 0; c < kChannels; ++c) acc[c] = *w * static_cast<double>(pixel[c]) + acc[c];
      }
      for (int c = 0; c < kChannels; ++c) out[i * kChannels + c] = ToByte(acc[c]);
    }
  }
}

// Walks the source in memory order, one row after the other, and adds each
// row into the accumulators of every destination row whose entry takes it.
// Each accumulator thus receives its terms in increasing source row, exactly
// as the sum down one column would. Accumulators are held only while their
// row is open, and the columns are cut into strips when even that would be
// much memory (a strong enlargement of a wide picture).
void FilterColumns(const Picture& source, Picture& destination, const WeightsTable& table) {
  const int rows_in = source.height();
  const int rows_out = destination.height();
  const std::size_t line = static_cast<std::size_t>(source.width()) * source.bytes_per_pixel();

  std::vector<std::vector<int>> opens(static_cast<std::size_t>(rows_in));
  std::vector<std::vector<int>> closes(static_cast<std::size_t>(rows_in));
  std::vector<int> open_change(static_cast<std::size_t>(rows_in) + 1, 0);
  for (int i = 0; i < rows_out; ++i) {
    const WeightsEntry& entry = table[static_cast<std::size_t>(i)];
    if (entry.first > entry.last) {
      // No source row at all: the sum stays 0.
      std::fill_n(destination.MemoryRow(i), line, std::uint8_t{0});
      continue;
    }
    opens[static_cast<std::size_t>(entry.first)].push_back(i);
    closes[static_cast<std::size_t>(entry.last)].push_back(i);
    ++open_change[static_cast<std::size_t>(entry.first)];
    --open_change[static_cast<std::size_t>(entry.last) + 1];
  }
  std::size_t most_open = 1;
  for (int k = 0, open = 0; k < rows_in; ++k) {
    open += open_change[static_cast<std::size_t>(k)];
    most_open = std::max(most_open, static_cast<std::size_t>(open));
  }

  constexpr std::size_t kAccumulatorBudget = std::size_t{1} << 20;  // doubles
  const std::size_t pixel_bytes = static_cast<std::size_t>(source.bytes_per_pixel());
  std::size_t strip = std::max<std::size_t>(1, kAccumulatorBudget / most_open / pixel_bytes) * pixel_bytes;
  strip = std::min(strip, line);

  std::vector<double> accumulators(most_open * strip);
  std::vector<double> values(strip);
  std::vector<std::size_t> free_slots;
  std::vector<std::size_t> slot_of(static_cast<std::size_t>(rows_out), 0);
  std::vector<int> open_rows;
  free_slots.reserve(most_open);
  open_rows.reserve(most_open);

  for (std::size_t begin = 0; begin < line; begin += strip) {
    const std::size_t length = std::min(strip, line - begin);
    free_slots.clear();
    for (std::size_t s = most_open; s > 0; --s) free_slots.push_back(s - 1);
    open_rows.clear();

    for (int k = 0; k < rows_in; ++k) {
      for (int i : opens[static_cast<std::size_t>(k)]) {
        const std::size_t slot = free_slots.back();
        free_slots.pop_back();
        slot_of[static_cast<std::size_t>(i)] = slot;
        std::fill_n(accumulators.begin() + static_cast<std::ptrdiff_t>(slot * strip), length, 0.0);
        open_rows.push_back(i);
      }

      const std::uint8_t* in = source.MemoryRow(k) + begin;
      for (std::size_t x = 0; x < length; ++x) values[x] = static_cast<double>(in[x]);
      // Two open rows at a time share the loads of the source values.
      auto weight_of = [&](int i) {
        const WeightsEntry& entry = table[static_cast<std::size_t>(i)];
        return entry.weights[static_cast<std::size_t>(k - entry.first)];
      };
      auto sums_of = [&](int i) { return accumulators.data() + slot_of[static_cast<std::size_t>(i)] * strip; };
      const double* v = values.data();
      std::size_t o = 0;
      for (; o + 2 <= open_rows.size(); o += 2) {
        const double w0 = weight_of(open_rows[o]);
        const double w1 = weight_of(open_rows[o + 1]);
        double* acc0 = sums_of(open_rows[o]);
        double* acc1 = sums_of(open_rows[o + 1]);
        for (std::size_t x = 0; x < length; ++x) {
          acc0[x] = w0 * v[x] + acc0[x];
          acc1[x] = w1 * v[x] + acc1[x];
        }
      }
      if (o < open_rows.size()) {
        const double w = weight_of(open_rows[o]);
        double* acc = sums_of(open_rows[o]);
        for (std::size_t x = 0; x < length; ++x) acc[x] = w * v[x] + acc[x];
      }

      for (int i : closes[static_cast<std::size_t>(k)]) {
        const std::size_t slot = slot_of[static_cast<std::size_t>(i)];
        const double* acc = accumulators.data() + slot * strip;
        std::uint8_t* out = destination.MemoryRow(i) + begin;
        for (std::size_t x = 0; x < length; ++x) out[x] = ToByte(acc[x]);
        free_slots.push_back(slot);
        open_rows.erase(std::find(open_rows.begin(), open_rows.end(), i));
      }
    }
  }
}

bool SameKind(const Picture& a, const Picture& b) { return a.bits_per_pixel() == b.bits_per_pixel(); }

}  // namespace

double MitchellKernel(double x) { return Kernel(MakeCoefficients(kB, kC), x); }

WeightsTable BuildWeightsTable(int count, int n) {
  const MitchellCoefficients k = MakeCoefficients(kB, kC);
  const double scale = static_cast<double>(count) / static_cast<double>(n);
  double support = 2.0;
  double stretch = 1.0;
  if (scale < 1.0) {
    support = 2.0 / scale;
    stretch = scale;
  }
  const int max_taps = 2 * static_cast<int>(std::ceil(support)) + 1;
  const double offset = 0.5 / scale - 0.5;

  WeightsTable table(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    WeightsEntry& entry = table[static_cast<std::size_t>(i)];
    const double centre = static_cast<double>(i) / scale + offset;
    int first = static_cast<int>(std::max(std::floor(centre - support), 0.0));
    int last = static_cast<int>(std::min(std::ceil(centre + support), static_cast<double>(n - 1)));
    if (last - first + 1 > max_taps) {
      if (first < n) {
        ++first;
      } else {
        --last;
      }
    }
    entry.first = first;
    entry.last = last;
    if (last < first) continue;
    entry.weights.resize(static_cast<std::size_t>(last - first + 1));
    double sum = 0.0;
    for (int s = first; s <= last; ++s) {
      const double w = Kernel(k, (centre - static_cast<double>(s)) * stretch) * stretch;
      entry.weights[static_cast<std::size_t>(s - first)] = w;
      sum += w;
    }
    if (sum > 0.0 && sum != 1.0) {
      for (double& w : entry.weights) w /= sum;
    }
  }
  return table;
}

bool BicubicRowsFirst(int source_width, int source_height, int width, int height) {
  return static_cast<std::int64_t>(source_height) * width <= static_cast<std::int64_t>(source_width) * height;
}

bool BicubicHorizontalPass(const Picture& source, Picture& destination) {
  if (!SameKind(source, destination) || source.height() != destination.height()) return false;
  try {
    const WeightsTable table = BuildWeightsTable(destination.width(), source.width());
    if (source.bytes_per_pixel() == 4) {
      FilterRows<4>(source, destination, table);
    } else {
      FilterRows<3>(source, destination, table);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool BicubicVerticalPass(const Picture& source, Picture& destination) {
  if (!SameKind(source, destination) || source.width() != destination.width()) return false;
  try {
    const WeightsTable table = BuildWeightsTable(destination.height(), source.height());
    FilterColumns(source, destination, table);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool BicubicResample(const Picture& source, Picture& destination) {
  if (!SameKind(source, destination)) return false;
  const int sw = source.width();
  const int sh = source.height();
  const int dw = destination.width();
  const int dh = destination.height();
  const int depth = source.bits_per_pixel();
  if (BicubicRowsFirst(sw, sh, dw, dh)) {
    auto between = Picture::Create(dw, sh, depth);
    return between && BicubicHorizontalPass(source, *between) && BicubicVerticalPass(*between, destination);
  }
  auto between = Picture::Create(sw, dh, depth);
  return between && BicubicVerticalPass(source, *between) && BicubicHorizontalPass(*between, destination);
}

}  // namespace pagebits::imaging
