#include "resample/resample_rows.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "picture/load_status.h"
#include "platform/checked_size.h"
#include "resample/bicubic_rows.h"

namespace pagebits::resample {

// What each way of resampling does with a row and at the end. Rows come as
// source memory rows (0 is the bottom row), in the order Start was told.
class ResampleRows::Filter {
 public:
  virtual ~Filter() = default;
  virtual void Take(int memory_row, const std::uint8_t* row) = 0;
  // The destination picture; nullptr when memory ran out.
  virtual std::unique_ptr<picture::Picture> Finish() = 0;
};

namespace {

std::size_t LineBytes(int width, int channels) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
}

// Sizes in bytes, added up without overflow; nullopt beyond size_t.
std::optional<std::size_t> Bytes(std::size_t a, std::size_t b, std::size_t c = 1) {
  return platform::CheckedMul(a, b, c);
}

}  // namespace

// The exact copy at the same size: the rows go into the picture as they
// are, grey rows widened to the three bytes they stand for.
class ResampleRows::Copy final : public Filter {
 public:
  Copy(std::unique_ptr<picture::Picture> picture, bool grey) : picture_(std::move(picture)), grey_(grey) {}
  void Take(int memory_row, const std::uint8_t* row) override {
    std::uint8_t* out = picture_->MemoryRow(memory_row);
    if (grey_) {
      picture::ExpandGreyRow(row, picture_->width(), out);
    } else {
      std::memcpy(out, row, LineBytes(picture_->width(), picture_->bytes_per_pixel()));
    }
  }
  std::unique_ptr<picture::Picture> Finish() override { return std::move(picture_); }

 private:
  std::unique_ptr<picture::Picture> picture_;
  bool grey_;
};

// The area filter: integer sums, whose order does not matter, so each source
// row is added to the sums of every destination row that takes it as soon as
// it comes, and a destination row is reduced along the row once its last
// source row in the order of arrival has come. Grey rows (one channel) are
// summed and reduced as one channel, and each destination row is widened to
// three equal channels: every channel is summed and divided on its own, so
// that is the row three equal channels would give.
class ResampleRows::AreaFilter final : public Filter {
 public:
  AreaFilter(std::unique_ptr<picture::Picture> destination, int source_width, int source_height, int channels,
             bool bottom_up)
      : destination_(std::move(destination)),
        across_(BuildAxis(destination_->width(), source_width)),
        down_(BuildAxis(destination_->height(), source_height)),
        channels_(channels),
        line_(LineBytes(source_width, channels_)),
        bottom_up_(bottom_up),
        open_(static_cast<std::size_t>(destination_->height())) {
    divisor_ = static_cast<std::uint64_t>(across_.total) * down_.total;
    // The destination rows that take source row r: a run from lowest_[r] up,
    // since both ends of a destination row's taps grow with the row.
    lowest_.assign(static_cast<std::size_t>(source_height), -1);
    highest_.assign(static_cast<std::size_t>(source_height), -2);
    for (int j = 0; j < destination_->height(); ++j) {
      const auto jj = static_cast<std::size_t>(j);
      for (int r = down_.first[jj]; r < down_.first[jj] + down_.Count(jj); ++r) {
        auto rr = static_cast<std::size_t>(r);
        if (lowest_[rr] < 0) lowest_[rr] = j;
        highest_[rr] = j;
      }
    }
  }

  void Take(int memory_row, const std::uint8_t* row) override {
    const auto rr = static_cast<std::size_t>(memory_row);
    for (int j = lowest_[rr]; j <= highest_[rr]; ++j) {
      const auto jj = static_cast<std::size_t>(j);
      const int first = down_.first[jj];
      const int last = first + down_.Count(jj) - 1;
      OpenRow& open = open_[jj];
      if (open.sums.empty()) open.sums.assign(line_, 0u);
      const std::uint32_t w = down_.weights[static_cast<std::size_t>(down_.begin[jj] + memory_row - first)];
      if (w == down_.whole) {
        // Rows of the largest weight are added plainly, 16 bits at a time,
        // and weighted once (as the whole-picture filter does).
        if (open.whole.empty()) open.whole.assign(line_, std::uint16_t{0});
        if (open.pending == kRowsPerFlush) Flush(open);
        AddRow(open.whole.data(), row, line_);
        ++open.pending;
      } else {
        std::uint32_t* out = open.sums.data();
        for (std::size_t x = 0; x < line_; ++x) out[x] += w * row[x];
      }
      if (memory_row == (bottom_up_ ? last : first)) {
        Flush(open);
        std::uint8_t* out = destination_->MemoryRow(j);
        ReduceColumns(open.sums.data(), across_, divisor_, channels_, destination_->width(), out);
        if (channels_ == 1) picture::ExpandGreyRow(out, destination_->width(), out);
        open = OpenRow{};
      }
    }
  }

