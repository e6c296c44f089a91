// The separable Mitchell-Netravali resample of pictures with alpha. Every
// result is fixed to the bit, so the arithmetic below keeps the exact order
// of operations: coefficients from B and C at the start of every table, one
// double accumulator per byte summed in increasing source index, rounding
// half up and clamping at the end.
//
// Speed comes from the order in which the sums are visited, never from
// changing them. Each product w * byte is one double multiplication and each
// sum one double addition, whatever instructions carry them out: a lane of a
// vector multiply or add rounds exactly as the scalar operation does, so the
// AVX2 path (four doubles an instruction, chosen at run time when the CPU has
// it) gives the bytes of the portable one. Fused multiply-adds would not, and
// are kept out below.
//
// The column pass walks the source rows once, in groups of kGroupRows rows
// converted to doubles, and adds each group into the sums of every
// destination row that takes it, all the group's terms of one sum in one go;
// the columns are cut into strips narrow enough for the sums and the
// converted rows to stay in the first-level cache, and the strip of the next
// group is fetched ahead. The AVX2 row pass filters four rows at a time with
// the same weights.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "resample/bicubic_paths.h"
#include "resample/bicubic_rows.h"
#include "resample/resample.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PAGEBITS_BICUBIC_AVX2 1
// Only AVX2: the fused multiply-add instructions (a separate extension) stay off.
#define PAGEBITS_TARGET_AVX2 __attribute__((target("avx2")))
#endif

// A fused multiply-add rounds once where the filter rounds twice; keep every
// product and sum apart so that the bytes do not depend on the target CPU.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

// The loops over the terms of a step and the rows of a block have a length
// fixed at compile time; unrolled, their weights and sums stay in registers
// at every optimisation level.
#if defined(__clang__) || defined(__GNUC__)
#define PAGEBITS_UNROLL _Pragma("GCC unroll 8")
#else
#define PAGEBITS_UNROLL
#endif

