#include "conversion/conversion.h"

#include <algorithm>
#include <utility>

#include "platform/checked_size.h"
#include "readers/picture_loader.h"
#include "resample/resample.h"
#include "resample/threaded_rows.h"
#include "steps/fit_rows.h"
#include "steps/invert.h"
#include "steps/mirror_rows.h"

namespace pagebits::conversion {

ConversionOptions EditionOptions(const output::EditionProfile& profile, int threshold) {
  ConversionOptions options;
  options.picture.width = profile.DisplayWidth;
  options.picture.height = profile.DisplayHeight;
  options.threshold = threshold;
  return options;
}

steps::Orientation TurnOf(const PictureOptions& options, int orientation_tag) {
  if (!options.auto_orientation) return options.orientation;
  return steps::Then(steps::FromExifOrientation(orientation_tag), options.orientation);
}

namespace {

// The picture's sides once turned: a quarter turn swaps them.
struct UprightSides {
  int width = 0, height = 0;
};
UprightSides UprightSidesOf(int width, int height, steps::Orientation turn) {
  if (steps::TurnsRowsIntoRows(turn)) return {width, height};
  return {height, width};
}

// True when the fit resamples with the area filter or not at all: its sums are
// integers, so resampling the unturned picture and turning the small result
// gives the same bytes as turning first. The bicubic filter's sums of doubles
// must be added in the turned picture's order.
bool TurnsAfterScaling(int depth, const steps::FitGeometry& g, UprightSides upright) {
  return depth != 32 || (g.scaled_width == upright.width && g.scaled_height == upright.height);
}

}  // namespace

std::optional<steps::GreyImage> GreyOfPicture(const picture::Picture& picture, const PictureOptions& options,
                                              int orientation_tag) {
  const steps::Orientation orientation = TurnOf(options, orientation_tag);
  const picture::ColourWord outside = steps::OutsideColour(options.background);
  std::unique_ptr<picture::Picture> fitted;
  const UprightSides upright = UprightSidesOf(picture.width(), picture.height(), orientation);
  const steps::FitGeometry g =
      steps::ComputeFit(upright.width, upright.height, options.width, options.height, options.fit);
  if (orientation == steps::Orientation{} || !TurnsAfterScaling(picture.bits_per_pixel(), g, upright)) {
    const picture::Picture* source = &picture;
    std::unique_ptr<picture::Picture> turned;
    if (orientation != steps::Orientation{}) {
      turned = steps::OrientPicture(picture, orientation);
      if (!turned) return std::nullopt;
      source = turned.get();
    }
    fitted = steps::FitPicture(*source, options.width, options.height, options.fit, outside);
  } else {
    // Scale the unturned picture to the scaled size turned back, then turn the small result.
    if (options.width < 1 || options.height < 1) return std::nullopt;
    if (g.scaled_width > picture::kMaxPictureSide || g.scaled_height > picture::kMaxPictureSide) return std::nullopt;
    const UprightSides unturned = UprightSidesOf(g.scaled_width, g.scaled_height, orientation);
    std::unique_ptr<picture::Picture> scaled;
    if (unturned.width == picture.width() && unturned.height == picture.height()) {
      scaled = steps::OrientPicture(picture, orientation);
    } else {
      auto small = resample::ResamplePicture(picture, unturned.width, unturned.height);
      if (!small) return std::nullopt;
      scaled = steps::OrientPicture(*small, orientation);
    }
    fitted = steps::PlaceScaledPicture(std::move(scaled), options.width, options.height, g, outside);
  }
  if (!fitted) return std::nullopt;
  return GreyOfFitted(*fitted, options.background);
}

std::optional<std::uint64_t> GreyOfPictureBytes(int width, int height, int depth, const PictureOptions& options,
                                                int orientation_tag) {
  std::optional<std::uint64_t> total = 0;
  const auto add = [&total](std::optional<std::uint64_t> bytes) { total = platform::CheckedAdd64(total, bytes); };
  const steps::Orientation turn = TurnOf(options, orientation_tag);
  const UprightSides upright = UprightSidesOf(width, height, turn);
  const steps::FitGeometry g =
      steps::ComputeFit(upright.width, upright.height, options.width, options.height, options.fit);
  // FitPicture refuses such a fit before it takes any memory.
  if (g.scaled_width > picture::kMaxPictureSide || g.scaled_height > picture::kMaxPictureSide) return total;
  const bool turned = turn != steps::Orientation{};
  const bool scales = g.scaled_width != upright.width || g.scaled_height != upright.height;
  const auto display = picture::PictureBytes(options.width, options.height, depth);
  if (turned && TurnsAfterScaling(depth, g, upright)) {
    // The unturned picture at the scaled size turned back, then turned.
    const UprightSides unturned = UprightSidesOf(g.scaled_width, g.scaled_height, turn);
    add(picture::PictureBytes(g.scaled_width, g.scaled_height, depth));
    if (scales) {
      add(picture::PictureBytes(unturned.width, unturned.height, depth));
      add(resample::ResampleWorkBytes(width, height, depth, unturned.width, unturned.height));
    }
    if (g.scaled_width != options.width || g.scaled_height != options.height) add(display);
  } else {
    if (turned) add(picture::PictureBytes(upright.width, upright.height, depth));
    if (!scales) {
      add(display);  // the copy, or the window of the picture placed on the display
    } else {
      add(picture::PictureBytes(g.scaled_width, g.scaled_height, depth));
      add(resample::ResampleWorkBytes(upright.width, upright.height, depth, g.scaled_width, g.scaled_height));
      if (g.scaled_width != options.width || g.scaled_height != options.height) add(display);
    }
  }
  add(platform::CheckedMul64(static_cast<std::uint64_t>(std::max(options.width, 0)),
                             static_cast<std::uint64_t>(std::max(options.height, 0))));  // the grey picture
  return total;
}

std::optional<steps::GreyImage> GreyOfFitted(picture::Picture& fitted, steps::Background background) {
  steps::CompositeOverBackground(fitted, background);
  return steps::GreyImageOf(fitted);
}

namespace {

// Where the rows of a load at known picture options go: straight into the
// fit, through a mirror for a half turn or a flip. A quarter turn is a
// mirror and then a transpose, which the fit does for 24-bit and grey rows;
// a 32-bit picture to be turned so goes into a whole picture (the bicubic
// filter's sums must be added in the order of the turned picture's rows).
class ConversionRows final : public readers::LoadRowSink {
 public:
  ConversionRows(const PictureOptions& options, std::uint64_t memory_budget, bool fit_thread)
      : options_(options), budget_(memory_budget), fit_thread_wanted_(fit_thread), whole_(memory_budget) {}

