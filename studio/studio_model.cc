#include "studio/studio_model.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "output/c_identifier.h"
#include "output/layout.h"
#include "output/output_writer.h"
#include "output/sketch_marker.h"
#include "steps/monochrome.h"

namespace pagebits::studio {

namespace {

std::string WithSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool IsBinary(output::Format format) { return format == output::Format::kBin || format == output::Format::kPbm; }

const std::string kNoPath;

}  // namespace

std::string ByteListing(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 6 + bytes.size() / 16 + 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    text += "0x";
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
    if (i + 1 == bytes.size()) text += '\n';
    else text += (i % 16 == 15) ? ",\n" : ", ";
  }
  return text;
}

StudioModel::StudioModel(StudioOptions options) : options_(std::move(options)) { UpdateOutput(); }

void StudioModel::SetOptions(const StudioOptions& options) {
  options_ = options;
  SetSize(options.conversion.picture.width, options.conversion.picture.height);
  SetThreshold(options.conversion.threshold);
}

void StudioModel::SetSize(int width, int height) {
  options_.conversion.picture.width = std::clamp(width, 1, picture::kMaxDisplaySide);
  options_.conversion.picture.height = std::clamp(height, 1, picture::kMaxDisplaySide);
  RenderAll();
}

void StudioModel::SetFit(steps::Fit fit) {
  options_.conversion.picture.fit = fit;
  RenderAll();
}

void StudioModel::SetBackground(steps::Background background) {
  options_.conversion.picture.background = background;
  RenderAll();
}

void StudioModel::SetRotation(std::optional<steps::Rotation> rotation) {
  options_.conversion.picture.auto_orientation = !rotation.has_value();
  options_.conversion.picture.orientation.rotation = rotation.value_or(steps::Rotation::k0);
  RenderAll();
}

void StudioModel::SetFlip(steps::Flip flip) {
  options_.conversion.picture.orientation.flip = flip;
  RenderAll();
}

void StudioModel::SetDither(steps::Dither dither) {
  options_.conversion.dither = dither;
  RenderAll();
}

void StudioModel::SetThreshold(int threshold) {
  options_.conversion.threshold = std::clamp(threshold, steps::kMinThreshold, steps::kMaxThreshold);
  RenderAll();
}

void StudioModel::SetInvert(bool invert) {
  options_.conversion.invert = invert;
  RenderAll();
}

void StudioModel::SetLayout(output::Layout layout) {
  options_.encode.layout = layout;
  UpdateOutput();
}

void StudioModel::SetFormat(output::Format format) {
  options_.encode.format = format;
  UpdateOutput();
}

void StudioModel::SetTarget(output::Target target) {
  options_.encode.target = target;
  UpdateOutput();
}

void StudioModel::SetName(std::string name) {
  options_.encode.name = std::move(name);
  UpdateOutput();
}

void StudioModel::SetSketch(std::optional<output::SketchLibrary> sketch) {
  options_.sketch = sketch;
  UpdateOutput();
}

int StudioModel::BeginOpen() {
  pending_ticket_ = next_ticket_++;
  return pending_ticket_;
}

bool StudioModel::FinishOpen(int ticket, LoadedPictures pictures) {
  if (ticket != pending_ticket_) return false;
  pending_ticket_ = 0;
  if (!pictures.ok()) {
    OpenFailure failure;
    if (pictures.statuses.empty()) {
      failure.status = picture::LoadStatus::Failure(picture::LoadProblem::kCannotOpen, "no file was given");
    } else {
      failure.path = pictures.paths[pictures.statuses.size() - 1];
      failure.status = std::move(pictures.statuses.back());
    }
    open_failure_ = std::move(failure);
    return true;
  }
  open_failure_.reset();
  pictures_ = std::move(pictures.files);
  statuses_ = std::move(pictures.statuses);
  paths_ = std::move(pictures.paths);
  frames_.clear();
  warnings_.clear();
  for (std::size_t c = 0; c < pictures_.size(); ++c) {
    for (int f = 0; f < pictures_[c].frame_count(); ++f) frames_.push_back({c, f});
    for (const std::string& warning : statuses_[c].warnings) warnings_.push_back({paths_[c], warning});
  }
  current_frame_ = 0;
  shown_ms_ = 0;
  playing_ = false;
  RenderAll();
  return true;
}