namespace pagebits::resample {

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

inline std::uint8_t ToByte(double acc) {
  // Truncation toward zero of acc + 0.5; every negative sum ends at 0.
  const int value = static_cast<int>(acc + 0.5);
  return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// --- The column pass: plan ---------------------------------------------------

constexpr int kGroupRows = 8;

// One destination row's share of one group of source rows: the terms of the
// group's rows from..from + terms - 1, added to the row's sums in order.
struct ColumnStep {
  int row;                // destination memory row
  int slot;               // its sums between groups; -1 when they open and close here
  int from;               // first source row taken, counted from the group's first
  int terms;              // 1..kGroupRows
  const double* weights;  // `terms` of them
  bool opens;             // the row's first term: its sums start at 0
  bool closes;            // the row's last term: its bytes are written
};

struct ColumnGroup {
  int first_row;       // source memory row
  int rows;            // 1..kGroupRows
  std::size_t begin;   // its steps in ColumnPlan::steps
  std::size_t end;
};

struct ColumnPlan {
  std::vector<ColumnGroup> groups;
  std::vector<ColumnStep> steps;
  std::vector<int> empty_rows;  // destination rows without a source row: all 0
  std::size_t slots = 0;        // sums kept from one group to the next, at most at once
};

// Every destination row takes the source rows of its entry in increasing
// order, a group at a time; the sums of a row that spans groups are kept in
// a slot, which is free again once the row is written.
ColumnPlan PlanColumns(const WeightsTable& table, int rows_in) {
  ColumnPlan plan;
  std::vector<std::vector<int>> opens(static_cast<std::size_t>(rows_in));
  for (std::size_t i = 0; i < table.size(); ++i) {
    const WeightsEntry& entry = table[i];
    if (entry.first > entry.last) {
      plan.empty_rows.push_back(static_cast<int>(i));
    } else {
      opens[static_cast<std::size_t>(entry.first)].push_back(static_cast<int>(i));
    }
  }
  std::vector<int> open_rows;      // rows whose sums are under way
  std::vector<int> slot_of(table.size(), -1);
  std::vector<int> free_slots;
  for (int first = 0; first < rows_in; first += kGroupRows) {
    const int rows = std::min(kGroupRows, rows_in - first);
    const int last = first + rows - 1;
    for (int k = first; k <= last; ++k) {
      for (int i : opens[static_cast<std::size_t>(k)]) open_rows.push_back(i);
    }
    ColumnGroup group{first, rows, plan.steps.size(), 0};
    std::size_t kept = 0;
    for (int i : open_rows) {
      const WeightsEntry& entry = table[static_cast<std::size_t>(i)];
      const int from = std::max(entry.first, first);
      const int to = std::min(entry.last, last);
      ColumnStep step{i, -1, from - first, to - from + 1,
                      entry.weights.data() + (from - entry.first), entry.first >= first, entry.last <= last};
      int& slot = slot_of[static_cast<std::size_t>(i)];
      if (step.opens && !step.closes) {
        // Steps run in their order, so a slot freed by an earlier step of
        // this group is already written out when this one starts.
        if (free_slots.empty()) {
          slot = static_cast<int>(plan.slots++);
        } else {
          slot = free_slots.back();
          free_slots.pop_back();
        }
      }
      step.slot = slot;
      if (step.closes) {
        if (slot >= 0) free_slots.push_back(slot);
        slot = -1;
      } else {
        open_rows[kept++] = i;
      }
      plan.steps.push_back(step);
    }
    open_rows.resize(kept);
    group.end = plan.steps.size();
    plan.groups.push_back(group);
  }
  return plan;
}

// --- Kernels -----------------------------------------------------------------

// One step over n columns: values[t] is the group's source row from + t,
// converted to doubles; sums holds the row's running sums.
using StepFunction = void (*)(const double* const* values, const double* weights, double* sums,
                              std::uint8_t* out, std::size_t n);
using StepTable = std::array<std::array<StepFunction, 4>, kGroupRows>;

template <class Kernels, int kTerms>
constexpr std::array<StepFunction, 4> StepsOf() {
  return {&Kernels::template Step<kTerms, false, false>, &Kernels::template Step<kTerms, false, true>,
          &Kernels::template Step<kTerms, true, false>, &Kernels::template Step<kTerms, true, true>};
}

template <class Kernels, std::size_t... kIndex>
constexpr StepTable MakeStepTable(std::index_sequence<kIndex...>) {
  return {StepsOf<Kernels, static_cast<int>(kIndex) + 1>()...};
}

// What a path provides.
struct PathKernels {
  void (*convert)(const std::uint8_t* in, double* out, std::size_t n);
  StepTable steps;
  // The row pass of 4-byte pixels; the portable one serves 3-byte pixels.
  void (*rows4)(const picture::Picture& source, picture::Picture& destination, const WeightsTable& table);
};

#if defined(__GNUC__) || defined(__clang__)
// Two doubles side by side (SSE2 on x86-64, NEON on ARM64, plain code
// elsewhere); each lane rounds as a lone double does.
#define PAGEBITS_DOUBLE_PAIRS 1
typedef double DoublePair __attribute__((vector_size(16)));
inline DoublePair LoadPair(const double* p) {
  DoublePair pair;
  std::memcpy(&pair, p, sizeof pair);
  return pair;
}
inline void StorePair(double* p, DoublePair pair) { std::memcpy(p, &pair, sizeof pair); }
#endif

// Plain C++, for every CPU.
struct Portable {
  static void Convert(const std::uint8_t* in, double* out, std::size_t n) {
    for (std::size_t x = 0; x < n; ++x) out[x] = static_cast<double>(in[x]);
  }

  template <int kTerms, bool kOpens, bool kCloses>
  static void Step(const double* const* values, const double* weights, double* sums, std::uint8_t* out,
                   std::size_t n) {
    double w[kTerms];
    const double* v[kTerms];  // held here: the stores below could alias `values`
    PAGEBITS_UNROLL
    for (int t = 0; t < kTerms; ++t) {
      w[t] = weights[t];
      v[t] = values[t];
    }
    std::size_t x = 0;
#if defined(PAGEBITS_DOUBLE_PAIRS)
    // Four columns at a time, in two pairs: independent sums side by side.
    DoublePair wp[kTerms];
    PAGEBITS_UNROLL
    for (int t = 0; t < kTerms; ++t) wp[t] = DoublePair{w[t], w[t]};
    for (; x + 4 <= n; x += 4) {
      DoublePair low = kOpens ? DoublePair{0.0, 0.0} : LoadPair(sums + x);
      DoublePair high = kOpens ? DoublePair{0.0, 0.0} : LoadPair(sums + x + 2);
      PAGEBITS_UNROLL
      for (int t = 0; t < kTerms; ++t) {
        low = wp[t] * LoadPair(v[t] + x) + low;
        high = wp[t] * LoadPair(v[t] + x + 2) + high;
      }
      if (kCloses) {
        out[x] = ToByte(low[0]);
        out[x + 1] = ToByte(low[1]);
        out[x + 2] = ToByte(high[0]);
        out[x + 3] = ToByte(high[1]);
      } else {
        StorePair(sums + x, low);
        StorePair(sums + x + 2, high);
      }
    }
#endif
    for (; x < n; ++x) {
      double acc = kOpens ? 0.0 : sums[x];
      PAGEBITS_UNROLL
      for (int t = 0; t < kTerms; ++t) acc = w[t] * v[t][x] + acc;
      if (kCloses) {
        out[x] = ToByte(acc);
      } else {
        sums[x] = acc;
      }
    }
  }

  template <int kChannels>
  static void Row(const std::uint8_t* in, std::uint8_t* out, const WeightsTable& table) {
    const std::size_t count = table.size();
    for (std::size_t i = 0; i < count; ++i) {
      const WeightsEntry& entry = table[i];
      double acc[kChannels] = {};
      const double* w = entry.weights.data();
      const std::uint8_t* pixel = in + static_cast<std::size_t>(entry.first) * kChannels;
      for (int k = entry.first; k <= entry.last; ++k, ++w, pixel += kChannels) {
        PAGEBITS_UNROLL
        for (int c = 0; c < kChannels; ++c) acc[c] = *w * static_cast<double>(pixel[c]) + acc[c];
      }
      PAGEBITS_UNROLL
      for (int c = 0; c < kChannels; ++c) out[i * kChannels + c] = ToByte(acc[c]);
    }
  }

  template <int kChannels>
  static void Rows(const picture::Picture& source, picture::Picture& destination, const WeightsTable& table) {
    for (int r = 0; r < source.height(); ++r) Row<kChannels>(source.MemoryRow(r), destination.MemoryRow(r), table);
  }
};

const PathKernels kPortableKernels = {Portable::Convert,
                                      MakeStepTable<Portable>(std::make_index_sequence<kGroupRows>()),
                                      Portable::Rows<4>};

#if defined(PAGEBITS_BICUBIC_AVX2)

// The same operations, four doubles at a time. Only functions with the
// target attribute may use the intrinsics, so no lambdas here.
struct Avx2 {
  PAGEBITS_TARGET_AVX2 static __m256d FourBytes(const std::uint8_t* p) {
    std::int32_t word;
    std::memcpy(&word, p, sizeof word);
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(word)));
  }

