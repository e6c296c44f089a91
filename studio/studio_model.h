// The studio's view model: the options, the loaded pictures and the frame on
// show, what the display preview and the generated text are, and the commands
// (open, each option, play, save). No widgets and no toolkit: the window is a
// thin layer that shows this state and calls these commands.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "output/output_disk.h"
#include "output/output_plan.h"
#include "output/sketch_text.h"
#include "output/write_result.h"
#include "picture/bitmap.h"
#include "picture/load_status.h"
#include "studio/picture_set.h"
#include "studio/studio_options.h"

namespace pagebits::studio {

// Why there is no output for the pictures at the current options.
enum class OutputProblem {
  kNone,
  kNoPicture,    // nothing is loaded
  kBadName,      // the array name is not a C identifier the files can use
  kXbmFrames,    // an X bitmap holds one picture, and there are several frames
  kPixelKind,    // the format holds no pixels of the conversion's kind (detail: why)
  kSketchSize,   // the sketch's library has no display of this size (sketch_mismatch(): which it has)
  kTakenName,    // the Arduino core, avr-libc or a display library uses the array name (detail: which)
  kOutOfMemory,  // the picture steps ran out of memory
  kUnread,       // a picture streamed from its file could not be read again, or GIF frames need more
                 // memory than the budget at these options (detail: why)
};

// A file of an Open that could not be read, and why.
struct OpenFailure {
  std::string path;
  picture::LoadStatus status;
};

// What a loaded picture survived.
struct PictureWarning {
  std::string path;
  std::string text;
};

// The delay a frame shows for when its file gave none (as the sketches play it).
inline constexpr int kDefaultFrameDelayMs = 100;

// A frame of the pictures: which file, which of its frames.
struct FrameRef {
  std::size_t file;
  int frame;
};

// The bitmaps of every frame at one set of conversion options, or why there are none.
struct RenderedFrames {
  std::vector<picture::Frame> bitmaps;
  OutputProblem problem = OutputProblem::kNone;  // kNone, kOutOfMemory or kUnread
  std::string detail;
};

// One recompute of the bitmaps, lent the model's pictures while it runs on
// another thread (see StudioModel::StartRender).
struct RenderJob {
  std::vector<PictureFile> pictures;
  std::vector<FrameRef> frames;
  conversion::ConversionOptions options;
  int generation = 0;  // the Open whose pictures these are
  std::shared_ptr<std::atomic<bool>> cancelled;
  std::function<void()> before;  // run on the job's thread before it renders
  RenderedFrames rendered;
  bool cancelled_early = false;  // stopped between frames: rendered is incomplete
};

// Renders every frame at `options` (streamed pictures are read again for
// new picture options), stopping between frames once `cancelled` is set
// (then false is returned and `rendered` is incomplete).
bool RenderFrames(std::vector<PictureFile>& pictures, const std::vector<FrameRef>& frames,
                  const conversion::ConversionOptions& options, const std::atomic<bool>* cancelled,
                  RenderedFrames& rendered);

class StudioModel {
 public:
  explicit StudioModel(StudioOptions options = {});

  const StudioOptions& options() const { return options_; }
  void SetOptions(const StudioOptions& options);
  void SetSize(int width, int height);  // each side clamped to 1..kMaxDisplaySide
  void SetFit(steps::Fit fit);
  void SetBackground(steps::Background background);
  // nothing: turn the picture as its file says (auto); else this many clockwise.
  void SetRotation(std::optional<steps::Rotation> rotation);
  void SetFlip(steps::Flip flip);
  void SetDither(steps::Dither dither);
  void SetThreshold(int threshold);  // clamped to kMinThreshold..kMaxThreshold
  void SetInvert(bool invert);
  void SetLayout(output::Layout layout);
  void SetFormat(output::Format format);
  void SetTarget(output::Target target);
  void SetName(std::string name);
  void SetSketch(std::optional<output::SketchLibrary> sketch);

  // Opening in two halves, for loading on another thread: BeginOpen gives a
  // ticket and makes the model busy; FinishOpen with the newest ticket takes
  // the pictures (or records why they could not be read, keeping the pictures
  // shown before) and returns true. An older ticket's pictures are dropped
  // and false returned: a newer Open has replaced it.
  int BeginOpen();
  bool FinishOpen(int ticket, LoadedPictures pictures);
  // Both halves at once; true when the pictures are now shown.
  bool Open(const std::vector<std::string>& paths);
  bool busy() const { return pending_ticket_ != 0; }

  // Recomputing on another thread, for a window that must keep answering.
  // With render_later set, a change of a conversion option (and the pictures
  // of an Open) only marks the bitmaps as wanted: StartRender lends the
  // pictures to a job for RunRender on any thread, and FinishRender takes
  // them back and shows the job's bitmaps unless a change came meanwhile
  // (then render_wanted() again, for another job: the newest change wins,
  // and a change made during a job cancels it between frames). Until then
  // the output shown is the last one, and Save and Copy wait (up_to_date()).
  void set_render_later(bool later) { render_later_ = later; }
  bool render_wanted() const { return render_wanted_; }
  bool rendering() const { return job_cancelled_ != nullptr; }
  bool up_to_date() const { return !render_wanted_ && !rendering(); }
  // nullptr when a job is out already or there are no pictures to render.
  std::unique_ptr<RenderJob> StartRender();
  static void RunRender(RenderJob& job);
  void FinishRender(std::unique_ptr<RenderJob> job);
  // Called on the job's thread before each job renders (a test's stand-in for slow work).
  void set_render_hook(std::function<void()> hook) { render_hook_ = std::move(hook); }
  // The last Open's failure, until an Open succeeds.
  const std::optional<OpenFailure>& open_failure() const { return open_failure_; }
  const std::vector<PictureWarning>& warnings() const { return warnings_; }

