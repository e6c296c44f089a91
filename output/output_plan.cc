/*
 * Turns frames and options into a list of paths and contents without touching the disk.
 * EffectiveEncodeOptions settles format and layout first; PlanOutputFiles then encodes the frames
 * and, for a sketch, adds the source that draws them. An edition's Save takes the same path with
 * one frame and default options.
 */
#include "output/output_plan.h"

#include <algorithm>

#include "output/edition_profile.h"

namespace pagebits::output {

SketchInfo SketchInfoOf(std::span<const picture::Frame> frames, const EncodeOptions& encode) {
  SketchInfo info;
  info.name = encode.name;
  info.width = frames.front().bitmap.width();
  info.height = frames.front().bitmap.height();
  info.frame_count = static_cast<int>(frames.size());
  // Delays of 0 and 200 are both kept, so that indexes match the frames; if all are 0 the list
  // stays empty.
  if (std::any_of(frames.begin(), frames.end(), [](const picture::Frame& f) { return f.delay_ms > 0; })) {
    for (const picture::Frame& frame : frames) info.delays.push_back(frame.delay_ms);
  }
  info.target = encode.target;
  return info;
}

EncodeOptions EffectiveEncodeOptions(const EncodeOptions& chosen, std::optional<SketchLibrary> sketch) {
  EncodeOptions encode = chosen;
  // The sketch's choices go in before EffectiveLayout, which works from the format and layout set
  // here.
  if (sketch) {
    encode.format = Format::kC;
    encode.layout = SketchLayout(*sketch);
  }
  encode.layout = EffectiveLayout(encode);
  return encode;
}

std::vector<PlannedFile> PlanOutputFiles(std::span<const picture::Frame> frames, const EncodeOptions& encode,
                                         std::optional<SketchLibrary> sketch, std::string_view folder,
                                         bool named_after_output) {
  std::vector<PlannedFile> files;
  // Uses `encode` as it stands: with a sketch it must already hold format c and the library's
  // layout, or the array and the code drawing it disagree.
  std::string text = EncodeFrames(frames, encode);
  const std::string base(folder);
  if (sketch) {
    // The 128x64 edition's sketch folder, whichever library the sketch is for.
    files.push_back({base + std::string(kProfile128x64.ArrayFilePath), std::move(text)});
    files.push_back({base + std::string(kProfile128x64.SketchFilePath), SketchSource(*sketch, SketchInfoOf(frames, encode))});
    return files;
  }
  std::string file_name = OutputFileName(encode);
  if (named_after_output && encode.format == Format::kC) file_name = encode.name + ".c";
  files.push_back({base + file_name, std::move(text)});
  return files;
}

std::optional<SketchLibrary> EditionSketch(const EditionProfile& profile) {
  if (profile.WritesSketch) return SketchLibrary::kOledI2c;
  return std::nullopt;
}

std::vector<PlannedFile> PlanEditionFiles(const picture::Bitmap& bitmap, const EditionProfile& profile,
                                          std::string_view folder) {
  // A delay of 0 leaves the sketch's delay list empty.
  const picture::Frame frame{bitmap, 0};
  return PlanOutputFiles(std::span<const picture::Frame>(&frame, 1), EncodeOptions{}, EditionSketch(profile), folder);
}

}  // namespace pagebits::output