  // acc + 0.5 truncated and clamped to 0..255, as ToByte: the two packs
  // saturate to -32768..32767 and then to 0..255.
  PAGEBITS_TARGET_AVX2 static __m128i Rounded(__m256d acc) {
    return _mm256_cvttpd_epi32(_mm256_add_pd(acc, _mm256_set1_pd(0.5)));
  }
  PAGEBITS_TARGET_AVX2 static void StoreEightBytes(__m256d low, __m256d high, std::uint8_t* out) {
    const __m128i words = _mm_packs_epi32(Rounded(low), Rounded(high));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
  }
  PAGEBITS_TARGET_AVX2 static void StoreFourBytes(__m256d acc, std::uint8_t* out) {
    const __m128i words = _mm_packs_epi32(Rounded(acc), Rounded(acc));
    const auto bytes = static_cast<std::int32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    std::memcpy(out, &bytes, sizeof bytes);
  }

  // sums[x] = w * row[x] + sums[x], four at a time.
  PAGEBITS_TARGET_AVX2 static void AddTerm(const std::uint8_t* row, double w, double* sums, std::size_t n) {
    const __m256d weight = _mm256_set1_pd(w);
    std::size_t x = 0;
    for (; x + 4 <= n; x += 4) {
      _mm256_storeu_pd(sums + x, _mm256_add_pd(_mm256_mul_pd(weight, FourBytes(row + x)), _mm256_loadu_pd(sums + x)));
    }
    for (; x < n; ++x) sums[x] = w * static_cast<double>(row[x]) + sums[x];
  }
  PAGEBITS_TARGET_AVX2 static void Round(const double* sums, std::uint8_t* out, std::size_t n) {
    std::size_t x = 0;
    for (; x + 4 <= n; x += 4) StoreFourBytes(_mm256_loadu_pd(sums + x), out + x);
    for (; x < n; ++x) out[x] = ToByte(sums[x]);
  }

