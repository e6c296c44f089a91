#include "apps/pagebits_cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/preview_output.h"
#include "core/array_source_writer.h"
#include "core/edition_profile.h"
#include "core/monochrome.h"
#include "core/sketch_folder_writer.h"
#include "imaging/file_system.h"
#include "imaging/picture_loader.h"
#include "imaging/resample.h"

#ifndef PAGEBITS_VERSION
#define PAGEBITS_VERSION "unknown"
#endif

namespace pagebits::apps {

namespace {

constexpr std::string_view kUsage =
    "Usage: pagebits [-e 128x64|84x48] [-t THRESHOLD] [-o DIR | --stdout] [--preview FILE.png] [--ascii] PICTURE\n"
    "\n"
    "Turns a picture (BMP, ICO, JPEG, PNG, TGA, TIFF) into the page bytes of a\n"
    "monochrome display and writes them as C source, as the GUI editions' Save does.\n"
    "\n"
    "  -e, --edition 128x64|84x48  display size (default 128x64); 128x64 writes the\n"
    "                              sketch folder demo_graphics/, 84x48 graphics.c alone\n"
    "  -t, --threshold N           grey levels above N (1..254, default 127) become white\n"
    "  -o, --output DIR            write below DIR (default: the current folder)\n"
    "      --stdout                write only graphics.c, to standard output\n"
    "      --preview FILE.png      also write the black-and-white preview as a PNG\n"
    "      --ascii                 print the preview as text, two pixel rows a line\n"
    "  -h, --help                  show this help and exit\n"
    "      --version               show the version and exit\n"
    "\n"
    "Exit status: 0 success, 1 the picture could not be read, 2 wrong usage,\n"
    "3 the output could not be written.\n";

struct Options {
  const core::EditionProfile* profile = &core::kProfile128x64;
  int threshold = core::kInitialThreshold;
  std::string output_dir = ".";
  bool output_dir_given = false;
  bool to_stdout = false;
  std::string preview_png;
  bool ascii = false;
  std::string picture;
};

// Every failure ends as one line "pagebits: <what>: <why>" and an exit code.
int Fail(int code, std::string_view what, std::string_view why) {
  std::fprintf(stderr, "pagebits: %.*s: %.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(why.size()), why.data());
  return code;
}

std::optional<int> ParseThreshold(std::string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < core::kMinThreshold || value > core::kMaxThreshold) return std::nullopt;
  return value;
}

const core::EditionProfile* ParseEdition(std::string_view text) {
  if (text == "128x64") return &core::kProfile128x64;
  if (text == "84x48") return &core::kProfile84x48;
  return nullptr;
}

// Parses the command line; a usage error returns its exit code through `exit_code`.
std::optional<Options> ParseOptions(int argc, char** argv, int& exit_code) {
  Options options;
  std::vector<std::string_view> pictures;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (options_done || arg.empty() || arg[0] != '-' || arg == "-") {
      pictures.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> inline_value;
    if (arg.starts_with("--")) {
      if (auto eq = arg.find('='); eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        inline_value = arg.substr(eq + 1);
      }
    } else if (arg.size() > 2) {
      name = arg.substr(0, 2);
      inline_value = arg.substr(2);
    }
    auto value = [&](std::string_view option) -> std::optional<std::string_view> {
      if (inline_value) return inline_value;
      if (i + 1 < argc) return std::string_view(argv[++i]);
      exit_code = Fail(kExitUsage, option, "needs a value (see --help)");
      return std::nullopt;
    };
    auto no_value = [&]() {
      if (!inline_value) return true;
      exit_code = Fail(kExitUsage, name, "takes no value (see --help)");
      return false;
    };
    if (name == "-h" || name == "--help") {
      if (!no_value()) return std::nullopt;
      std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
      exit_code = kExitOk;
      return std::nullopt;
    } else if (name == "--version") {
      if (!no_value()) return std::nullopt;
      std::printf("pagebits %s\n", PAGEBITS_VERSION);
      exit_code = kExitOk;
      return std::nullopt;
    } else if (name == "-e" || name == "--edition") {
      auto text = value(name);
      if (!text) return std::nullopt;
      options.profile = ParseEdition(*text);
      if (options.profile == nullptr) {
        exit_code = Fail(kExitUsage, name, "edition must be 128x64 or 84x48, not '" + std::string(*text) + "'");
        return std::nullopt;
      }
    } else if (name == "-t" || name == "--threshold") {
      auto text = value(name);
      if (!text) return std::nullopt;
      auto threshold = ParseThreshold(*text);
      if (!threshold) {
        exit_code = Fail(kExitUsage, name,
                         "threshold must be a whole number from 1 to 254, not '" + std::string(*text) + "'");
        return std::nullopt;
      }
      options.threshold = *threshold;
    } else if (name == "-o" || name == "--output") {
      auto text = value(name);
      if (!text) return std::nullopt;
      if (text->empty()) {
        exit_code = Fail(kExitUsage, name, "the output folder name is empty");
        return std::nullopt;
      }
      options.output_dir = std::string(*text);
      options.output_dir_given = true;
    } else if (name == "--stdout") {
      if (!no_value()) return std::nullopt;
      options.to_stdout = true;
    } else if (name == "--preview") {
      auto text = value(name);
      if (!text) return std::nullopt;
      if (text->empty()) {
        exit_code = Fail(kExitUsage, name, "the preview file name is empty");
        return std::nullopt;
      }
      options.preview_png = std::string(*text);
    } else if (name == "--ascii") {
      if (!no_value()) return std::nullopt;
      options.ascii = true;
    } else {
      exit_code = Fail(kExitUsage, arg, "unknown option (see --help)");
      return std::nullopt;
    }
  }
  if (options.to_stdout && options.output_dir_given) {
    exit_code = Fail(kExitUsage, "--stdout", "cannot be combined with -o");
    return std::nullopt;
  }
  if (pictures.size() != 1) {
    exit_code = Fail(kExitUsage, "usage", pictures.empty() ? "no picture given (see --help)"
                                                           : "give exactly one picture (see --help)");
    return std::nullopt;
  }
  options.picture = std::string(pictures[0]);
  return options;
}

// Why a picture file cannot even be tried, or nullopt when it can.
std::optional<std::string> UnreadableReason(const std::string& path) {
  const imaging::PathStatus status = imaging::InspectPath(path);
  if (status.error != 0) return std::string(std::strerror(status.error));
  if (status.kind == imaging::PathKind::kFolder) return std::string("is a folder, not a picture file");
  if (status.kind != imaging::PathKind::kRegularFile) return std::string("is not a regular file");
  if (const int error = imaging::ReadAccessError(path); error != 0) return std::string(std::strerror(error));
  if (status.size == 0) return std::string("the file is empty");
  return std::nullopt;
}

std::string WithSeparator(std::string folder) {
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string ErrorText(int error) { return error != 0 ? std::strerror(error) : "cannot be written"; }

}  // namespace

int RunPagebits(int argc, char** argv) {
  int exit_code = kExitUsage;
  auto parsed = ParseOptions(argc, argv, exit_code);
  if (!parsed) return exit_code;
  const Options& options = *parsed;
  const core::EditionProfile& profile = *options.profile;

  if (auto reason = UnreadableReason(options.picture)) return Fail(kExitUnreadablePicture, options.picture, *reason);

  imaging::ImageStore store;
  imaging::DecoderRegistry registry;
  imaging::StartPictureLoading(registry);
  if (imaging::LoadPicture(store, imaging::kWorkingSlot, options.picture, registry) == nullptr) {
    return Fail(kExitUnreadablePicture, options.picture,
                "not a picture pagebits can read (BMP, ICO, JPEG, PNG, TGA or TIFF), or damaged");
  }
  if (imaging::ResizeToDisplay(store, profile) == nullptr) {
    return Fail(kExitUnreadablePicture, options.picture, "the picture could not be resampled (out of memory)");
  }
  core::RenderGrey(store);
  core::RenderThreshold(store, options.threshold);

  std::FILE* report = options.to_stdout ? stderr : stdout;
  if (options.ascii) {
    const std::string text = PreviewAscii(store);
    std::fwrite(text.data(), 1, text.size(), report);
  }

  if (!options.preview_png.empty()) {
    std::string error;
    if (!WritePreviewPng(store, options.preview_png, error)) {
      return Fail(kExitOutputFailed, options.preview_png, error);
    }
    std::fprintf(report, "wrote %s\n", options.preview_png.c_str());
  }

  if (options.to_stdout) {
    std::fflush(stdout);
    core::OutputFile out;
    out.AttachDescriptor(imaging::BinaryStandardOutput());
    const bool written = core::WriteArraySourceTo(out, store, profile);
    if (!out.Close() || !written) return Fail(kExitOutputFailed, "standard output", ErrorText(out.error()));
    return kExitOk;
  }

  std::error_code ec;
  const std::filesystem::path output_dir = imaging::FileSystemPath(options.output_dir);
  std::filesystem::create_directories(output_dir, ec);
  if (ec || !std::filesystem::is_directory(output_dir)) {
    return Fail(kExitOutputFailed, "cannot create folder " + options.output_dir,
                ec ? ec.message() : "a file of that name is in the way");
  }
  const std::string folder = WithSeparator(options.output_dir);
  const core::WriteResult result = core::SaveToFolder(store, profile, folder);
  if (!result.ok()) return Fail(kExitOutputFailed, "cannot write " + result.failed_path, ErrorText(result.error));
  std::fprintf(report, "wrote %s%s\n", folder.c_str(), std::string(profile.ArrayFilePath).c_str());
  if (profile.WritesSketch) std::fprintf(report, "wrote %s%s\n", folder.c_str(), std::string(profile.SketchFilePath).c_str());
  return kExitOk;
}

}  // namespace pagebits::apps
