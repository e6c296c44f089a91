// Loading the pictures of one Open: every file through its own conversion.
// A picture that fits the memory budget whole, with the copies its steps
// make, is kept whole so that any option follows at once; one that does not
// is streamed: its conversion keeps only the grey picture at the picture
// options it was read for, the file is read again when they change, and the
// source pane shows the picture reduced as it was read. GIF frames are always
// kept whole (an animation over the budget is refused as too large). Runs on
// any thread; the result is handed whole to the studio model.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "picture/load_status.h"
#include "studio/shown_picture.h"

namespace pagebits::studio {

// One file of an Open and its conversion.
class PictureFile {
 public:
  PictureFile(std::string path, std::uint64_t memory_budget);

  // Reads the file for `options`: whole when it and its steps at `options`
  // fit the budget, else streamed. The status of the load (its warnings and
  // orientation tag when it loaded).
  picture::LoadStatus Open(const conversion::PictureOptions& options);
  // Makes the grey pictures at `options` ready to be rendered: nothing to do
  // for a whole picture whose steps fit; else the file is read again (a whole
  // picture whose steps at `options` do not fit is dropped and streamed from
  // then on). Not ok when the file could not be read again, or GIF frames
  // need more memory than the budget at `options`.
  picture::LoadStatus Follow(const conversion::PictureOptions& options);

  const std::string& path() const { return path_; }
  conversion::Conversion& conversion() { return *conversion_; }
  const conversion::Conversion& conversion() const { return *conversion_; }
  int frame_count() const { return conversion_->frame_count(); }
  // True when the picture is streamed from its file.
  bool streamed() const { return streamed_; }
  // What the source pane shows of a frame: its whole picture, or when
  // streamed the picture reduced as it was read (nullptr when there is none).
  const picture::Picture* shown(int frame) const;
  // The size and depth of the file's picture.
  const SourceSize& source_size() const { return size_; }

 private:
  // Reads the file again, its rows straight into the steps at `options`.
  picture::LoadStatus Stream(const conversion::PictureOptions& options);

  std::string path_;
  std::uint64_t budget_;
  std::unique_ptr<conversion::Conversion> conversion_;
  bool gif_ = false;
  bool streamed_ = false;
  std::optional<conversion::PictureOptions> streamed_options_;  // what the conversion's grey picture is at
  std::unique_ptr<picture::Picture> reduced_;
  SourceSize size_;
};

struct LoadedPictures {
  std::vector<std::string> paths;
  // One loaded file per path while every file loaded; after a failure those before it.
  std::vector<PictureFile> files;
  // One status per file tried, in order; loading stops at the first failure.
  std::vector<picture::LoadStatus> statuses;

  bool ok() const { return !paths.empty() && files.size() == paths.size(); }
};

// Loads `paths` in order for `options` (GIF files with all their frames),
// stopping at the first that cannot be read.
LoadedPictures LoadPictures(const std::vector<std::string>& paths, const conversion::PictureOptions& options = {},
                            std::uint64_t memory_budget = conversion::kDefaultMemoryBudget);

}  // namespace pagebits::studio
