#include "core/conversion.h"

#include <utility>

#include "core/invert.h"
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
  CompositeOverBackground(*fitted, options.background);
  return GreyImageOf(*fitted);
}

Bitmap BitmapOfGrey(const GreyImage& grey, const ConversionOptions& options) {
  Bitmap bitmap = Binarise(grey, options.threshold, options.dither);
  if (options.invert) InvertBitmap(bitmap);
  return bitmap;
}

Conversion::Conversion() { imaging::RegisterPictureDecoders(decoders_); }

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
