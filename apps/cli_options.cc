#include "apps/cli_options.h"

#include <getopt.h>

#include <cstdio>
#include <string_view>

#ifndef PAGEBITS_VERSION
#define PAGEBITS_VERSION "unknown"
#endif

namespace pagebits::apps {

namespace {

constexpr std::string_view kUsage =
    "Usage: pagebits [OPTIONS] PICTURE...\n"
    "\n"
    "Turns a picture (BMP, GIF, ICO, JPEG, PNG, TGA, TIFF) into the bits of a small\n"
    "monochrome display and writes them as C source or another format. With no\n"
    "option it writes what the 128x64 edition's Save writes.\n"
    "\n"
    "Display:\n"
    "  -e, --edition 128x64|84x48    an edition's size and output (default 128x64):\n"
    "                                128x64 writes the sketch folder demo_graphics/\n"
    "                                while the layout is pages and the format c (no\n"
    "                                --each), else the file alone; 84x48 graphics.c\n"
    "                                alone; --sketch writes its library's folder\n"
    "  -s, --size WxH                another display size, 1..1024 each side, with\n"
    "                                the file alone as output (graphics.c for -f c)\n"
    "                                unless --sketch is given; -e or -s, not both\n"
    "\n"
    "Picture:\n"
    "      --fit stretch|contain|cover|centre   how the picture meets the display\n"
    "                                (default stretch; contain and cover keep its aspect)\n"
    "      --background keep|black|white  what transparent pixels and the area around\n"
    "                                the picture become (default keep)\n"
    "      --rotate 0|90|180|270|auto  turn clockwise; auto: as the file's EXIF or TIFF\n"
    "                                orientation says (default 0)\n"
    "      --flip horizontal|vertical  mirror the turned picture\n"
    "  -t, --threshold N             grey levels above N (1..254, default 127) are lit\n"
    "  -d, --dither none|floyd-steinberg|atkinson|bayer   (default none)\n"
    "      --invert                  swap lit and unlit pixels\n"
    "\n"
    "Output:\n"
    "  -l, --layout pages|pages-msb|rows|rows-lsb   the bits in each byte (default\n"
    "                                pages; with --sketch the one its library draws)\n"
    "  -f, --format c|header|xbm|pbm|bin            (default c; xbm: one picture,\n"
    "                                rows-lsb)\n"
    "      --target avr|plain        avr: PROGMEM and <avr/pgmspace.h> (default);\n"
    "                                plain: any C compiler\n"
    "      --name IDENT              the array's name (default logo): a C identifier,\n"
    "                                not a keyword nor a name the Arduino core,\n"
    "                                avr-libc or the display libraries use (init, PI)\n"
    "      --sketch oled-i2c|adafruit-ssd1306|adafruit-pcd8544|u8g2\n"
    "                                write the sketch folder demo_graphics/ for that\n"
    "                                library, for -e or -s (format c; not with --each\n"
    "                                or --stdout)\n"
    "      --each                    one output per picture instead of one array of\n"
    "                                frames, each named after its file (a name a\n"
    "                                library uses gets img_: clock.png, img_clock);\n"
    "                                not with --name\n"
    "  -o, --output DIR              write below DIR (default: the current folder)\n"
    "      --stdout                  write the one file to standard output (the\n"
    "                                128x64 edition's: graphics.c); not with -o\n"
    "      --preview FILE.png        also write the preview, decoded from the bytes written\n"
    "      --ascii                   print the preview as text, two pixel rows a line\n"
    "      --look oled|lcd|epaper    the panel the preview shows (default: the sketch's;\n"
    "                                oled light on black, lcd dark on grey-green,\n"
    "                                epaper black on white)\n"
    "  -q, --quiet                   print no warnings and no 'wrote' lines\n"
    "      --force                   replace a demo_graphics.ino edited by hand\n"
    "      --max-memory MIB          the memory one load may take (default 1024)\n"
    "  -h, --help                    show this help and exit\n"
    "      --version                 show the version and exit\n"
    "\n"
    "Examples:\n"
    "  pagebits -t 100 -o firmware/ logo.png\n"
    "  pagebits -s 128x32 --fit contain -d atkinson -l rows -f header --name splash photo.jpg\n"
    "\n"
    "Exit status: 0 success, 1 a picture could not be read, 2 wrong usage,\n"
    "3 the output could not be written.\n";

enum LongOnly : int {
  kFit = 256,
  kBackground,
  kRotate,
  kFlip,
  kInvert,
  kTarget,
  kName,
  kSketch,
  kEach,
  kStdout,
  kPreview,
  kAscii,
  kLook,
  kMaxMemory,
  kForce,
  kVersion,
};

const option kOptions[] = {
    {"edition", required_argument, nullptr, 'e'},   {"size", required_argument, nullptr, 's'},
    {"fit", required_argument, nullptr, kFit},      {"background", required_argument, nullptr, kBackground},
    {"rotate", required_argument, nullptr, kRotate}, {"flip", required_argument, nullptr, kFlip},
    {"threshold", required_argument, nullptr, 't'}, {"dither", required_argument, nullptr, 'd'},
    {"invert", no_argument, nullptr, kInvert},      {"layout", required_argument, nullptr, 'l'},
    {"format", required_argument, nullptr, 'f'},    {"target", required_argument, nullptr, kTarget},
    {"name", required_argument, nullptr, kName},    {"sketch", required_argument, nullptr, kSketch},
    {"each", no_argument, nullptr, kEach},          {"output", required_argument, nullptr, 'o'},
    {"stdout", no_argument, nullptr, kStdout},      {"preview", required_argument, nullptr, kPreview},
    {"ascii", no_argument, nullptr, kAscii},        {"quiet", no_argument, nullptr, 'q'},
    {"look", required_argument, nullptr, kLook},
    {"max-memory", required_argument, nullptr, kMaxMemory},
    {"force", no_argument, nullptr, kForce},
    {"help", no_argument, nullptr, 'h'},            {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};
constexpr const char* kShortOptions = ":e:s:t:d:l:f:o:qh";

// A whole number of at most `digits` digits in min..max.
std::optional<int> ParseNumber(std::string_view text, int min, int max, std::size_t digits) {
  if (text.empty() || text.size() > digits) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::optional<std::pair<int, int>> ParseSize(std::string_view text) {
  const auto cross = text.find_first_of("xX");
  if (cross == std::string_view::npos) return std::nullopt;
  auto width = ParseNumber(text.substr(0, cross), 1, core::kMaxDisplaySide, 4);
  auto height = ParseNumber(text.substr(cross + 1), 1, core::kMaxDisplaySide, 4);
  if (!width || !height) return std::nullopt;
  return std::pair{*width, *height};
}

// The name the user typed for an option: "--fit", "-t".
std::string OptionName(int code, const option* long_option) {
  if (long_option != nullptr) return std::string("--") + long_option->name;
  return std::string("-") + static_cast<char>(code);
}

}  // namespace

int Fail(int code, const std::string& what, const std::string& why) {
  std::fprintf(stderr, "pagebits: %s: %s\n", what.c_str(), why.c_str());
  return code;
}

std::optional<CliOptions> ParseCommandLine(int argc, char** argv, int& exit_code) {
  CliOptions options;
  bool size_given = false;
  bool edition_given = false;
  bool rotate_auto = false;
  core::Orientation orientation;
  core::Flip flip = core::Flip::kNone;

  opterr = 0;
  optind = 0;  // a fresh scan, also when called more than once in a process
  for (;;) {
    int index = -1;
    const int code = getopt_long(argc, argv, kShortOptions, kOptions, &index);
    if (code == -1) break;
    const option* long_option = index >= 0 ? &kOptions[index] : nullptr;
    const std::string value = optarg != nullptr ? optarg : "";
    auto usage = [&](const std::string& what, const std::string& why) {
      exit_code = Fail(kExitUsage, what, why);
      return std::nullopt;
    };
    auto bad_value = [&](const std::string& expected) {
      return usage(OptionName(code, long_option), expected + ", not '" + value + "'");
    };
    switch (code) {
      case '?': {
        std::string shown = optopt != 0 ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
        if (auto eq = shown.find('='); eq != std::string::npos && shown.starts_with("--")) shown.resize(eq);
        return usage(shown, "unknown option (see --help)");
      }
      case ':': {
        std::string shown = optopt != 0 ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
        return usage(shown, "needs a value (see --help)");
      }
      case 'h':
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        exit_code = kExitOk;
        return std::nullopt;
      case kVersion:
        std::printf("pagebits %s\n", PAGEBITS_VERSION);
        exit_code = kExitOk;
        return std::nullopt;
      case 'e':
        if (value == "128x64") options.profile = &core::kProfile128x64;
        else if (value == "84x48") options.profile = &core::kProfile84x48;
        else return bad_value("edition must be 128x64 or 84x48");
        edition_given = true;
        break;
      case 's': {
        auto size = ParseSize(value);
        if (!size) return bad_value("size must be WxH with each side from 1 to 1024");
        options.conversion.picture.width = size->first;
        options.conversion.picture.height = size->second;
        size_given = true;
        break;
      }
      case kFit: {
        auto fit = core::ParseFit(value);
        if (!fit) return bad_value("fit must be stretch, contain, cover or centre");
        options.conversion.picture.fit = *fit;
        break;
      }
      case kBackground: {
        auto background = core::ParseBackground(value);
        if (!background) return bad_value("background must be keep, black or white");
        options.conversion.picture.background = *background;
        break;
      }
      case kRotate:
        if (value == "auto") {
          rotate_auto = true;
          orientation = {};
        } else if (auto rotation = core::ParseRotation(value)) {
          rotate_auto = false;
          orientation.rotation = *rotation;
        } else {
          return bad_value("rotate must be 0, 90, 180, 270 or auto");
        }
        break;
      case kFlip: {
        auto parsed = core::ParseFlip(value);
        if (!parsed) return bad_value("flip must be horizontal or vertical");
        flip = *parsed;
        break;
      }
      case 't': {
        auto threshold = ParseNumber(value, 1, 254, 3);
        if (!threshold) return bad_value("threshold must be a whole number from 1 to 254");
        options.conversion.threshold = *threshold;
        break;
      }
      case 'd': {
        auto dither = core::ParseDither(value);
        if (!dither) return bad_value("dither must be none, floyd-steinberg, atkinson or bayer");
        options.conversion.dither = *dither;
        break;
      }
      case kInvert:
        options.conversion.invert = true;
        break;
      case 'l': {
        auto layout = core::ParseLayout(value);
        if (!layout) return bad_value("layout must be pages, pages-msb, rows or rows-lsb");
        options.encode.layout = *layout;
        options.layout_chosen = true;
        break;
      }
      case 'f': {
        auto format = core::ParseFormat(value);
        if (!format) return bad_value("format must be c, header, xbm, pbm or bin");
        options.encode.format = *format;
        options.format_chosen = true;
        break;
      }
      case kTarget: {
        auto target = core::ParseTarget(value);
        if (!target) return bad_value("target must be avr or plain");
        options.encode.target = *target;
        break;
      }
      case kName:
        if (auto problem = core::NameProblem(value)) return usage("--name", *problem + ": give another name");
        options.encode.name = value;
        options.name_chosen = true;
        break;
      case kSketch: {
        auto sketch = core::ParseSketchLibrary(value);
        if (!sketch) return bad_value("sketch must be oled-i2c, adafruit-ssd1306, adafruit-pcd8544 or u8g2");
        options.sketch = *sketch;
        break;
      }
      case kEach:
        options.each = true;
        break;
      case 'o':
        if (value.empty()) return usage("-o", "the output folder name is empty");
        options.output_dir = value;
        options.output_dir_given = true;
        break;
      case kStdout:
        options.to_stdout = true;
        break;
      case kPreview:
        if (value.empty()) return usage("--preview", "the preview file name is empty");
        options.preview_png = value;
        break;
      case kAscii:
        options.ascii = true;
        break;
      case kLook: {
        auto look = core::ParsePanelLook(value);
        if (!look) return bad_value("look must be oled, lcd or epaper");
        options.look = *look;
        break;
      }
      case 'q':
        options.quiet = true;
        break;
      case kForce:
        options.force = true;
        break;
      case kMaxMemory: {
        auto mebibytes = ParseNumber(value, 1, 1 << 20, 7);
        if (!mebibytes) return bad_value("max-memory must be a whole number of MiB from 1 to 1048576");
        options.max_memory = static_cast<std::uint64_t>(*mebibytes) << 20;
        break;
      }
      default:
        return usage(argv[optind - 1], "unknown option (see --help)");
    }
  }
  for (int i = optind; i < argc; ++i) options.pictures.emplace_back(argv[i]);

  auto usage = [&](const std::string& what, const std::string& why) {
    exit_code = Fail(kExitUsage, what, why);
    return std::nullopt;
  };
  if (edition_given && size_given) return usage("-s", "cannot be combined with -e (-e already sets the size)");
  if (size_given) {
    options.profile = nullptr;
  } else {
    options.conversion.picture.width = options.profile->DisplayWidth;
    options.conversion.picture.height = options.profile->DisplayHeight;
  }
  orientation.flip = flip;
  options.conversion.picture.orientation = orientation;
  options.conversion.picture.auto_orientation = rotate_auto;

  if (options.to_stdout && options.output_dir_given) return usage("--stdout", "cannot be combined with -o");
  if (options.pictures.empty()) return usage("usage", "no picture given (see --help)");
  return options;
}

}  // namespace pagebits::apps
