// The stretch of pictures without alpha: an exact area average (box filter)
// on every axis that shrinks and a bilinear blend on every axis that grows,
// in integers only.
//
// Along one axis of n source pixels and `count` destination pixels:
// - shrinking (count <= n): with g = gcd(count, n), source pixel i covers
//   [i*count/g, (i+1)*count/g) and destination pixel j covers
//   [j*n/g, (j+1)*n/g); a source pixel weighs its overlap with j, and the
//   weights of j add up to n/g;
// - growing: the centre of j lies at (2j+1)*n - count in units of 1/(2*count)
//   of a source pixel, clamped to the first and last pixel centre; the two
//   nearest source pixels share the weight 2*count by their distance.
// A destination byte is the weighted sum of its source bytes divided by the
// product of the two axes' weight sums, rounded half up. Both mappings are
// mirror-symmetric, so walking the rows in memory order (bottom-up) gives
// the same picture as walking them from the top.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <numeric>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "resample/area_axis.h"
#include "resample/resample.h"

namespace pagebits::resample {

AxisTaps BuildAxis(int count, int n) {
  AxisTaps axis;
  const auto slots = static_cast<std::size_t>(count);
  axis.first.resize(slots);
  axis.begin.resize(slots + 1);
  axis.weights.reserve(slots + static_cast<std::size_t>(n));
  if (count <= n) {
    const int g = std::gcd(count, n);
    const std::int64_t unit = count / g;  // one source pixel
    const std::int64_t span = n / g;      // one destination pixel
    axis.total = static_cast<std::uint32_t>(span);
    axis.whole = static_cast<std::uint32_t>(unit);
    for (std::size_t j = 0; j < slots; ++j) {
      const std::int64_t lo = static_cast<std::int64_t>(j) * span;
      const std::int64_t hi = lo + span;
      const auto first = static_cast<int>(lo / unit);
      const auto last = static_cast<int>((hi - 1) / unit);
      axis.first[j] = first;
      axis.begin[j] = static_cast<int>(axis.weights.size());
      for (int i = first; i <= last; ++i) {
        const std::int64_t overlap = std::min(hi, (i + 1) * unit) - std::max(lo, i * unit);
        axis.weights.push_back(static_cast<std::uint32_t>(overlap));
      }
    }
  } else {
    const std::int64_t total = 2 * static_cast<std::int64_t>(count);
    const std::int64_t limit = static_cast<std::int64_t>(n - 1) * total;
    axis.total = static_cast<std::uint32_t>(total);
    axis.whole = axis.total;
    for (std::size_t j = 0; j < slots; ++j) {
      const std::int64_t centre =
          std::clamp<std::int64_t>((2 * static_cast<std::int64_t>(j) + 1) * n - count, 0, limit);
      const auto first = static_cast<int>(centre / total);
      const std::int64_t part = centre % total;
      axis.first[j] = first;
      axis.begin[j] = static_cast<int>(axis.weights.size());
      axis.weights.push_back(static_cast<std::uint32_t>(total - part));
      if (part != 0) axis.weights.push_back(static_cast<std::uint32_t>(part));
    }
  }
  axis.begin[slots] = static_cast<int>(axis.weights.size());
  return axis;
}




// sums[x] += row[x]: the bulk of the work, one add per source byte.
void AddRow(std::uint16_t* sums, const std::uint8_t* row, std::size_t length) {
  std::size_t x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; x + 16 <= length; x += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    auto* out = reinterpret_cast<__m128i*>(sums + x);
    const __m128i low = _mm_add_epi16(_mm_loadu_si128(out), _mm_unpacklo_epi8(bytes, zero));
    const __m128i high = _mm_add_epi16(_mm_loadu_si128(out + 1), _mm_unpackhi_epi8(bytes, zero));
    _mm_storeu_si128(out, low);
    _mm_storeu_si128(out + 1, high);
  }
#endif
  for (; x < length; ++x) sums[x] = static_cast<std::uint16_t>(sums[x] + row[x]);
}

