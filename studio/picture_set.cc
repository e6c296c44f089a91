#include "studio/picture_set.h"

#include <utility>

#include "readers/picture_loader.h"

namespace pagebits::studio {

namespace {

// A load refused for the memory it needs, which a streamed load may not need.
bool NeedsTooMuchMemory(const picture::LoadStatus& status) {
  return status.problem == picture::LoadProblem::kTooLarge || status.problem == picture::LoadProblem::kOutOfMemory;
}

// The source pane's picture of a whole picture: reduced, or a copy when it is small.
std::unique_ptr<picture::Picture> ShownCopy(const picture::Picture& picture) {
  auto reduced = ReduceForShowing(picture);
  return reduced ? std::move(reduced) : picture::CopyPicture(picture);
}

}  // namespace

PictureFile::PictureFile(std::string path, std::uint64_t memory_budget)
    : path_(std::move(path)), budget_(memory_budget), conversion_(std::make_unique<conversion::Conversion>()) {}

picture::LoadStatus PictureFile::Open(const conversion::PictureOptions& options) {
  conversion_ = std::make_unique<conversion::Conversion>();
  conversion_->set_keep_source(true);
  conversion_->set_read_gif(true);
  conversion_->set_memory_budget(budget_);
  streamed_ = false;
  streamed_options_.reset();
  reduced_.reset();
  picture::LoadStatus status = conversion_->Load(path_);
  if (status.ok()) {
    const picture::Picture& first = *conversion_->source(0);
    size_ = {first.width(), first.height(), first.bits_per_pixel()};
    gif_ = readers::IsGifFile(path_);
    picture::LoadStatus fits = conversion_->WithinBudget(options);
    if (fits.ok()) return status;
    if (gif_) {
      conversion_->LoadPicture(nullptr);
      return fits;
    }
    // It fits alone, not with its steps: streamed, its pane picture made while it is here.
    reduced_ = ShownCopy(first);
    return Stream(options);
  }
  if (!NeedsTooMuchMemory(status)) return status;
  // A GIF file's frames are read whole or not at all.
  if (readers::IsGifFile(path_)) return status;
  ReducedPicture reduced;
  const picture::LoadStatus shown = ReadReducedPicture(path_, budget_, reduced);
  if (!shown.ok()) return shown;
  reduced_ = std::move(reduced.picture);
  size_ = reduced.source;
  return Stream(options);
}

picture::LoadStatus PictureFile::Stream(const conversion::PictureOptions& options) {
  conversion_->set_keep_source(false);
  conversion_->set_read_gif(false);
  streamed_ = true;
  picture::LoadStatus status = conversion_->LoadFor(path_, options);
  if (status.ok()) {
    streamed_options_ = options;
  } else {
    streamed_options_.reset();
  }
  return status;
}

picture::LoadStatus PictureFile::Follow(const conversion::PictureOptions& options) {
  if (streamed_) {
    if (streamed_options_ == options) return {};
    return Stream(options);
  }
  picture::LoadStatus fits = conversion_->WithinBudget(options);
  if (fits.ok() || gif_ || conversion_->source(0) == nullptr) return fits;
  reduced_ = ShownCopy(*conversion_->source(0));
  return Stream(options);
}

const picture::Picture* PictureFile::shown(int frame) const {
  if (!streamed_) return conversion_->source(frame);
  return frame == 0 ? reduced_.get() : nullptr;
}

LoadedPictures LoadPictures(const std::vector<std::string>& paths, const conversion::PictureOptions& options,
                            std::uint64_t memory_budget) {
  LoadedPictures loaded;
  loaded.paths = paths;
  for (const std::string& path : paths) {
    PictureFile file(path, memory_budget);
    loaded.statuses.push_back(file.Open(options));
    if (!loaded.statuses.back().ok()) break;
    loaded.files.push_back(std::move(file));
  }
  return loaded;
}

}  // namespace pagebits::studio