  bool loaded() const { return !frames_.empty(); }
  const std::vector<std::string>& paths() const { return paths_; }
  int frame_count() const { return static_cast<int>(frames_.size()); }
  int current_frame() const { return current_frame_; }
  void SelectFrame(int frame);  // clamped to the frames there are
  // The frame's delay as its file gave it (0: none given).
  int frame_delay_ms(int frame) const;
  // The picture the source pane shows of a frame (the loaded picture, or
  // when it is streamed from its file the picture reduced as it was read;
  // nullptr for none) and the file it came from.
  const picture::Picture* shown(int frame) const;
  const std::string& source_path(int frame) const;
  // The size and depth of a frame's picture as its file gave it.
  SourceSize source_size(int frame) const;
  // True when a frame's picture would not fit the memory budget whole: it is
  // streamed from its file for each change of the picture options, and
  // shown reduced.
  bool source_streamed(int frame) const;
  // The file's own orientation tag (1..8, 0 when none) of a frame's picture.
  int source_orientation(int frame) const;

  OutputProblem output_problem() const { return problem_; }
  // With kTakenName who uses the name; with kUnread why the picture could not be read.
  const std::string& output_problem_detail() const { return problem_detail_; }
  // With kSketchSize what the sketch's library has (the window words it).
  const std::optional<output::SketchMismatch>& sketch_mismatch() const { return sketch_mismatch_; }
  // Every frame's bitmap at the current options; empty with a problem.
  const std::vector<picture::Frame>& bitmaps() const { return bitmaps_; }
  // The current frame as the bytes written give it back (so a layout fault
  // would show); empty when there is no picture or it cannot be converted
  // (a name, a sketch or a format that cannot be used keeps it).
  const picture::Bitmap& preview() const { return preview_; }
  // What Save writes, paths relative to where it is saved; empty with a problem.
  const std::vector<output::PlannedFile>& files() const { return files_; }
  // The text the code view shows and Copy copies: the file's text, with a
  // sketch both files' texts, for the binary formats a listing of the bytes.
  const std::string& code_text() const { return code_text_; }
  // The name a save of the file offers: graphics.c, NAME.h, ... (a sketch: its folder).
  std::string SuggestedSaveName() const;

  // Frame play: Tick moves on by `elapsed_ms` of the frames' delays and
  // returns whether another frame is now shown.
  bool playing() const { return playing_; }
  void SetPlaying(bool playing);
  bool Tick(int elapsed_ms);
  // How long the current frame still shows while playing; 0 when not playing.
  int MsUntilNextFrame() const;

  // Where a save to `target` writes: the file itself, or with a sketch the
  // two files below the folder `target`.
  std::vector<std::string> SavePaths(const std::string& target) const;
  // Those of SavePaths that exist already, so the caller can ask first.
  std::vector<std::string> ExistingSavePaths(const std::string& target) const;
  // Whether a save to `target` would replace a sketch edited by hand (one
  // pagebits did not write as it is).
  bool SketchEditedByHand(const std::string& target) const;
  // Writes every file of the output or, after a failure, none (through
  // `disk`); kNoPicture when there is nothing to save.
  output::WriteResult Save(const std::string& target, output::OutputDisk& disk = output::SystemDisk()) const;

 private:
  // What the window shows of a frame's file, kept while the pictures are lent to a job.
  struct FrameFacts {
    int delay_ms = 0;
    SourceSize size;
    bool streamed = false;
  };

  void RenderAll();
  // A conversion option changed: render now, or mark the bitmaps wanted.
  void ConversionChanged();
  void TakeRendered(RenderedFrames rendered);
  void NoteFrameFacts();
  void UpdateOutput();
  void UpdatePreview();

  StudioOptions options_;
  std::vector<PictureFile> pictures_;
  std::vector<picture::LoadStatus> statuses_;
  std::vector<std::string> paths_;
  std::vector<FrameRef> frames_;
  std::vector<FrameFacts> facts_;  // one a frame
  int generation_ = 0;             // counts the Opens that replaced the pictures
  bool render_later_ = false;
  bool render_wanted_ = false;
  std::shared_ptr<std::atomic<bool>> job_cancelled_;  // the job out, while one is
  std::function<void()> render_hook_;
  int current_frame_ = 0;
  int next_ticket_ = 1;
  int pending_ticket_ = 0;
  std::optional<OpenFailure> open_failure_;
  std::vector<PictureWarning> warnings_;

  OutputProblem problem_ = OutputProblem::kNoPicture;
  std::string problem_detail_;
  std::optional<output::SketchMismatch> sketch_mismatch_;
  // Why the last rendering of the pictures failed, kNone when it did not.
  OutputProblem render_problem_ = OutputProblem::kNone;
  std::string render_problem_detail_;
  std::vector<picture::Frame> bitmaps_;
  picture::Bitmap preview_;
  std::vector<output::PlannedFile> files_;
  std::string code_text_;

  bool playing_ = false;
  int shown_ms_ = 0;  // how long the current frame has shown while playing
};

// The bytes as a C-like listing, sixteen to a line: "0x50, 0x34, ...".
std::string ByteListing(const std::string& bytes);

}  // namespace pagebits::studio