template <int kChannels>
void ReduceColumns(const std::uint32_t* column, const AxisTaps& across, std::uint64_t divisor, int columns_out,
                   std::uint8_t* out) {
  for (int i = 0; i < columns_out; ++i) {
    const auto ii = static_cast<std::size_t>(i);
    const std::uint32_t* w = across.weights.data() + across.begin[ii];
    const std::uint32_t* in = column + static_cast<std::size_t>(across.first[ii]) * kChannels;
    std::uint64_t sum[kChannels] = {};
    for (int t = across.Count(ii); t > 0; --t, ++w, in += kChannels) {
      for (int c = 0; c < kChannels; ++c) sum[c] += static_cast<std::uint64_t>(*w) * in[c];
    }
    for (int c = 0; c < kChannels; ++c) {
      out[ii * kChannels + c] = static_cast<std::uint8_t>((2 * sum[c] + divisor) / (2 * divisor));
    }
  }
}

void ReduceColumns(const std::uint32_t* column, const AxisTaps& across, std::uint64_t divisor, int channels,
                   int columns_out, std::uint8_t* out) {
  if (channels == 4) {
    ReduceColumns<4>(column, across, divisor, columns_out, out);
  } else if (channels == 1) {
    ReduceColumns<1>(column, across, divisor, columns_out, out);
  } else {
    ReduceColumns<3>(column, across, divisor, columns_out, out);
  }
}

namespace {

template <int kChannels>
void Stretch(const picture::Picture& source, picture::Picture& destination, const AxisTaps& across,
             const AxisTaps& down) {
  const std::size_t line = static_cast<std::size_t>(source.width()) * kChannels;
  std::vector<std::uint16_t> whole_rows(line);  // sum of the rows of weight `down.whole`, recent part
  std::vector<std::uint32_t> whole_sum(line);   // the same, earlier parts
  std::vector<std::uint32_t> column(line);      // the weighted column sums of one destination row
  const std::uint64_t divisor = static_cast<std::uint64_t>(across.total) * down.total;
  const int columns_out = destination.width();

  for (int j = 0; j < destination.height(); ++j) {
    const auto jj = static_cast<std::size_t>(j);
    const int first = down.first[jj];
    const int taps = down.Count(jj);
    const std::uint32_t* weight = down.weights.data() + down.begin[jj];

    // Rows of the largest weight are added plainly and scaled once; the
    // (at most two) rows that only partly belong are weighted as they come.
    std::fill(column.begin(), column.end(), 0u);
    std::fill(whole_rows.begin(), whole_rows.end(), std::uint16_t{0});
    bool flushed = false;
    int pending = 0;
    for (int t = 0; t < taps; ++t) {
      const std::uint8_t* row = source.MemoryRow(first + t);
      const std::uint32_t w = weight[t];
      if (w == down.whole) {
        if (pending == kRowsPerFlush) {
          if (!flushed) std::fill(whole_sum.begin(), whole_sum.end(), 0u);
          for (std::size_t x = 0; x < line; ++x) whole_sum[x] += whole_rows[x];
          std::fill(whole_rows.begin(), whole_rows.end(), std::uint16_t{0});
          flushed = true;
          pending = 0;
        }
        AddRow(whole_rows.data(), row, line);
        ++pending;
      } else {
        for (std::size_t x = 0; x < line; ++x) column[x] += w * row[x];
      }
    }
    if (pending > 0 || flushed) {
      for (std::size_t x = 0; x < line; ++x) {
        const std::uint32_t whole = whole_rows[x] + (flushed ? whole_sum[x] : 0u);
        column[x] += whole * down.whole;
      }
    }

    ReduceColumns<kChannels>(column.data(), across, divisor, columns_out, destination.MemoryRow(j));
  }
}

}  // namespace

bool AreaResample(const picture::Picture& source, picture::Picture& destination) {
  if (source.bits_per_pixel() != destination.bits_per_pixel()) return false;
  try {
    const AxisTaps across = BuildAxis(destination.width(), source.width());
    const AxisTaps down = BuildAxis(destination.height(), source.height());
    if (source.bytes_per_pixel() == 4) {
      Stretch<4>(source, destination, across, down);
    } else {
      Stretch<3>(source, destination, across, down);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace pagebits::resample