  PAGEBITS_TARGET_AVX2 static void Convert(const std::uint8_t* in, double* out, std::size_t n) {
    std::size_t x = 0;
    for (; x + 4 <= n; x += 4) _mm256_storeu_pd(out + x, FourBytes(in + x));
    for (; x < n; ++x) out[x] = static_cast<double>(in[x]);
  }

  template <int kTerms, bool kOpens, bool kCloses>
  PAGEBITS_TARGET_AVX2 static void Step(const double* const* values, const double* weights, double* sums,
                                        std::uint8_t* out, std::size_t n) {
    __m256d w[kTerms];
    const double* v[kTerms];  // held here: the stores below could alias `values`
    PAGEBITS_UNROLL
    for (int t = 0; t < kTerms; ++t) {
      w[t] = _mm256_set1_pd(weights[t]);
      v[t] = values[t];
    }
    std::size_t x = 0;
    for (; x + 8 <= n; x += 8) {
      __m256d low = kOpens ? _mm256_setzero_pd() : _mm256_loadu_pd(sums + x);
      __m256d high = kOpens ? _mm256_setzero_pd() : _mm256_loadu_pd(sums + x + 4);
      PAGEBITS_UNROLL
      for (int t = 0; t < kTerms; ++t) {
        low = _mm256_add_pd(_mm256_mul_pd(w[t], _mm256_loadu_pd(v[t] + x)), low);
        high = _mm256_add_pd(_mm256_mul_pd(w[t], _mm256_loadu_pd(v[t] + x + 4)), high);
      }
      if (kCloses) {
        StoreEightBytes(low, high, out + x);
      } else {
        _mm256_storeu_pd(sums + x, low);
        _mm256_storeu_pd(sums + x + 4, high);
      }
    }
    for (; x < n; ++x) {
      double acc = kOpens ? 0.0 : sums[x];
      PAGEBITS_UNROLL
      for (int t = 0; t < kTerms; ++t) acc = weights[t] * v[t][x] + acc;
      if (kCloses) {
        out[x] = ToByte(acc);
      } else {
        sums[x] = acc;
      }
    }
  }

  // kRows rows of 4-byte pixels through the same table, side by side.
  template <int kRows>
  PAGEBITS_TARGET_AVX2 static void RowBlock(const std::uint8_t* const* in, std::uint8_t* const* out,
                                            const WeightsTable& table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
      const WeightsEntry& entry = table[i];
      __m256d acc[kRows];
      PAGEBITS_UNROLL
      for (int j = 0; j < kRows; ++j) acc[j] = _mm256_setzero_pd();
      const double* w = entry.weights.data();
      const std::size_t offset = static_cast<std::size_t>(entry.first) * 4;
      const int taps = entry.last - entry.first + 1;
      for (int k = 0; k < taps; ++k) {
        const __m256d weight = _mm256_set1_pd(w[k]);
        const std::size_t at = offset + static_cast<std::size_t>(k) * 4;
        PAGEBITS_UNROLL
        for (int j = 0; j < kRows; ++j) acc[j] = _mm256_add_pd(_mm256_mul_pd(weight, FourBytes(in[j] + at)), acc[j]);
      }
      PAGEBITS_UNROLL
      for (int j = 0; j < kRows; ++j) StoreFourBytes(acc[j], out[j] + i * 4);
    }
  }

  PAGEBITS_TARGET_AVX2 static void Rows4(const picture::Picture& source, picture::Picture& destination,
                                         const WeightsTable& table) {
    constexpr int kBlock = 4;
    const int height = source.height();
    int r = 0;
    for (; r + kBlock <= height; r += kBlock) {
      const std::uint8_t* in[kBlock];
      std::uint8_t* out[kBlock];
      PAGEBITS_UNROLL
      for (int j = 0; j < kBlock; ++j) {
        in[j] = source.MemoryRow(r + j);
        out[j] = destination.MemoryRow(r + j);
      }
      RowBlock<kBlock>(in, out, table);
    }
    for (; r < height; ++r) {
      const std::uint8_t* in = source.MemoryRow(r);
      std::uint8_t* out = destination.MemoryRow(r);
      RowBlock<1>(&in, &out, table);
    }
  }
};