bool StudioModel::Open(const std::vector<std::string>& paths) {
  const int ticket = BeginOpen();
  FinishOpen(ticket, LoadPictures(paths, options_.conversion.picture, options_.memory_budget));
  return !open_failure_.has_value();
}

void StudioModel::SelectFrame(int frame) {
  if (frames_.empty()) return;
  current_frame_ = std::clamp(frame, 0, frame_count() - 1);
  shown_ms_ = 0;
  UpdatePreview();
}

int StudioModel::frame_delay_ms(int frame) const {
  if (frame < 0 || frame >= frame_count()) return 0;
  const FrameRef& ref = frames_[static_cast<std::size_t>(frame)];
  return pictures_[ref.file].conversion().frame_delay_ms(ref.frame);
}

const picture::Picture* StudioModel::shown(int frame) const {
  if (frame < 0 || frame >= frame_count()) return nullptr;
  const FrameRef& ref = frames_[static_cast<std::size_t>(frame)];
  return pictures_[ref.file].shown(ref.frame);
}

const std::string& StudioModel::source_path(int frame) const {
  if (frame < 0 || frame >= frame_count()) return kNoPath;
  return paths_[frames_[static_cast<std::size_t>(frame)].file];
}

SourceSize StudioModel::source_size(int frame) const {
  if (frame < 0 || frame >= frame_count()) return {};
  return pictures_[frames_[static_cast<std::size_t>(frame)].file].source_size();
}

bool StudioModel::source_streamed(int frame) const {
  if (frame < 0 || frame >= frame_count()) return false;
  return pictures_[frames_[static_cast<std::size_t>(frame)].file].streamed();
}

int StudioModel::source_orientation(int frame) const {
  if (frame < 0 || frame >= frame_count()) return 0;
  return statuses_[frames_[static_cast<std::size_t>(frame)].file].orientation;
}

void StudioModel::RenderAll() {
  bitmaps_.clear();
  // Streamed pictures are read again for new picture options.
  std::optional<picture::LoadStatus> unread;
  for (PictureFile& picture : pictures_) {
    picture::LoadStatus status = picture.Follow(options_.conversion.picture);
    if (!status.ok()) {
      unread = std::move(status);
      break;
    }
  }
  bool out_of_memory = false;
  for (const FrameRef& ref : frames_) {
    if (unread) break;
    conversion::Conversion& conversion = pictures_[ref.file].conversion();
    auto bitmap = conversion.Render(options_.conversion, ref.frame);
    if (!bitmap) {
      out_of_memory = true;
      break;
    }
    bitmaps_.push_back({std::move(*bitmap), conversion.frame_delay_ms(ref.frame)});
  }
  if (out_of_memory || unread) bitmaps_.clear();
  render_problem_ = OutputProblem::kNone;
  render_problem_detail_.clear();
  if (out_of_memory) render_problem_ = OutputProblem::kOutOfMemory;
  if (unread) {
    render_problem_ = OutputProblem::kUnread;
    render_problem_detail_ = picture::LoadProblemText(*unread, true);
  }
  UpdateOutput();
}

void StudioModel::UpdateOutput() {
  files_.clear();
  code_text_.clear();
  problem_detail_.clear();
  sketch_mismatch_.reset();
  problem_ = OutputProblem::kNone;
  const output::EncodeOptions encode = EffectiveEncodeOptions(options_);
  const int width = options_.conversion.picture.width;
  const int height = options_.conversion.picture.height;
  const std::optional<output::SketchMismatch> mismatch =
      options_.sketch ? output::FindSketchMismatch(*options_.sketch, width, height, std::nullopt) : std::nullopt;
  if (frames_.empty()) {
    problem_ = OutputProblem::kNoPicture;
  } else if (auto user = output::LibraryUserOf(encode.name)) {
    problem_ = OutputProblem::kTakenName;
    problem_detail_ = output::NameUserText(*user);
  } else if (!output::IsCIdentifier(encode.name)) {
    problem_ = OutputProblem::kBadName;
  } else if (mismatch) {
    problem_ = OutputProblem::kSketchSize;
    sketch_mismatch_ = mismatch;
  } else if (const auto encode_mismatch =
                 output::FindEncodeMismatch(encode, options_.conversion.pixel_kind, frames_.size(), false)) {
    // The name was checked above, no layout is chosen apart from the format,
    // and with no frames there is no picture: what is left is the format.
    if (encode_mismatch->kind == output::EncodeMismatch::Kind::kPixelsNotHeld) {
      problem_ = OutputProblem::kPixelKind;
      problem_detail_ = std::string(output::FormatName(encode.format)) + " cannot hold " +
                        std::string(picture::PixelKindName(options_.conversion.pixel_kind)) + " pixels";
    } else {
      problem_ = OutputProblem::kXbmFrames;
    }
  }
  // The pictures could not be rendered at their options: that comes first.
  if (!frames_.empty() && render_problem_ != OutputProblem::kNone) {
    problem_ = render_problem_;
    problem_detail_ = render_problem_detail_;
  }
  if (problem_ == OutputProblem::kNone && bitmaps_.size() == frames_.size()) {
    files_ = output::PlanOutputFiles(bitmaps_, encode, options_.sketch, "");
    if (files_.size() == 2) {
      code_text_ = files_[0].text + "\n\n// " + files_[1].path + "\n\n" + files_[1].text;
    } else {
      code_text_ = IsBinary(encode.format) ? ByteListing(files_[0].text) : files_[0].text;
    }
  }
  UpdatePreview();
}

