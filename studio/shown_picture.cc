#include "studio/shown_picture.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/checked_size.h"
#include "readers/decoder_registry.h"
#include "readers/picture_loader.h"
#include "resample/resample_rows.h"
#include "steps/fit.h"

namespace pagebits::studio {

namespace {

bool FitsShown(int width, int height) { return width <= kMaxShownSide && height <= kMaxShownSide; }

// Rows in, the picture reduced to fit the pane out (at its own size when it
// fits already): the resample that takes rows as they come, to the size
// known once the rows begin.
class ReducedRows final : public readers::LoadRowSink {
 public:
  explicit ReducedRows(std::uint64_t memory_budget) : budget_(memory_budget) {}

  void SetOrientationTag(int /*tag*/) override {}
  bool Begin(int width, int height, int depth, picture::RowOrder order) override {
    source_ = {width, height, std::max(depth, 24)};
    int shown_width = width;
    int shown_height = height;
    if (!FitsShown(width, height)) {
      const steps::FitGeometry g = steps::ComputeFit(width, height, kMaxShownSide, kMaxShownSide, steps::Fit::kContain);
      shown_width = g.scaled_width;
      shown_height = g.scaled_height;
    }
    // The budget holds the reading's work; the pane's picture, bounded by
    // kMaxShownSide, comes on top.
    const auto budget = platform::CheckedAdd64(budget_, picture::PictureBytes(shown_width, shown_height, depth));
    resample_.emplace(shown_width, shown_height, budget.value_or(UINT64_MAX));
    if (resample_->Begin(width, height, depth, order)) return true;
    Refuse(resample_->refusal());
    resample_.reset();
    return false;
  }
  std::uint8_t* RowBuffer(int y) override { return resample_->RowBuffer(y); }
  void RowDone(int y) override { resample_->RowDone(y); }
  void End() override {
    if (!resample_) return;
    resample_->End();
    reduced_ = resample_->TakeResult();
    resample_.reset();
  }
  bool TakesGreyRows() const override { return true; }

  const SourceSize& source() const { return source_; }
  std::unique_ptr<picture::Picture> Take() { return std::move(reduced_); }

 private:
  std::uint64_t budget_;
  SourceSize source_;
  std::optional<resample::ResampleRows> resample_;
  std::unique_ptr<picture::Picture> reduced_;
};

}  // namespace

std::unique_ptr<picture::Picture> ReduceForShowing(const picture::Picture& picture) {
  if (FitsShown(picture.width(), picture.height())) return nullptr;
  ReducedRows rows(UINT64_MAX);
  if (!picture::SendPicture(picture, rows)) return nullptr;
  return rows.Take();
}

picture::LoadStatus ReadReducedPicture(const std::string& path, std::uint64_t memory_budget, ReducedPicture& reduced) {
  readers::DecoderRegistry decoders;
  readers::RegisterPictureDecoders(decoders);
  decoders.set_memory_budget(memory_budget);
  ReducedRows rows(memory_budget);
  picture::LoadStatus status = readers::LoadPictureRows(path, decoders, rows);
  reduced.source = rows.source();
  reduced.picture = status.ok() ? rows.Take() : nullptr;
  if (status.ok() && !reduced.picture) status = picture::LoadStatus::Failure(picture::LoadProblem::kOutOfMemory);
  return status;
}

}  // namespace pagebits::studio