const PathKernels kAvx2Kernels = {Avx2::Convert, MakeStepTable<Avx2>(std::make_index_sequence<kGroupRows>()),
                                  Avx2::Rows4};

bool CpuHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}

#else

bool CpuHasAvx2() { return false; }

#endif

BicubicPath BestPath() { return CpuHasAvx2() ? BicubicPath::kAvx2 : BicubicPath::kPortable; }

BicubicPath& CurrentPath() {
  static BicubicPath path = BestPath();
  return path;
}

const PathKernels& CurrentKernels() {
#if defined(PAGEBITS_BICUBIC_AVX2)
  if (CurrentPath() == BicubicPath::kAvx2) return kAvx2Kernels;
#endif
  return kPortableKernels;
}

// --- The passes --------------------------------------------------------------

void FilterRows(const picture::Picture& source, picture::Picture& destination, const WeightsTable& table) {
  if (source.bytes_per_pixel() == 4) {
    CurrentKernels().rows4(source, destination, table);
  } else {
    Portable::Rows<3>(source, destination, table);
  }
}

// Room for the converted rows and the sums of one strip, in doubles: well
// inside a 32 KiB first-level cache.
constexpr std::size_t kStripDoubles = 3072;
// Strips narrower than this cost more in bookkeeping than they save...
constexpr std::size_t kNarrowestStrip = 256;
// ...unless the sums of that many columns would take more than this (a
// strong enlargement keeps many rows open at once).
constexpr std::size_t kSumsBudget = std::size_t{1} << 20;
constexpr std::size_t kCacheLine = 64;

inline void Prefetch(const std::uint8_t* at) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(at);
#else
  (void)at;
#endif
}

// The strip of a group's rows, asked for while the group before it is
// filtered: a short piece of each row, which the hardware would not guess.
void PrefetchStrip(const picture::Picture& source, const ColumnGroup& group, std::size_t begin, std::size_t length) {
  for (int r = 0; r < group.rows; ++r) {
    const std::uint8_t* row = source.MemoryRow(group.first_row + r) + begin;
    for (std::size_t at = 0; at < length; at += kCacheLine) Prefetch(row + at);
    Prefetch(row + length - 1);
  }
}

void FilterColumns(const picture::Picture& source, picture::Picture& destination, const WeightsTable& table) {
  const PathKernels& kernels = CurrentKernels();
  const ColumnPlan plan = PlanColumns(table, source.height());
  const std::size_t line = static_cast<std::size_t>(source.width()) * source.bytes_per_pixel();
  for (int i : plan.empty_rows) std::fill_n(destination.MemoryRow(i), line, std::uint8_t{0});
  const std::size_t group_count = plan.groups.size();

  const std::size_t slots = std::max<std::size_t>(plan.slots, 1);
  std::size_t strip = kStripDoubles / (kGroupRows + slots);
  strip = std::max(strip, std::min(kNarrowestStrip, kSumsBudget / slots));
  strip = std::max<std::size_t>(strip / 8 * 8, 8);
  strip = std::min(strip, (line + 7) / 8 * 8);

  std::vector<double> sums(plan.slots * strip);
  std::vector<double> values(static_cast<std::size_t>(kGroupRows) * strip);
  for (std::size_t begin = 0; begin < line; begin += strip) {
    const std::size_t length = std::min(strip, line - begin);
    for (std::size_t g = 0; g < group_count; ++g) {
      const ColumnGroup& group = plan.groups[g];
      if (g + 1 < group_count) {
        PrefetchStrip(source, plan.groups[g + 1], begin, length);
      } else if (begin + strip < line) {
        PrefetchStrip(source, plan.groups[0], begin + strip, std::min(strip, line - begin - strip));
      }
      const double* rows[kGroupRows];
      for (int r = 0; r < group.rows; ++r) {
        double* converted = values.data() + static_cast<std::size_t>(r) * strip;
        kernels.convert(source.MemoryRow(group.first_row + r) + begin, converted, length);
        rows[r] = converted;
      }
      for (std::size_t s = group.begin; s < group.end; ++s) {
        const ColumnStep& step = plan.steps[s];
        const StepFunction run = kernels.steps[static_cast<std::size_t>(step.terms - 1)]
                                              [(step.opens ? 2u : 0u) + (step.closes ? 1u : 0u)];
        double* row_sums = step.slot >= 0 ? sums.data() + static_cast<std::size_t>(step.slot) * strip : nullptr;
        run(rows + step.from, step.weights, row_sums, destination.MemoryRow(step.row) + begin, length);
      }
    }
  }
}