void StudioModel::UpdatePreview() {
  preview_ = picture::Bitmap();
  // A name or a sketch that cannot be used keeps only the code from being
  // made: the display still shows the picture, packed as it would be.
  const bool code_only = problem_ == OutputProblem::kBadName || problem_ == OutputProblem::kTakenName ||
                         problem_ == OutputProblem::kSketchSize || problem_ == OutputProblem::kXbmFrames;
  if ((files_.empty() && !code_only) || bitmaps_.empty() || bitmaps_.size() != frames_.size()) return;
  const picture::Bitmap& bitmap = bitmaps_[static_cast<std::size_t>(current_frame_)].bitmap;
  const output::Layout layout = EffectiveEncodeOptions(options_).layout;
  preview_ = output::UnpackBitmap(output::PackBitmap(bitmap, layout), bitmap.width(), bitmap.height(), layout);
}

std::string StudioModel::SuggestedSaveName() const {
  if (options_.sketch) return std::string(output::kProfile128x64.SketchFolderName);
  return output::OutputFileName(EffectiveEncodeOptions(options_));
}

void StudioModel::SetPlaying(bool playing) {
  playing_ = playing && frame_count() > 1;
  shown_ms_ = 0;
}

bool StudioModel::Tick(int elapsed_ms) {
  if (!playing_ || elapsed_ms <= 0) return false;
  const int before = current_frame_;
  shown_ms_ += elapsed_ms;
  for (;;) {
    const int delay = frame_delay_ms(current_frame_) > 0 ? frame_delay_ms(current_frame_) : kDefaultFrameDelayMs;
    if (shown_ms_ < delay) break;
    shown_ms_ -= delay;
    current_frame_ = (current_frame_ + 1) % frame_count();
  }
  if (current_frame_ == before) return false;
  UpdatePreview();
  return true;
}

int StudioModel::MsUntilNextFrame() const {
  if (!playing_) return 0;
  const int delay = frame_delay_ms(current_frame_) > 0 ? frame_delay_ms(current_frame_) : kDefaultFrameDelayMs;
  return delay - shown_ms_;
}

std::vector<std::string> StudioModel::SavePaths(const std::string& target) const {
  std::vector<std::string> paths;
  if (files_.empty()) return paths;
  if (!options_.sketch) {
    paths.push_back(target);
    return paths;
  }
  for (const output::PlannedFile& file : files_) paths.push_back(WithSeparator(target) + file.path);
  return paths;
}

std::vector<std::string> StudioModel::ExistingSavePaths(const std::string& target) const {
  std::vector<std::string> existing;
  for (const std::string& path : SavePaths(target)) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) existing.push_back(path);
  }
  return existing;
}

bool StudioModel::SketchEditedByHand(const std::string& target) const {
  const std::vector<std::string> paths = SavePaths(target);
  return options_.sketch && paths.size() == 2 && output::IsUsersSketch(paths[1]);
}

output::WriteResult StudioModel::Save(const std::string& target, output::OutputDisk& disk) const {
  if (files_.empty() || target.empty()) return output::WriteResult::NoPicture();
  const std::vector<std::string> paths = SavePaths(target);
  std::vector<output::PlannedFile> files = files_;
  for (std::size_t i = 0; i < files.size(); ++i) files[i].path = paths[i];
  // All files or none: a failure leaves what was there as it was.
  return output::WriteOutputFiles(files, options_.sketch, WithSeparator(target), disk);
}

}  // namespace pagebits::studio