  std::unique_ptr<picture::Picture> Finish() override { return std::move(destination_); }

  // The most destination rows under way at once, for the memory they take.
  static int MostOpenRows(int count, int n) { return count <= n ? 2 : 2 + 2 * ((count + n - 1) / n); }

 private:
  std::unique_ptr<picture::Picture> destination_;
  AxisTaps across_;
  AxisTaps down_;
  int channels_;
  std::size_t line_;
  bool bottom_up_;
  std::uint64_t divisor_ = 1;
  std::vector<int> lowest_;
  std::vector<int> highest_;
  // The sums of one destination row while it is under way: weighted, and
  // the plain sum of the rows of the largest weight not yet weighted.
  struct OpenRow {
    std::vector<std::uint32_t> sums;
    std::vector<std::uint16_t> whole;
    int pending = 0;
  };
  void Flush(OpenRow& open) const {
    if (open.pending == 0) return;
    const std::uint32_t weight = down_.whole;
    for (std::size_t x = 0; x < line_; ++x) open.sums[x] += weight * open.whole[x];
    std::fill(open.whole.begin(), open.whole.end(), std::uint16_t{0});
    open.pending = 0;
  }

  std::vector<OpenRow> open_;  // per destination row
};

// The bicubic filter that filters along the rows first: each row is filtered
// as it comes and kept; the column pass runs on them at the end.
class ResampleRows::BicubicRowsFirst final : public Filter {
 public:
  BicubicRowsFirst(std::unique_ptr<picture::Picture> between, int destination_height, int source_width)
      : between_(std::move(between)),
        destination_height_(destination_height),
        table_(BuildWeightsTable(between_->width(), source_width)) {}

  void Take(int memory_row, const std::uint8_t* row) override {
    BicubicFilterRow(row, between_->MemoryRow(memory_row), table_, between_->bytes_per_pixel());
  }

  std::unique_ptr<picture::Picture> Finish() override {
    auto destination = picture::Picture::Create(between_->width(), destination_height_, between_->bits_per_pixel());
    if (!destination || !BicubicVerticalPass(*between_, *destination)) return nullptr;
    return destination;
  }

 private:
  std::unique_ptr<picture::Picture> between_;
  int destination_height_;
  WeightsTable table_;
};

// The bicubic filter that filters along the columns first: the sums of a
// destination row run over its source rows from the bottom up, so the last
// source rows (as many as a row's taps) are kept, and a destination row is
// summed when the last of its source rows has come; the row pass runs on the
// column-filtered picture at the end.
class ResampleRows::BicubicColumnsFirst final : public Filter {
 public:
  BicubicColumnsFirst(std::unique_ptr<picture::Picture> between, int destination_width, int source_height,
                      WeightsTable table, int kept_rows, bool bottom_up)
      : between_(std::move(between)),
        destination_width_(destination_width),
        table_(std::move(table)),
        kept_rows_(kept_rows),
        line_(LineBytes(between_->width(), between_->bytes_per_pixel())),
        kept_(line_ * static_cast<std::size_t>(kept_rows)),
        bottom_up_(bottom_up) {
    completes_.resize(static_cast<std::size_t>(source_height));
    for (std::size_t i = 0; i < table_.size(); ++i) {
      const WeightsEntry& entry = table_[i];
      if (entry.first > entry.last) continue;  // a row of no taps stays 0
      completes_[static_cast<std::size_t>(bottom_up_ ? entry.last : entry.first)].push_back(static_cast<int>(i));
    }
  }

  // The kept-rows room a table needs: its widest entry.
  static int KeptRows(const WeightsTable& table) {
    int most = 1;
    for (const WeightsEntry& entry : table) most = std::max(most, entry.last - entry.first + 1);
    return most;
  }

  void Take(int memory_row, const std::uint8_t* row) override {
    std::memcpy(Kept(memory_row), row, line_);
    for (int i : completes_[static_cast<std::size_t>(memory_row)]) {
      const WeightsEntry& entry = table_[static_cast<std::size_t>(i)];
      const int taps = entry.last - entry.first + 1;
      rows_.resize(static_cast<std::size_t>(taps));
      for (int t = 0; t < taps; ++t) rows_[static_cast<std::size_t>(t)] = Kept(entry.first + t);
      BicubicColumnRow(rows_.data(), entry.weights.data(), taps, between_->MemoryRow(i), line_, sums_.data());
    }
  }

