// The one home of a conversion, shared by the editions, pagebits, the
// benchmarks and the fuzzers:
//
//   load -> orient -> fit -> background -> grey -> pixels of the chosen kind -> bitmap
//                                                  (mono: binarise -> invert)
//
// A Conversion owns the picture store and the decoder table. Load reads a
// file once; the picture steps up to grey are worked out once for each set of
// picture options and kept, so a new threshold, dither or invert costs only
// the binarising.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output/edition_profile.h"
#include "picture/bitmap.h"
#include "picture/image_store.h"
#include "picture/load_status.h"
#include "picture/pixel_kind.h"
#include "readers/decoder_registry.h"
#include "steps/background.h"
#include "steps/dither.h"
#include "steps/fit.h"
#include "steps/grey_image.h"
#include "steps/monochrome.h"
#include "steps/orientation.h"

namespace pagebits::conversion {

inline constexpr int kDefaultWidth = 128;
inline constexpr int kDefaultHeight = 64;
inline constexpr std::uint64_t kDefaultMemoryBudget = std::uint64_t{1024} << 20;

// The steps before binarising: what a grey picture depends on.
struct PictureOptions {
  int width = kDefaultWidth;
  int height = kDefaultHeight;
  steps::Fit fit = steps::Fit::kStretch;
  steps::Background background = steps::Background::kKeep;
  bool auto_orientation = false;  // first turn the picture as its file's orientation tag says
  steps::Orientation orientation;  // then this
  bool operator==(const PictureOptions&) const = default;
};

struct ConversionOptions {
  PictureOptions picture;
  // What a pixel of the bitmap holds; the encoders pack it by this kind.
  picture::PixelKind pixel_kind = picture::PixelKind::kMono;
  int threshold = steps::kInitialThreshold;
  steps::Dither dither = steps::Dither::kNone;
  bool invert = false;
  bool operator==(const ConversionOptions&) const = default;
};

// The editions' conversion: their display size, everything else as they do it.
ConversionOptions EditionOptions(const output::EditionProfile& profile, int threshold);

class Conversion {
 public:
  // Registers the decoders; nothing is read.
  Conversion();
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  // Keep the loaded picture after its grey picture is made, so that other
  // picture options can follow (the default drops it, as one-shot callers want).
  void set_keep_source(bool keep) { keep_source_ = keep; }
  // Read GIF files too, every frame of them (the editions keep their own formats).
  void set_read_gif(bool read) { read_gif_ = read; }
  // Let LoadFor fit the rows on a thread of their own while the decoder makes
  // the next ones (the same bytes; for callers with a core to spare).
  void set_fit_thread(bool fit_thread) { fit_thread_ = fit_thread; }
  // The memory one load may take.
  void set_memory_budget(std::uint64_t bytes) {
    memory_budget_ = bytes;
    decoders_.set_memory_budget(bytes);
  }

  // Loads `path`, dropping whatever was loaded before, even when this load
  // fails. A picture (or the frames of a GIF file) of more memory than the
  // budget is refused as too large.
  picture::LoadStatus Load(const std::string& path);
  // Loads `path` for one set of picture options, as one-shot callers want:
  // unless the picture needs a quarter turn, its rows go straight into the
  // fit (mirrored on the way for a half turn or a flip) as
  // they are decoded and only the grey picture at `options` is kept (the
  // whole picture never is); otherwise, and while the source is kept or for
  // a GIF file read frame by frame, as Load. Either way Grey(options)
  // afterwards is what it is after Load; other options find no picture.
  // Where the whole picture is kept, it is refused as too large when it and
  // what its steps at `options` make (WithinBudget) need more than the budget.
  // A display size that picture::DisplaySizeStatus refuses is refused so
  // before the file is opened.
  picture::LoadStatus LoadFor(const std::string& path, const PictureOptions& options);
  // Takes a picture that is already in memory, as Load does with a file's.
  void LoadPicture(std::unique_ptr<picture::Picture> picture, int orientation_tag = 0);
  bool loaded() const { return !frames_.empty(); }
  int frame_count() const { return static_cast<int>(frames_.size()); }
  int frame_delay_ms(int frame) const;
  // The loaded picture of a frame, while it is kept.
  const picture::Picture* source(int frame) const;

  // Whether the grey pictures at `options` can be made from the kept
  // pictures within the memory budget: the kept pictures and what
  // GreyOfPicture makes of the largest of those still to be turned grey. The
  // status is ok, the display size's refusal (picture::DisplaySizeStatus), or
  // too large naming that picture and the memory it needs.
  picture::LoadStatus WithinBudget(const PictureOptions& options) const;
  // Frame `frame`'s grey picture at `options`, or nullptr when nothing is
  // loaded, the picture is no longer kept for new options, its steps would
  // take more memory than the budget (WithinBudget), or memory ran out.
  const steps::GreyImage* Grey(const PictureOptions& options, int frame = 0);
  // The bitmap of one frame, of options.pixel_kind, or nullopt as for Grey.
  std::optional<picture::Bitmap> Render(const ConversionOptions& options, int frame = 0);

  // Slot 2 of the store becomes `bitmap` as a 24-bit picture, lit pixels
  // white and the others black, for a view to show.
  picture::Picture* ShowBitmap(const picture::Bitmap& bitmap);
  picture::ImageStore& store() { return store_; }
  const picture::ImageStore& store() const { return store_; }

 private:
  struct SourceFrame {
    std::unique_ptr<picture::Picture> picture;
    int delay_ms = 0;
    std::optional<steps::GreyImage> grey;  // at grey_options_
  };

  void DropSources();
  // Load, and then refused as too large unless WithinBudget(options).
  picture::LoadStatus LoadWhole(const std::string& path, const PictureOptions& options);

  picture::ImageStore store_;
  readers::DecoderRegistry decoders_;
  std::vector<SourceFrame> frames_;
  int orientation_tag_ = 0;
  std::optional<PictureOptions> grey_options_;
  bool grey_within_budget_ = true;  // WithinBudget(*grey_options_), as it was when they were set
  bool keep_source_ = false;
  bool read_gif_ = false;
  bool fit_thread_ = false;
  std::uint64_t memory_budget_ = kDefaultMemoryBudget;
};

// The turn the picture steps give a picture whose file has `orientation_tag`:
// the tag's (with auto orientation), then the options' own.
steps::Orientation TurnOf(const PictureOptions& options, int orientation_tag);

// The picture steps for one picture, without a Conversion: orient, fit,
// background, grey. nullptr when memory ran out. A picture the area filter
// resamples (or none does) is fitted unturned and the small result turned:
// the same bytes as turning it first, without a turned copy of it whole.
std::optional<steps::GreyImage> GreyOfPicture(const picture::Picture& picture, const PictureOptions& options,
                                              int orientation_tag);

// The most memory GreyOfPicture holds at once besides the picture, for a
// width x height picture of `depth` bits: the turned copy (of the whole
// picture or of the scaled one, as GreyOfPicture turns it), the resample's
// work and its result, that result placed on the display, and the grey
// picture (an upper bound). nullopt beyond counting.
std::optional<std::uint64_t> GreyOfPictureBytes(int width, int height, int depth, const PictureOptions& options,
                                                int orientation_tag);

// The last two of those steps on a picture already fitted: background, grey.
std::optional<steps::GreyImage> GreyOfFitted(picture::Picture& fitted, steps::Background background);

// The bitmap of options.pixel_kind made from the grey picture; mono: binarise and invert.
picture::Bitmap BitmapOfGrey(const steps::GreyImage& grey, const ConversionOptions& options);

}  // namespace pagebits::conversion