  void SetOrientationTag(int tag) override {
    const steps::Orientation turn = TurnOf(options_, tag);
    tag_ = tag;
    threaded_.reset();
    mirror_.reset();
    fit_.reset();
    transposed_ = !steps::TurnsRowsIntoRows(turn);
    // A turn done as a mirror and then the transpose (which is its own inverse).
    const steps::Orientation mirror = transposed_ ? steps::Then(turn, kTranspose) : turn;
    fit_.emplace(options_.width, options_.height, options_.fit, steps::OutsideColour(options_.background), budget_,
                 transposed_);
    if (mirror != steps::Orientation{}) mirror_.emplace(*fit_, mirror);
    // The rows waiting between the threads take at most kRingBytes, a small
    // part of any budget it is used under.
    if (fit_thread_wanted_ && budget_ >= 16 * kRingBytes) {
      picture::RowSink& next = mirror_ ? static_cast<picture::RowSink&>(*mirror_) : *fit_;
      threaded_.emplace(next, kRingBytes);
    }
  }
  bool Begin(int width, int height, int depth, picture::RowOrder order) override {
    if (transposed_ && depth == 32) {
      threaded_.reset();
      mirror_.reset();
      fit_.reset();
      // The whole picture, and what the steps make of it.
      const auto need = platform::CheckedAdd64(picture::PictureBytes(width, height, depth),
                                               GreyOfPictureBytes(width, height, depth, options_, tag_));
      if (!need || *need > budget_) {
        return Refuse(picture::LoadProblem::kTooLarge,
                      picture::PictureNeedsTooMuchMemory(width, height, need.value_or(UINT64_MAX), budget_));
      }
    }
    picture::RowSink& rows = Rows();
    if (rows.Begin(width, height, depth, order)) return true;
    return Refuse(rows.refusal());
  }
  std::uint8_t* RowBuffer(int y) override { return Rows().RowBuffer(y); }
  void RowDone(int y) override { Rows().RowDone(y); }
  void End() override { Rows().End(); }
  bool KeepsRows() const override { return !fit_; }
  bool TakesGreyRows() const override { return fit_ && fit_->TakesGreyRows(); }
  bool TakePicture(std::unique_ptr<picture::Picture> picture) override {
    if (fit_) return LoadRowSink::TakePicture(std::move(picture));
    picture_ = std::move(picture);
    return true;
  }

