#include "apps/pagebits_cli.h"

#include <atomic>
#include <cstdio>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "apps/preview_output.h"
#include "apps/usable_cores.h"
#include "conversion/conversion.h"
#include "output/file_set_writer.h"
#include "output/output_plan.h"
#include "output/output_writer.h"
#include "output/sketch_marker.h"
#include "picture/load_status.h"
#include "platform/file_system.h"

namespace pagebits::apps {

namespace {

// One picture argument, converted.
struct Converted {
  picture::LoadStatus status;
  std::vector<picture::Frame> frames;
  bool rendered = false;
};

// One output: what it is called and the frames it holds.
struct Output {
  std::string name;  // the array's name
  std::vector<picture::Frame> frames;
};

Converted ConvertPicture(const std::string& path, const CliOptions& options, bool fit_thread) {
  Converted converted;
  conversion::Conversion conversion;
  conversion.set_read_gif(true);
  conversion.set_fit_thread(fit_thread);
  conversion.set_memory_budget(options.max_memory);
  converted.status = conversion.LoadFor(path, options.conversion.picture);
  if (!converted.status.ok()) return converted;
  for (int i = 0; i < conversion.frame_count(); ++i) {
    auto bitmap = conversion.Render(options.conversion, i);
    if (!bitmap) {
      converted.status = picture::LoadStatus::Failure(picture::LoadProblem::kOutOfMemory);
      return converted;
    }
    converted.frames.push_back({std::move(*bitmap), conversion.frame_delay_ms(i)});
  }
  converted.rendered = true;
  return converted;
}

// Every picture, on all cores when there are several; the results in the
// order of the arguments, the same as one at a time.
std::vector<Converted> ConvertAll(const CliOptions& options) {
  std::vector<Converted> results(options.pictures.size());
  const std::size_t cores = UsableCores();
  const std::size_t workers = std::min<std::size_t>(cores, results.size());
  // With a core to spare for each picture, each fits its rows on one more thread.
  const bool fit_thread = cores >= 2 * results.size();
  if (workers <= 1) {
    for (std::size_t i = 0; i < results.size(); ++i) {
      results[i] = ConvertPicture(options.pictures[i], options, fit_thread);
    }
    return results;
  }
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (std::size_t w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      for (std::size_t i = next++; i < results.size(); i = next++) {
        results[i] = ConvertPicture(options.pictures[i], options, fit_thread);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  return results;
}

// A warning for a picture whose orientation tag (Exif in a JPEG, or TIFF's)
// says it is stored turned, converted as stored: what would turn it upright.
// Nothing with --rotate auto, or when the turn asked for is that one.
std::optional<std::string> OrientationWarning(const picture::LoadStatus& status,
                                              const conversion::PictureOptions& picture) {
  if (picture.auto_orientation) return std::nullopt;
  const steps::Orientation upright = steps::FromExifOrientation(status.orientation);
  if (upright == steps::Orientation{} || picture.orientation == upright) return std::nullopt;
  return "its orientation tag says it is stored turned (" + steps::OrientationOptions(upright) +
         " puts it upright); --rotate auto follows it";
}

std::string WithSeparator(std::string folder) {
  if (folder.back() != '/') folder += '/';
  return folder;
}

// Whether the output would write the 128x64 edition's sketch folder: the
// edition's size and its c text in pages, or an explicit --sketch.
std::optional<output::SketchLibrary> SketchOf(const CliOptions& options) {
  if (options.sketch) return options.sketch;
  if (options.profile != nullptr && !options.each && options.encode.format == output::Format::kC &&
      options.encode.layout == output::Layout::kPages) {
    return output::EditionSketch(*options.profile);
  }
  return std::nullopt;
}

// What pagebits says is wrong: what it is about (an option, "--sketch", or
// a path) and why; one line on standard error.
struct Problem {
  std::string what;
  std::string why;
};

// Says `problem` on standard error and gives `code`.
int Report(int code, const Problem& problem) { return Fail(code, problem.what, problem.why); }

// A sketch that cannot be made, in pagebits' options: "--sketch oled-i2c has
// no 84x48 display: use -s 128x64".
std::string SketchMismatchText(const output::SketchMismatch& mismatch) {
  const std::string library = "--sketch " + std::string(output::SketchLibraryName(mismatch.library));
  auto size = [](output::DisplaySize s) { return std::to_string(s.width) + "x" + std::to_string(s.height); };
  if (mismatch.kind == output::SketchMismatch::Kind::kSize) {
    std::string working;
    for (const output::DisplaySize& s : mismatch.sizes) working += (working.empty() ? "-s " : " or -s ") + size(s);
    return library + " has no " + size(mismatch.asked) + " display: use " + working;
  }
  const std::string needed(output::LayoutName(mismatch.needed));
  return library + " draws layout " + needed + ", not " + std::string(output::LayoutName(mismatch.chosen)) +
         ": leave out --layout or give --layout " + needed;
}

// Options that cannot encode their frames, in pagebits' options: "-f xbm
// holds one picture, not 3: use -f c, header, pbm or bin for frames, or
// --each for one file per picture".
std::string EncodeMismatchText(const output::EncodeMismatch& mismatch) {
  const std::string format = "-f " + std::string(output::FormatName(mismatch.format));
  switch (mismatch.kind) {
    case output::EncodeMismatch::Kind::kBadName:
      return "--name: " + mismatch.name_problem + ": give another name";
    case output::EncodeMismatch::Kind::kNoPicture:
      return "no picture to encode";
    case output::EncodeMismatch::Kind::kPixelsNotHeld: {
      std::string holding;
      for (output::Format f : output::FormatsHolding(mismatch.pixels)) {
        holding += (holding.empty() ? "" : ", ") + std::string(output::FormatName(f));
      }
      return format + " cannot hold " + std::string(picture::PixelKindName(mismatch.pixels)) +
             " pixels: " + (holding.empty() ? std::string("no format can") : "use -f " + holding);
    }
    case output::EncodeMismatch::Kind::kXbmFrames:
      return format + " holds one picture, not " + std::to_string(mismatch.frame_count) +
             ": use -f c, header, pbm or bin for frames, or --each for one file per picture";
    case output::EncodeMismatch::Kind::kXbmLayout:
      return format + " is always rows-lsb: leave out --layout or give --layout rows-lsb";
    case output::EncodeMismatch::Kind::kPbmLayout:
      break;
  }
  return format + " has its own rows (bit 7 the leftmost pixel): leave out --layout or give --layout rows";
}

// What pagebits was doing when a write failed.
enum class WriteStep { kOutputFolder, kPreviewFolder, kFiles, kStandardOutput };

// A failed write in pagebits' words: "cannot write PATH" (the preview's:
// "cannot write the preview PATH"), "cannot create folder PATH", and the
// system's reason.
Problem WriteFailure(const output::WriteResult& result, WriteStep step, const std::string& preview_png) {
  const std::string& path = result.failed_path;
  Problem problem{path, output::SystemReason(result).value_or("cannot be written")};
  switch (step) {
    case WriteStep::kOutputFolder:
      problem.what = "cannot create folder " + path;
      break;
    case WriteStep::kPreviewFolder:
      problem.what = "cannot create folder " + path + " for the preview";
      break;
    case WriteStep::kFiles:
      problem.what = (!preview_png.empty() && path == preview_png ? "cannot write the preview " : "cannot write ") + path;
      break;
    case WriteStep::kStandardOutput:
      break;
  }
  return problem;
}

// Usage errors that need more than one option to see. It only looks: the
// options written with are EffectiveEncodeOptions'.
std::optional<Problem> CombinationProblem(const CliOptions& options) {
  const int width = options.conversion.picture.width;
  const int height = options.conversion.picture.height;
  if (options.sketch) {
    auto sketch_problem = [](std::string why) { return Problem{"--sketch", std::move(why)}; };
    if (options.format_chosen && options.encode.format != output::Format::kC) {
      return sketch_problem("a sketch holds graphics.c; choose -f c or leave -f out");
    }
    if (options.each) return sketch_problem("cannot be combined with --each (one sketch shows one array)");
    if (options.to_stdout) return sketch_problem("writes a folder; cannot be combined with --stdout");
    const std::optional<output::Layout> chosen =
        options.layout_chosen ? std::optional<output::Layout>(options.encode.layout) : std::nullopt;
    if (auto mismatch = output::FindSketchMismatch(*options.sketch, width, height, chosen)) {
      return sketch_problem(SketchMismatchText(*mismatch));
    }
  }
  if (options.each) {
    if (options.name_chosen) {
      return Problem{"--each", "names each output after its picture; cannot be combined with --name"};
    }
    if (options.to_stdout && options.pictures.size() > 1) {
      return Problem{"--each", "writes one file per picture; not to --stdout"};
    }
  } else if (options.pictures.size() > 1 && options.encode.format == output::Format::kXbm) {
    return Problem{"usage", "an X bitmap holds one picture; give one, or use --each"};
  }
  // A sketch's array is format c, whose layout is free: the chosen format and
  // layout are what is checked.
  if (auto mismatch =
          output::FindEncodeMismatch(options.encode, options.conversion.pixel_kind, 1, options.layout_chosen)) {
    return Problem{options.layout_chosen ? "-l" : "-f", EncodeMismatchText(*mismatch)};
  }
  return std::nullopt;
}

// The input picture that `output` is (the same file, whatever the names), or nullptr.
const std::string* InputAt(const std::string& output, const std::vector<std::string>& pictures) {
  const auto out = platform::IdentifyFile(output);
  if (!out) return nullptr;
  for (const std::string& picture : pictures) {
    if (platform::IdentifyFile(picture) == out) return &picture;
  }
  return nullptr;
}

// The frames as the bytes written give them back, so a layout fault shows.
std::vector<picture::Bitmap> DecodedBack(const std::vector<Output>& outputs, output::Layout layout) {
  std::vector<picture::Bitmap> shown;
  for (const Output& output : outputs) {
    for (const picture::Frame& frame : output.frames) {
      const auto bytes = output::PackBitmap(frame.bitmap, layout);
      shown.push_back(output::UnpackBitmap(bytes, frame.bitmap.width(), frame.bitmap.height(), layout));
    }
  }
  return shown;
}

}  // namespace

int RunPagebits(int argc, char** argv) {
  int exit_code = kExitUsage;
  auto parsed = ParseCommandLine(argc, argv, exit_code);
  if (!parsed) return exit_code;
  CliOptions& options = *parsed;

  if (auto problem = CombinationProblem(options)) return Report(kExitUsage, *problem);
  const std::optional<output::SketchLibrary> sketch = SketchOf(options);
  const output::EncodeOptions effective = output::EffectiveEncodeOptions(options.encode, options.sketch);

  std::vector<Converted> converted = ConvertAll(options);
  for (std::size_t i = 0; i < converted.size(); ++i) {
    if (!converted[i].status.ok()) {
      return Fail(kExitUnreadablePicture, options.pictures[i], picture::LoadProblemText(converted[i].status, true));
    }
  }
  if (!options.quiet) {
    for (std::size_t i = 0; i < converted.size(); ++i) {
      std::vector<std::string> warnings = converted[i].status.warnings;
      if (auto turned = OrientationWarning(converted[i].status, options.conversion.picture)) warnings.push_back(*turned);
      for (const std::string& warning : warnings) {
        std::fprintf(stderr, "pagebits: warning: %s: %s\n", options.pictures[i].c_str(), warning.c_str());
      }
    }
  }

  // What goes into which output.
  std::vector<Output> outputs;
  if (options.each) {
    std::vector<std::string> taken;
    for (std::size_t i = 0; i < converted.size(); ++i) {
      std::string name = output::IdentifierFromFileName(options.pictures[i]);
      std::string unique = name;
      for (int n = 2; std::find(taken.begin(), taken.end(), unique) != taken.end() || !output::IsCIdentifier(unique);
           ++n) {
        unique = name + "_" + std::to_string(n);
      }
      taken.push_back(unique);
      outputs.push_back({unique, std::move(converted[i].frames)});
    }
  } else {
    Output all{effective.name, {}};
    for (Converted& c : converted) {
      for (picture::Frame& frame : c.frames) all.frames.push_back(std::move(frame));
    }
    outputs.push_back(std::move(all));
  }
  for (const Output& output : outputs) {
    output::EncodeOptions encode = effective;
    encode.name = output.name;
    if (auto mismatch = output::FindEncodeMismatch(encode, options.conversion.pixel_kind, output.frames.size(),
                                                   options.layout_chosen)) {
      return Fail(kExitUsage, options.each ? output.name : "-f", EncodeMismatchText(*mismatch));
    }
  }

  // Every file with its text, before anything is written.
  const std::string folder = options.to_stdout ? std::string() : WithSeparator(options.output_dir);
  std::vector<output::PlannedFile> files;
  for (const Output& output : outputs) {
    output::EncodeOptions encode = effective;
    encode.name = output.name;
    for (output::PlannedFile& file : output::PlanOutputFiles(output.frames, encode, sketch, folder, options.each)) {
      files.push_back(std::move(file));
    }
  }

  // Nothing may replace a picture that is being read.
  std::vector<std::string> written_paths;
  for (const output::PlannedFile& file : files) written_paths.push_back(file.path);
  if (!options.preview_png.empty()) written_paths.push_back(options.preview_png);
  for (const std::string& path : written_paths) {
    if (options.to_stdout && path != options.preview_png) continue;
    if (const std::string* input = InputAt(path, options.pictures)) {
      return Fail(kExitOutputFailed, path, "is the picture " + *input + " being read; it is not replaced");
    }
  }

  std::FILE* report = options.to_stdout ? stderr : stdout;
  auto said = [&](const std::string& path) {
    if (!options.quiet) std::fprintf(report, "wrote %s\n", path.c_str());
  };
  const std::vector<picture::Bitmap> shown = DecodedBack(outputs, effective.layout);
  if (options.ascii) {
    const std::string text = PreviewAscii(shown);
    std::fwrite(text.data(), 1, text.size(), report);
  }
  // The preview is one more file of the run, written with the others.
  std::optional<output::PlannedFile> preview;
  if (!options.preview_png.empty()) {
    const std::string preview_folder =
        platform::Utf8FromPath(platform::FileSystemPath(options.preview_png).parent_path());
    const output::WriteResult made = output::CreateFolder(preview_folder, output::FolderParents::kMadeToo);
    if (!made.ok()) return Report(kExitOutputFailed, WriteFailure(made, WriteStep::kPreviewFolder, options.preview_png));
    const output::PanelLook look = options.look.value_or(
        sketch ? output::SketchPanelLook(*sketch, options.conversion.picture.width, options.conversion.picture.height)
               : output::PanelLook::kOled);
    std::string error;
    std::optional<std::string> png = PreviewPng(shown, output::PanelLookColours(look), error);
    if (!png) return Fail(kExitOutputFailed, "cannot write the preview " + options.preview_png, error);
    preview = output::PlannedFile{options.preview_png, std::move(*png)};
  }
  auto write_failed = [&](const output::WriteResult& result, WriteStep step) {
    return Report(kExitOutputFailed, WriteFailure(result, step, options.preview_png));
  };

  if (options.to_stdout) {
    if (preview) {
      const output::WriteResult result = output::WriteTextFile(preview->text, preview->path);
      if (!result.ok()) return write_failed(result, WriteStep::kFiles);
      said(preview->path);
    }
    std::fflush(stdout);
    const output::WriteResult result =
        output::WriteToDescriptor(files.front().text, platform::BinaryStandardOutput(), "standard output");
    if (!result.ok()) return write_failed(result, WriteStep::kStandardOutput);
    return kExitOk;
  }

  const output::WriteResult made = output::CreateFolder(options.output_dir, output::FolderParents::kMadeToo);
  if (!made.ok()) return write_failed(made, WriteStep::kOutputFolder);
  // A sketch the user edited stays as it is, unless --force.
  if (sketch && !options.force && output::IsUsersSketch(files[1].path)) {
    if (!options.quiet) {
      std::fprintf(stderr, "pagebits: warning: %s: edited by hand; kept (--force replaces it)\n",
                   files[1].path.c_str());
    }
    files.pop_back();
  }
  if (preview) files.insert(files.begin(), std::move(*preview));
  const output::WriteResult result = output::WriteOutputFiles(files, sketch, folder);
  if (!result.ok()) return write_failed(result, WriteStep::kFiles);
  for (const std::string& path : result.written) said(path);
  return kExitOk;
}

}  // namespace pagebits::apps
