#include "core/conversion.h"

#include <utility>

#include "core/fit_rows.h"
#include "core/invert.h"
#include "core/mirror_rows.h"
#include "imaging/background_rows.h"
#include "imaging/picture_loader.h"

namespace pagebits::core {

ConversionOptions EditionOptions(const EditionProfile& profile, int threshold) {
  ConversionOptions options;
  options.picture.width = profile.DisplayWidth;
  options.picture.height = profile.DisplayHeight;
  options.threshold = threshold;
  return options;
}

std::optional<GreyImage> GreyOfPicture(const imaging::Picture& picture, const PictureOptions& options,
                                       int orientation_tag) {
  Orientation orientation = options.orientation;
  if (options.auto_orientation) orientation = Then(FromExifOrientation(orientation_tag), orientation);

  const imaging::Picture* upright = &picture;
  std::unique_ptr<imaging::Picture> turned;
  if (orientation != Orientation{}) {
    turned = OrientPicture(picture, orientation);
    if (!turned) return std::nullopt;
    upright = turned.get();
  }
  const imaging::ColourWord outside = options.background == Background::kWhite ? 0xFFFFFFu : 0u;
  auto fitted = FitPicture(*upright, options.width, options.height, options.fit, outside);
  if (!fitted) return std::nullopt;
  return GreyOfFitted(*fitted, options.background);
}

std::optional<GreyImage> GreyOfFitted(imaging::Picture& fitted, Background background) {
  CompositeOverBackground(fitted, background);
  return GreyImageOf(fitted);
}

namespace {

imaging::ColourWord OutsideColour(const PictureOptions& options) {
  return options.background == Background::kWhite ? 0xFFFFFFu : 0u;
}

// Where the rows of a load at known picture options go: straight into the
// fit, through a mirror for a half turn or a flip. A quarter turn is a
// mirror and then a transpose, which the fit does for 24-bit and grey rows;
// a 32-bit picture to be turned so goes into a whole picture (the bicubic
// filter's sums must be added in the order of the turned picture's rows).
class ConversionRows final : public imaging::LoadRowSink {
 public:
  ConversionRows(const PictureOptions& options, std::uint64_t memory_budget, bool background)
      : options_(options), budget_(memory_budget), background_wanted_(background), whole_(memory_budget) {}

  void SetOrientationTag(int tag) override {
    Orientation turn = options_.orientation;
    if (options_.auto_orientation) turn = Then(FromExifOrientation(tag), turn);
    background_.reset();
    mirror_.reset();
    fit_.reset();
    transposed_ = !TurnsRowsIntoRows(turn);
    // A turn done as a mirror and then the transpose (which is its own inverse).
    const Orientation mirror = transposed_ ? Then(turn, kTranspose) : turn;
    fit_.emplace(options_.width, options_.height, options_.fit, OutsideColour(options_), budget_, transposed_);
    if (mirror != Orientation{}) mirror_.emplace(*fit_, mirror);
    // The rows waiting between the threads take at most kRingBytes, a small
    // part of any budget it is used under.
    if (background_wanted_ && budget_ >= 16 * kRingBytes) {
      imaging::RowSink& next = mirror_ ? static_cast<imaging::RowSink&>(*mirror_) : *fit_;
      background_.emplace(next, kRingBytes);
    }
  }
  bool Begin(int width, int height, int depth, imaging::RowOrder order) override {
    if (transposed_ && depth == 32) {
      background_.reset();
      mirror_.reset();
      fit_.reset();
    }
    imaging::RowSink& rows = Rows();
    if (rows.Begin(width, height, depth, order)) return true;
    return Refuse(rows.refusal(), rows.refusal_detail());
  }
  std::uint8_t* RowBuffer(int y) override { return Rows().RowBuffer(y); }
  void RowDone(int y) override { Rows().RowDone(y); }
  void End() override { Rows().End(); }
  bool KeepsRows() const override { return !fit_; }
  bool TakesGreyRows() const override { return fit_ && fit_->TakesGreyRows(); }
  bool TakePicture(std::unique_ptr<imaging::Picture> picture) override {
    if (fit_) return LoadRowSink::TakePicture(std::move(picture));
    picture_ = std::move(picture);
    return true;
  }

  bool streamed() const { return fit_.has_value(); }
  // After End: the fitted picture when streamed, else the whole picture.
  std::unique_ptr<imaging::Picture> TakeResult() {
    if (fit_) return fit_->TakeResult();
    return picture_ ? std::move(picture_) : whole_.Take();
  }

 private:
  static constexpr std::size_t kRingBytes = std::size_t{1} << 20;
  static constexpr Orientation kTranspose{Rotation::k90, Flip::kHorizontal};