  bool streamed() const { return fit_.has_value(); }
  // After End: the fitted picture when streamed, else the whole picture.
  std::unique_ptr<picture::Picture> TakeResult() {
    if (fit_) return fit_->TakeResult();
    return picture_ ? std::move(picture_) : whole_.Take();
  }

 private:
  static constexpr std::size_t kRingBytes = std::size_t{1} << 20;
  static constexpr steps::Orientation kTranspose{steps::Rotation::k90, steps::Flip::kHorizontal};

  picture::RowSink& Rows() {
    if (threaded_) return *threaded_;
    if (mirror_) return *mirror_;
    if (fit_) return *fit_;
    return whole_;
  }

  PictureOptions options_;
  std::uint64_t budget_;
  int tag_ = 0;
  bool transposed_ = false;
  std::optional<steps::FitRows> fit_;
  std::optional<steps::MirrorRows> mirror_;  // in front of fit_
  bool fit_thread_wanted_;
  std::optional<resample::ThreadedRows> threaded_;  // in front of both, on the fit's thread
  picture::PictureRows whole_;
  std::unique_ptr<picture::Picture> picture_;
};

}  // namespace

picture::Bitmap BitmapOfGrey(const steps::GreyImage& grey, const ConversionOptions& options) {
  switch (options.pixel_kind) {
    case picture::PixelKind::kMono: {
      picture::Bitmap bitmap = steps::Binarise(grey, options.threshold, options.dither);
      if (options.invert) steps::InvertBitmap(bitmap);
      return bitmap;
    }
  }
  // A value that names no kind has no step to make it: a blank picture of it,
  // which FindEncodeMismatch refuses for every format.
  return picture::Bitmap(grey.width, grey.height, options.pixel_kind);
}

Conversion::Conversion() {
  readers::RegisterPictureDecoders(decoders_);
  decoders_.set_memory_budget(memory_budget_);
}

void Conversion::DropSources() {
  frames_.clear();
  grey_options_.reset();
  grey_within_budget_ = true;
  orientation_tag_ = 0;
}

picture::LoadStatus Conversion::Load(const std::string& path) {
  DropSources();
  const readers::FrameLoadOptions load_options{read_gif_, memory_budget_};
  readers::LoadedFrames loaded = readers::LoadPictureFrames(store_, picture::kWorkingSlot, path, decoders_, load_options);
  picture::LoadStatus status = std::move(loaded.status);
  if (!status.ok()) return status;
  for (readers::LoadedFrame& frame : loaded.frames) {
    SourceFrame source;
    source.picture = std::move(frame.picture);
    source.delay_ms = frame.delay_ms;
    frames_.push_back(std::move(source));
  }
  orientation_tag_ = status.orientation;
  return status;
}

picture::LoadStatus Conversion::LoadWhole(const std::string& path, const PictureOptions& options) {
  picture::LoadStatus status = Load(path);
  if (!status.ok()) return status;
  picture::LoadStatus budget = WithinBudget(options);
  if (budget.ok()) return status;
  DropSources();
  return budget;
}

picture::LoadStatus Conversion::LoadFor(const std::string& path, const PictureOptions& options) {
  if (picture::LoadStatus size = picture::DisplaySizeStatus(options.width, options.height); !size.ok()) {
    DropSources();
    return size;
  }
  // GIF files, when read, are read frame by frame.
  if (keep_source_ || (read_gif_ && readers::IsGifFile(path))) return LoadWhole(path, options);
  DropSources();
  ConversionRows rows(options, memory_budget_, fit_thread_);
  picture::LoadStatus status = readers::LoadPictureRows(path, decoders_, rows);
  if (!status.ok()) return status;
  orientation_tag_ = status.orientation;
  SourceFrame frame;
  if (rows.streamed()) {
    auto fitted = rows.TakeResult();
    if (fitted) frame.grey = GreyOfFitted(*fitted, options.background);
    grey_options_ = options;
    grey_within_budget_ = true;
  } else {
    frame.picture = rows.TakeResult();
  }
  frames_.push_back(std::move(frame));
  return status;
}

void Conversion::LoadPicture(std::unique_ptr<picture::Picture> picture, int orientation_tag) {
  DropSources();
  if (!picture) return;
  SourceFrame frame;
  frame.picture = std::move(picture);
  frames_.push_back(std::move(frame));
  orientation_tag_ = orientation_tag;
}

int Conversion::frame_delay_ms(int frame) const {
  if (frame < 0 || frame >= frame_count()) return 0;
  return frames_[static_cast<std::size_t>(frame)].delay_ms;
}

const picture::Picture* Conversion::source(int frame) const {
  if (frame < 0 || frame >= frame_count()) return nullptr;
  return frames_[static_cast<std::size_t>(frame)].picture.get();
}

picture::LoadStatus Conversion::WithinBudget(const PictureOptions& options) const {
  if (picture::LoadStatus size = picture::DisplaySizeStatus(options.width, options.height); !size.ok()) return size;
  std::optional<std::uint64_t> need = 0;
  std::uint64_t most_steps = 0;
  const picture::Picture* largest = nullptr;
  for (const SourceFrame& f : frames_) {
    if (!f.picture) continue;
    const picture::Picture& picture = *f.picture;
    need = platform::CheckedAdd64(need,
                                  picture::PictureBytes(picture.width(), picture.height(), picture.bits_per_pixel()));
    if (f.grey && grey_options_ == options) continue;
    const auto steps =
        GreyOfPictureBytes(picture.width(), picture.height(), picture.bits_per_pixel(), options, orientation_tag_);
    if (largest == nullptr || steps.value_or(UINT64_MAX) > most_steps) {
      most_steps = steps.value_or(UINT64_MAX);
      largest = &picture;
    }
  }
  if (largest == nullptr) return {};
  need = platform::CheckedAdd64(need, most_steps);
  if (need && *need <= memory_budget_) return {};
  return picture::LoadStatus::Failure(picture::LoadProblem::kTooLarge,
                                      picture::PictureNeedsTooMuchMemory(largest->width(), largest->height(),
                                                                         need.value_or(UINT64_MAX), memory_budget_));
}

const steps::GreyImage* Conversion::Grey(const PictureOptions& options, int frame) {
  if (frame < 0 || frame >= frame_count()) return nullptr;
  if (grey_options_ != options) {
    // Pictures dropped after the last grey pictures were made cannot follow new options.
    for (const SourceFrame& f : frames_) {
      if (!f.picture) return nullptr;
    }
    for (SourceFrame& f : frames_) f.grey.reset();
    grey_options_ = options;
    grey_within_budget_ = WithinBudget(options).ok();
  }
  SourceFrame& f = frames_[static_cast<std::size_t>(frame)];
  if (!f.grey) {
    if (!f.picture || !grey_within_budget_) return nullptr;
    f.grey = GreyOfPicture(*f.picture, options, orientation_tag_);
    if (!f.grey) return nullptr;
    if (!keep_source_) f.picture.reset();
  }
  return &*f.grey;
}

std::optional<picture::Bitmap> Conversion::Render(const ConversionOptions& options, int frame) {
  const steps::GreyImage* grey = Grey(options.picture, frame);
  if (grey == nullptr) return std::nullopt;
  return BitmapOfGrey(*grey, options);
}

picture::Picture* Conversion::ShowBitmap(const picture::Bitmap& bitmap) {
  auto picture = picture::NewPicture(bitmap.width(), bitmap.height(), 24);
  if (picture) {
    for (int y = 0; y < bitmap.height(); ++y) {
      std::uint8_t* row = picture->Row(y);
      for (int x = 0; x < bitmap.width(); ++x) {
        const std::uint8_t level = bitmap.Lit(x, y) ? 255 : 0;
        row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = level;
      }
    }
  }
  return store_.StorePicture(picture::kPreviewSlot, std::move(picture), 24);
}

}  // namespace pagebits::conversion