  std::unique_ptr<picture::Picture> Finish() override {
    auto destination = picture::Picture::Create(destination_width_, between_->height(), between_->bits_per_pixel());
    if (!destination || !BicubicHorizontalPass(*between_, *destination)) return nullptr;
    return destination;
  }

 private:
  std::uint8_t* Kept(int memory_row) {
    return kept_.data() + static_cast<std::size_t>(memory_row % kept_rows_) * line_;
  }

  std::unique_ptr<picture::Picture> between_;
  int destination_width_;
  WeightsTable table_;
  int kept_rows_;
  std::size_t line_;
  std::vector<std::uint8_t> kept_;
  bool bottom_up_;
  std::vector<std::vector<int>> completes_;  // per source row: the destination rows it completes
  std::vector<const std::uint8_t*> rows_;
  std::vector<double> sums_ = std::vector<double>(line_);
};

// The copy of the transpose at the same size: pixel x of row y goes to
// column y of row x.
class ResampleRows::CopyTransposed final : public Filter {
 public:
  CopyTransposed(std::unique_ptr<picture::Picture> picture, int source_height, int channels)
      : picture_(std::move(picture)), source_height_(source_height), channels_(channels) {}
  void Take(int memory_row, const std::uint8_t* row) override {
    const auto column = static_cast<std::size_t>(source_height_ - 1 - memory_row) * 3;
    const auto step = static_cast<std::size_t>(channels_);
    for (int x = 0; x < picture_->height(); ++x, row += step) {
      std::uint8_t* out = picture_->Row(x) + column;
      out[0] = row[0];
      out[1] = row[step == 1 ? 0 : 1];
      out[2] = row[step == 1 ? 0 : 2];
    }
  }
  std::unique_ptr<picture::Picture> Finish() override { return std::move(picture_); }

 private:
  std::unique_ptr<picture::Picture> picture_;
  int source_height_;
  int channels_;
};

// The area filter of the transpose. A destination byte is the sum over its
// taps down and across of both weights times the source byte, divided once
// and rounded: integers, whose order does not matter. So each source row
// (a column of the transpose) is reduced along itself with the weights down
// into one sum a destination row, and those sums are added, weighted across,
// to the destination pixels whose taps take that column; the bytes are
// divided out at the end. What it holds: one 64-bit sum a destination byte.
class ResampleRows::AreaTransposed final : public Filter {
 public:
  AreaTransposed(std::unique_ptr<picture::Picture> destination, int source_width, int source_height, int channels)
      : destination_(std::move(destination)),
        across_(BuildAxis(destination_->width(), source_height)),
        down_(BuildAxis(destination_->height(), source_width)),
        channels_(static_cast<std::size_t>(channels)),
        source_height_(source_height),
        divisor_(static_cast<std::uint64_t>(across_.total) * down_.total),
        row_sums_(static_cast<std::size_t>(destination_->height()) * channels_),
        sums_(static_cast<std::size_t>(destination_->width()) * row_sums_.size()) {
    // The destination columns that take each source row, and their weights.
    takers_.resize(static_cast<std::size_t>(source_height));
    for (int i = 0; i < destination_->width(); ++i) {
      const auto ii = static_cast<std::size_t>(i);
      for (int t = 0; t < across_.Count(ii); ++t) {
        const std::uint32_t w = across_.weights[static_cast<std::size_t>(across_.begin[ii] + t)];
        takers_[static_cast<std::size_t>(across_.first[ii] + t)].push_back({i, w});
      }
    }
  }

  // The bytes it holds for a destination of width x height, `channels` a pixel,
  // over `source_height` rows.
  static std::optional<std::size_t> HeldBytes(int width, int height, int channels, int source_height) {
    const auto sums = Bytes(static_cast<std::size_t>(width) + 1, static_cast<std::size_t>(height),
                            static_cast<std::size_t>(channels) * sizeof(std::uint64_t));
    // At most one taker a destination column and source row (twice when growing),
    // counted at what a taker and its list take on 64-bit targets (more than on 32-bit
    // ones), so that the same budget holds everywhere.
    static_assert(sizeof(Taker) + sizeof(std::vector<Taker>) <= kTakerBytes);
    const auto takers =
        Bytes(2 * (static_cast<std::size_t>(width) + static_cast<std::size_t>(source_height)), kTakerBytes);
    return sums && takers ? platform::CheckedAdd(*sums, *takers) : std::nullopt;
  }