bool SameKind(const picture::Picture& a, const picture::Picture& b) { return a.bits_per_pixel() == b.bits_per_pixel(); }

}  // namespace

void BicubicFilterRow(const std::uint8_t* in, std::uint8_t* out, const WeightsTable& table, int channels) {
  if (channels != 4) {
    Portable::Row<3>(in, out, table);
    return;
  }
#if defined(PAGEBITS_BICUBIC_AVX2)
  if (CurrentPath() == BicubicPath::kAvx2) {
    Avx2::RowBlock<1>(&in, &out, table);
    return;
  }
#endif
  Portable::Row<4>(in, out, table);
}

void BicubicColumnRow(const std::uint8_t* const* rows, const double* weights, int taps, std::uint8_t* out,
                      std::size_t length, double* sums) {
  // The terms one row at a time: each sum still takes them in the order t = 0, 1, ...
  std::fill_n(sums, length, 0.0);
#if defined(PAGEBITS_BICUBIC_AVX2)
  if (CurrentPath() == BicubicPath::kAvx2) {
    for (int t = 0; t < taps; ++t) Avx2::AddTerm(rows[t], weights[t], sums, length);
    Avx2::Round(sums, out, length);
    return;
  }
#endif
  for (int t = 0; t < taps; ++t) {
    const double w = weights[t];
    const std::uint8_t* row = rows[t];
    for (std::size_t x = 0; x < length; ++x) sums[x] = w * static_cast<double>(row[x]) + sums[x];
  }
  for (std::size_t x = 0; x < length; ++x) out[x] = ToByte(sums[x]);
}

bool BicubicPathAvailable(BicubicPath path) {
  switch (path) {
    case BicubicPath::kPortable: return true;
    case BicubicPath::kAvx2: return CpuHasAvx2();
  }
  return false;
}

BicubicPath ActiveBicubicPath() { return CurrentPath(); }

bool SetBicubicPath(BicubicPath path) {
  if (!BicubicPathAvailable(path)) return false;
  CurrentPath() = path;
  return true;
}

const char* BicubicPathName(BicubicPath path) {
  switch (path) {
    case BicubicPath::kPortable: return "portable";
    case BicubicPath::kAvx2: return "avx2";
  }
  return "unknown";
}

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

bool BicubicHorizontalPass(const picture::Picture& source, picture::Picture& destination) {
  if (!SameKind(source, destination) || source.height() != destination.height()) return false;
  try {
    const WeightsTable table = BuildWeightsTable(destination.width(), source.width());
    FilterRows(source, destination, table);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool BicubicVerticalPass(const picture::Picture& source, picture::Picture& destination) {
  if (!SameKind(source, destination) || source.width() != destination.width()) return false;
  try {
    const WeightsTable table = BuildWeightsTable(destination.height(), source.height());
    FilterColumns(source, destination, table);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool BicubicResample(const picture::Picture& source, picture::Picture& destination) {
  if (!SameKind(source, destination)) return false;
  const int sw = source.width();
  const int sh = source.height();
  const int dw = destination.width();
  const int dh = destination.height();
  const int depth = source.bits_per_pixel();
  if (BicubicRowsFirst(sw, sh, dw, dh)) {
    auto between = picture::Picture::Create(dw, sh, depth);
    return between && BicubicHorizontalPass(source, *between) && BicubicVerticalPass(*between, destination);
  }
  auto between = picture::Picture::Create(sw, dh, depth);
  return between && BicubicVerticalPass(source, *between) && BicubicHorizontalPass(*between, destination);
}

}  // namespace pagebits::resample