  imaging::RowSink& Rows() {
    if (background_) return *background_;
    if (mirror_) return *mirror_;
    if (fit_) return *fit_;
    return whole_;
  }

  PictureOptions options_;
  std::uint64_t budget_;
  bool transposed_ = false;
  std::optional<FitRows> fit_;
  std::optional<MirrorRows> mirror_;  // in front of fit_
  bool background_wanted_;
  std::optional<imaging::BackgroundRows> background_;  // in front of both
  imaging::PictureRows whole_;
  std::unique_ptr<imaging::Picture> picture_;
};

}  // namespace

Bitmap BitmapOfGrey(const GreyImage& grey, const ConversionOptions& options) {
  Bitmap bitmap = Binarise(grey, options.threshold, options.dither);
  if (options.invert) InvertBitmap(bitmap);
  return bitmap;
}

Conversion::Conversion() {
  imaging::RegisterPictureDecoders(decoders_);
  decoders_.set_memory_budget(memory_budget_);
}

void Conversion::DropSources() {
  frames_.clear();
  grey_options_.reset();
  orientation_tag_ = 0;
}

imaging::LoadStatus Conversion::Load(const std::string& path) {
  DropSources();
  std::vector<imaging::LoadedFrame> loaded;
  const imaging::FrameLoadOptions load_options{read_gif_, memory_budget_};
  imaging::LoadStatus status =
      imaging::LoadPictureFrames(store_, imaging::kWorkingSlot, path, decoders_, load_options, loaded);
  if (!status.ok()) return status;
  for (imaging::LoadedFrame& frame : loaded) {
    SourceFrame source;
    source.picture = std::move(frame.picture);
    source.delay_ms = frame.delay_ms;
    frames_.push_back(std::move(source));
  }
  orientation_tag_ = status.orientation;
  return status;
}

imaging::LoadStatus Conversion::LoadFor(const std::string& path, const PictureOptions& options) {
  if (keep_source_) return Load(path);
  DropSources();
  ConversionRows rows(options, memory_budget_, background_fit_);
  imaging::LoadStatus status = imaging::LoadPictureRows(path, decoders_, rows);
  if (!status.ok()) {
    // GIF files, when read, are read frame by frame.
    if (read_gif_ && status.problem == imaging::LoadProblem::kUnknownFormat && status.detail == "GIF") {
      return Load(path);
    }
    return status;
  }
  orientation_tag_ = status.orientation;
  SourceFrame frame;
  if (rows.streamed()) {
    auto fitted = rows.TakeResult();
    if (fitted) frame.grey = GreyOfFitted(*fitted, options.background);
    grey_options_ = options;
  } else {
    frame.picture = rows.TakeResult();
  }
  frames_.push_back(std::move(frame));
  return status;
}

void Conversion::LoadPicture(std::unique_ptr<imaging::Picture> picture, int orientation_tag) {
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

const imaging::Picture* Conversion::source(int frame) const {
  if (frame < 0 || frame >= frame_count()) return nullptr;
  return frames_[static_cast<std::size_t>(frame)].picture.get();
}

const GreyImage* Conversion::Grey(const PictureOptions& options, int frame) {
  if (frame < 0 || frame >= frame_count()) return nullptr;
  if (grey_options_ != options) {
    // Pictures dropped after the last grey pictures were made cannot follow new options.
    for (const SourceFrame& f : frames_) {
      if (!f.picture) return nullptr;
    }
    for (SourceFrame& f : frames_) f.grey.reset();
    grey_options_ = options;
  }
  SourceFrame& f = frames_[static_cast<std::size_t>(frame)];
  if (!f.grey) {
    if (!f.picture) return nullptr;
    f.grey = GreyOfPicture(*f.picture, options, orientation_tag_);
    if (!f.grey) return nullptr;
    if (!keep_source_) f.picture.reset();
  }
  return &*f.grey;
}

std::optional<Bitmap> Conversion::Render(const ConversionOptions& options, int frame) {
  const GreyImage* grey = Grey(options.picture, frame);
  if (grey == nullptr) return std::nullopt;
  return BitmapOfGrey(*grey, options);
}

imaging::Picture* Conversion::ShowBitmap(const Bitmap& bitmap) {
  auto picture = imaging::NewPicture(bitmap.width(), bitmap.height(), 24);
  if (picture) {
    for (int y = 0; y < bitmap.height(); ++y) {
      std::uint8_t* row = picture->Row(y);
      for (int x = 0; x < bitmap.width(); ++x) {
        const std::uint8_t level = bitmap.Lit(x, y) ? 255 : 0;
        row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = level;
      }
    }
  }
  return store_.StorePicture(imaging::kPreviewSlot, std::move(picture), 24);
}

}  // namespace pagebits::core