  void Take(int memory_row, const std::uint8_t* row) override {
    const auto y = static_cast<std::size_t>(source_height_ - 1 - memory_row);
    if (takers_[y].empty()) return;
    switch (channels_) {
      case 1: ReduceRow<1>(row); break;
      default: ReduceRow<3>(row); break;
    }
    const std::size_t line = row_sums_.size();
    for (const Taker& taker : takers_[y]) {
      std::uint64_t* out = sums_.data() + static_cast<std::size_t>(taker.column) * line;
      for (std::size_t k = 0; k < line; ++k) out[k] += taker.weight * row_sums_[k];
    }
  }

  std::unique_ptr<picture::Picture> Finish() override {
    const std::size_t line = row_sums_.size();
    for (int j = 0; j < destination_->height(); ++j) {
      std::uint8_t* out = destination_->Row(j);
      for (int i = 0; i < destination_->width(); ++i) {
        const std::uint64_t* sum = sums_.data() + static_cast<std::size_t>(i) * line +
                                   static_cast<std::size_t>(j) * channels_;
        for (std::size_t c = 0; c < 3; ++c) {
          const std::uint64_t value = sum[channels_ == 1 ? 0 : c];
          out[static_cast<std::size_t>(i) * 3 + c] = static_cast<std::uint8_t>((2 * value + divisor_) / (2 * divisor_));
        }
      }
    }
    return std::move(destination_);
  }

 private:
  struct Taker {
    int column;
    std::uint64_t weight;
  };
  static constexpr std::size_t kTakerBytes = 40;

  // One source row's sum for each destination row: the taps of the largest
  // weight (the inside of a box) added plainly and weighted once, the others
  // (its partly covered ends) weighted one by one.
  template <std::size_t kChannels>
  void ReduceRow(const std::uint8_t* row) {
    const int rows_out = destination_->height();
    for (int j = 0; j < rows_out; ++j) {
      const auto jj = static_cast<std::size_t>(j);
      const std::uint32_t* w = down_.weights.data() + down_.begin[jj];
      const std::uint8_t* in = row + static_cast<std::size_t>(down_.first[jj]) * kChannels;
      std::uint32_t plain[kChannels] = {};
      std::uint64_t weighted[kChannels] = {};
      for (int t = down_.Count(jj); t > 0; --t, ++w, in += kChannels) {
        if (*w == down_.whole) {
          for (std::size_t c = 0; c < kChannels; ++c) plain[c] += in[c];
        } else {
          for (std::size_t c = 0; c < kChannels; ++c) weighted[c] += static_cast<std::uint64_t>(*w) * in[c];
        }
      }
      std::uint64_t* sum = row_sums_.data() + jj * kChannels;
      for (std::size_t c = 0; c < kChannels; ++c) sum[c] = weighted[c] + std::uint64_t{down_.whole} * plain[c];
    }
  }

  std::unique_ptr<picture::Picture> destination_;
  AxisTaps across_;  // over the source rows
  AxisTaps down_;    // over the pixels of a source row
  std::size_t channels_;
  int source_height_;
  std::uint64_t divisor_;
  std::vector<std::uint64_t> row_sums_;  // of one source row: per destination row, per channel
  std::vector<std::uint64_t> sums_;      // per destination column, row, channel
  std::vector<std::vector<Taker>> takers_;  // per source row
};

ResampleRows::ResampleRows(int width, int height, std::uint64_t memory_budget, bool transposed)
    : width_(width), height_(height), budget_(memory_budget), transposed_(transposed) {}

bool ResampleRows::WithinBudget(std::optional<std::size_t> held, std::optional<std::size_t> result, int width,
                                int height) {
  const auto total = held && result ? platform::CheckedAdd(*held, *result) : std::nullopt;
  if (total && *total <= budget_) return true;
  return Refuse(picture::LoadProblem::kTooLarge,
                picture::PictureNeedsTooMuchMemory(width, height, total ? *total : SIZE_MAX, budget_));
}

