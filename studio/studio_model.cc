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
  ConversionChanged();
}

void StudioModel::SetFit(steps::Fit fit) {
  options_.conversion.picture.fit = fit;
  ConversionChanged();
}

void StudioModel::SetBackground(steps::Background background) {
  options_.conversion.picture.background = background;
  ConversionChanged();
}

void StudioModel::SetRotation(std::optional<steps::Rotation> rotation) {
  options_.conversion.picture.auto_orientation = !rotation.has_value();
  options_.conversion.picture.orientation.rotation = rotation.value_or(steps::Rotation::k0);
  ConversionChanged();
}

void StudioModel::SetFlip(steps::Flip flip) {
  options_.conversion.picture.orientation.flip = flip;
  ConversionChanged();
}

void StudioModel::SetDither(steps::Dither dither) {
  options_.conversion.dither = dither;
  ConversionChanged();
}

void StudioModel::SetThreshold(int threshold) {
  options_.conversion.threshold = std::clamp(threshold, steps::kMinThreshold, steps::kMaxThreshold);
  ConversionChanged();
}

void StudioModel::SetInvert(bool invert) {
  options_.conversion.invert = invert;
  ConversionChanged();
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
  ++generation_;
  NoteFrameFacts();
  current_frame_ = 0;
  shown_ms_ = 0;
  playing_ = false;
  if (render_later_) {
    // The old pictures' bitmaps are not these pictures'.
    if (job_cancelled_) *job_cancelled_ = true;
    bitmaps_.clear();
    files_.clear();
    code_text_.clear();
    preview_ = picture::Bitmap();
    render_problem_ = OutputProblem::kNone;
    render_wanted_ = true;
    return true;
  }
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
  return facts_[static_cast<std::size_t>(frame)].delay_ms;
}

const picture::Picture* StudioModel::shown(int frame) const {
  // None while the pictures are lent to a job.
  if (frame < 0 || frame >= frame_count() || pictures_.empty()) return nullptr;
  const FrameRef& ref = frames_[static_cast<std::size_t>(frame)];
  return pictures_[ref.file].shown(ref.frame);
}

const std::string& StudioModel::source_path(int frame) const {
  if (frame < 0 || frame >= frame_count()) return kNoPath;
  return paths_[frames_[static_cast<std::size_t>(frame)].file];
}

SourceSize StudioModel::source_size(int frame) const {
  if (frame < 0 || frame >= frame_count()) return {};
  return facts_[static_cast<std::size_t>(frame)].size;
}

bool StudioModel::source_streamed(int frame) const {
  if (frame < 0 || frame >= frame_count()) return false;
  return facts_[static_cast<std::size_t>(frame)].streamed;
}

int StudioModel::source_orientation(int frame) const {
  if (frame < 0 || frame >= frame_count()) return 0;
  return statuses_[frames_[static_cast<std::size_t>(frame)].file].orientation;
}

bool RenderFrames(std::vector<PictureFile>& pictures, const std::vector<FrameRef>& frames,
                  const conversion::ConversionOptions& options, const std::atomic<bool>* cancelled,
                  RenderedFrames& rendered) {
  rendered = {};
  auto stop = [cancelled] { return cancelled != nullptr && cancelled->load(); };
  // Streamed pictures are read again for new picture options.
  for (PictureFile& picture : pictures) {
    if (stop()) return false;
    picture::LoadStatus status = picture.Follow(options.picture);
    if (!status.ok()) {
      rendered.problem = OutputProblem::kUnread;
      rendered.detail = picture::LoadProblemText(status, true);
      return true;
    }
  }
  for (const FrameRef& ref : frames) {
    if (stop()) return false;
    conversion::Conversion& conversion = pictures[ref.file].conversion();
    auto bitmap = conversion.Render(options, ref.frame);
    if (!bitmap) {
      rendered.bitmaps.clear();
      rendered.problem = OutputProblem::kOutOfMemory;
      return true;
    }
    rendered.bitmaps.push_back({std::move(*bitmap), conversion.frame_delay_ms(ref.frame)});
  }
  return true;
}

void StudioModel::RenderAll() {
  RenderedFrames rendered;
  RenderFrames(pictures_, frames_, options_.conversion, nullptr, rendered);
  NoteFrameFacts();
  TakeRendered(std::move(rendered));
}

void StudioModel::TakeRendered(RenderedFrames rendered) {
  bitmaps_ = std::move(rendered.bitmaps);
  render_problem_ = rendered.problem;
  render_problem_detail_ = std::move(rendered.detail);
  if (render_problem_ != OutputProblem::kNone) bitmaps_.clear();
  UpdateOutput();
}

void StudioModel::NoteFrameFacts() {
  facts_.clear();
  for (const FrameRef& ref : frames_) {
    const PictureFile& file = pictures_[ref.file];
    facts_.push_back({file.conversion().frame_delay_ms(ref.frame), file.source_size(), file.streamed()});
  }
}

void StudioModel::ConversionChanged() {
  if (!render_later_) {
    RenderAll();
    return;
  }
  if (frames_.empty()) {
    UpdateOutput();
    return;
  }
  if (job_cancelled_) *job_cancelled_ = true;  // its bitmaps are for options no longer wanted
  render_wanted_ = true;
}

std::unique_ptr<RenderJob> StudioModel::StartRender() {
  if (rendering() || !render_wanted_ || frames_.empty()) return nullptr;
  auto job = std::make_unique<RenderJob>();
  job->pictures = std::move(pictures_);
  pictures_.clear();
  job->frames = frames_;
  job->options = options_.conversion;
  job->generation = generation_;
  job->cancelled = std::make_shared<std::atomic<bool>>(false);
  job->before = render_hook_;
  job_cancelled_ = job->cancelled;
  render_wanted_ = false;
  return job;
}

void StudioModel::RunRender(RenderJob& job) {
  if (job.before) job.before();
  job.cancelled_early = !RenderFrames(job.pictures, job.frames, job.options, job.cancelled.get(), job.rendered);
}

void StudioModel::FinishRender(std::unique_ptr<RenderJob> job) {
  if (job == nullptr) return;
  job_cancelled_.reset();
  // An Open replaced the pictures meanwhile: these go (theirs are wanted already).
  if (job->generation != generation_) return;
  pictures_ = std::move(job->pictures);
  NoteFrameFacts();
  if (job->cancelled_early || job->options != options_.conversion) {
    render_wanted_ = true;
    return;
  }
  TakeRendered(std::move(job->rendered));
}

void StudioModel::UpdateOutput() {
  // The bitmaps are for older options: the output follows when they come.
  if (!up_to_date() && !frames_.empty()) return;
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
  if (files_.empty() || target.empty() || !up_to_date()) return output::WriteResult::NoPicture();
  const std::vector<std::string> paths = SavePaths(target);
  std::vector<output::PlannedFile> files = files_;
  for (std::size_t i = 0; i < files.size(); ++i) files[i].path = paths[i];
  // All files or none: a failure leaves what was there as it was.
  return output::WriteOutputFiles(files, options_.sketch, WithSeparator(target), disk);
}

}  // namespace pagebits::studio