bool ResampleRows::StartTransposed(int width, int height, int depth) {
  if (depth == 32) return Refuse(picture::LoadProblem::kOutOfMemory);
  const int channels = depth / 8;
  const bool copy = height == width_ && width == height_;
  const auto held = copy ? std::optional<std::size_t>(0) : AreaTransposed::HeldBytes(width_, height_, channels, height);
  const auto result =
      Bytes(static_cast<std::size_t>(picture::PicturePitch(width_, 24)), static_cast<std::size_t>(height_));
  if (!WithinBudget(held, result, width, height)) return false;
  try {
    auto destination = picture::NewPicture(width_, height_, 24);
    if (destination && copy) filter_ = std::make_unique<CopyTransposed>(std::move(destination), height, channels);
    if (destination && !copy) {
      filter_ = std::make_unique<AreaTransposed>(std::move(destination), width, height, channels);
    }
  } catch (const std::bad_alloc&) {
    filter_.reset();
  }
  if (!filter_) return Refuse(picture::LoadProblem::kOutOfMemory);
  return true;
}

ResampleRows::~ResampleRows() = default;

bool ResampleRows::Start(int width, int height, int depth, picture::RowOrder order) {
  filter_.reset();
  result_.reset();
  if (width_ < 1 || height_ < 1 || width_ > picture::kMaxPictureSide || height_ > picture::kMaxPictureSide) {
    return Refuse(picture::LoadProblem::kOutOfMemory);
  }
  if (transposed_) return StartTransposed(width, height, depth);
  const int channels = depth / 8;
  const bool grey = depth == 8;
  const int picture_depth = std::max(depth, 24);  // grey rows make a 24-bit picture
  const bool bottom_up = order == picture::RowOrder::kBottomUp;
  const auto picture_bytes = [&](int w, int h) {
    return Bytes(static_cast<std::size_t>(picture::PicturePitch(w, picture_depth)), static_cast<std::size_t>(h));
  };
  // The bytes held while the rows come, besides the result.
  std::optional<std::size_t> held;
  enum class Way { kCopy, kArea, kRowsFirst, kColumnsFirst } way;
  WeightsTable columns;
  int kept_rows = 0;
  if (width == width_ && height == height_) {
    way = Way::kCopy;
    held = std::size_t{0};
  } else if (depth != 32) {
    way = Way::kArea;
    // Four bytes of sums and two of plain sums for each byte of a row under way.
    held = Bytes(LineBytes(width, channels), 6, static_cast<std::size_t>(AreaFilter::MostOpenRows(height_, height)));
  } else if (resample::BicubicRowsFirst(width, height, width_, height_)) {
    way = Way::kRowsFirst;
    held = picture_bytes(width_, height);
  } else {
    way = Way::kColumnsFirst;
    try {
      columns = BuildWeightsTable(height_, height);
    } catch (const std::bad_alloc&) {
      return Refuse(picture::LoadProblem::kOutOfMemory);
    }
    kept_rows = BicubicColumnsFirst::KeptRows(columns);
    // The kept rows, and one row of sums in doubles.
    const auto kept = Bytes(LineBytes(width, channels), static_cast<std::size_t>(kept_rows) + sizeof(double));
    const auto between = picture_bytes(width, height_);
    held = kept && between ? platform::CheckedAdd(*kept, *between) : std::nullopt;
  }
  const auto result = picture_bytes(width_, height_);
  if (!WithinBudget(held, result, width, height)) return false;
  try {
    switch (way) {
      case Way::kCopy: {
        auto copy = picture::NewPicture(width, height, picture_depth);
        if (copy) filter_ = std::make_unique<Copy>(std::move(copy), grey);
        break;
      }
      case Way::kArea: {
        auto destination = picture::NewPicture(width_, height_, picture_depth);
        if (destination) {
          filter_ = std::make_unique<AreaFilter>(std::move(destination), width, height, channels, bottom_up);
        }
        break;
      }
      case Way::kRowsFirst: {
        auto between = picture::Picture::Create(width_, height, depth);
        if (between) filter_ = std::make_unique<BicubicRowsFirst>(std::move(between), height_, width);
        break;
      }
      case Way::kColumnsFirst: {
        auto between = picture::Picture::Create(width, height_, depth);
        if (between) {
          filter_ = std::make_unique<BicubicColumnsFirst>(std::move(between), width_, height, std::move(columns),
                                                          kept_rows, bottom_up);
        }
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    filter_.reset();
  }
  if (!filter_) return Refuse(picture::LoadProblem::kOutOfMemory);
  return true;
}

void ResampleRows::Take(int y, const std::uint8_t* row) { filter_->Take(height() - 1 - y, row); }

void ResampleRows::Finish() {
  try {
    result_ = filter_->Finish();
  } catch (const std::bad_alloc&) {
    result_.reset();
  }
  filter_.reset();
}

}  // namespace pagebits::resample
