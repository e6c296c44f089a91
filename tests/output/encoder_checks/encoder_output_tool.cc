// Writes every text format x target x layout (one frame and three), every
// sketch, and xbm / pbm files with the pixels they must show, into a folder,
// with a list of what each file is, for the compile, link and ImageMagick
// checks beside it. Usage: encoder_output_tool FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/encode.h"
#include "output/layout.h"
#include "output/output_plan.h"
#include "output/output_writer.h"
#include "output/sketch_text.h"

namespace {

namespace fs = std::filesystem;
using namespace pagebits::picture;
using namespace pagebits::output;

// Generates test frames in memory, encodes them and records beside each result what a checker
// should find in it. main works in three passes: text formats, image files, then whole sketches.
// In each, Frames builds numbered bitmaps through Pattern, the encoder or sketch planner turns
// them into output, and a line is added to outputs.txt. The image pass also stores the source
// pixels through PixelDigits, so the encoded file can be compared with what went in. The passes
// share the list stream and one success flag, which together decide the exit code.
struct Picture {
  const char* label;
  int width;
  int height;
};
// Sizes on and off byte boundaries. 257 is 32 * 8 + 1, so the last byte of a row holds a single
// pixel; 84 needs 11 bytes with 4 bits to spare, while 128x64 fills whole bytes both ways. The
// label goes into file names and array symbols, so it must stay distinct and use only identifier
// characters.
constexpr Picture kPictures[] = {{"1x1", 1, 1}, {"9x5", 9, 5}, {"257x33", 257, 33}, {"128x64", 128, 64}, {"84x48", 84, 48}};
constexpr Layout kLayouts[] = {Layout::kPages, Layout::kPagesMsb, Layout::kRows, Layout::kRowsLsb};

Bitmap Pattern(int width, int height, int seed) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    // The seed shifts the pattern between frames: at (1, 0) the remainder is 3, 1 and 6 for seeds
    // 0, 1 and 2, so only the second frame lights that pixel. The diagonal is lit for every seed,
    // which makes the 1x1 frames identical.
    for (int x = 0; x < width; ++x) bitmap.Set(x, y, ((x * 31 + y * 17 + x * y + seed * 5) % 7) < 3 || x == y);
  }
  return bitmap;
}

// Three frames; the second set of delays has one frame without its own.
std::vector<Frame> Frames(int width, int height, int count, bool delays) {
  std::vector<Frame> frames;
  // With delays on, three frames get 40, 0 and 120.
  for (int i = 0; i < count; ++i) frames.push_back({Pattern(width, height, i), delays ? (i == 1 ? 0 : 40 * (i + 1)) : 0});
  return frames;
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  // Binary mode keeps the bytes as given; line end translation would damage packed pixel data. If
  // the file can't be opened, the stream stays failed and the result is false.
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

// The pixels as ImageMagick's plain PBM gives them: "W H" then one digit a
// pixel, row by row, 1 for black.
std::string PixelDigits(const Bitmap& bitmap, bool lit_is_black) {
  std::string text = std::to_string(bitmap.width()) + " " + std::to_string(bitmap.height()) + "\n";
  for (int y = 0; y < bitmap.height(); ++y) {
    // Comparing the two flags covers both polarities: with lit_is_black false, an unlit pixel
    // gives '1' and a lit one '0'.
    for (int x = 0; x < bitmap.width(); ++x) text += bitmap.Lit(x, y) == lit_is_black ? '1' : '0';
  }
  return text + "\n";
}

// Three frames give "f3", or "f3d" with delays, which keeps the two cases in separate files.
std::string FrameCountLabel(std::size_t count, bool delays) {
  return "f" + std::to_string(count) + (delays ? "d" : "");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: encoder_output_tool FOLDER\n");
    return 2;
  }
  const fs::path root = argv[1];
  // The folders have to exist before any stream is opened below them, as ofstream creates none.
  // Existing folders are accepted; an error throws.
  fs::create_directories(root / "text");
  fs::create_directories(root / "images");
  fs::create_directories(root / "sketches");
  std::ofstream list(root / "outputs.txt", std::ios::binary);  // plain line ends on Windows too
  bool ok = true;

  // Text formats. List line: text FILE TARGET ARRAY_SYMBOL ARRAY_BYTES DELAYS_SYMBOL DELAY_BYTES
  struct FrameCase {
    int count;
    bool delays;
  };
  for (const Picture& picture : kPictures) {
    for (const FrameCase frame_case : {FrameCase{1, false}, FrameCase{3, false}, FrameCase{3, true}}) {
      const std::vector<Frame> frames = Frames(picture.width, picture.height, frame_case.count, frame_case.delays);
      for (const Format format : {Format::kC, Format::kHeader, Format::kXbm}) {
        // XBM is written for one frame and one layout only, so each picture gives 2 XBM files
        // beside 24 each for C and header: 50 per picture, 250 in total.
        if (format == Format::kXbm && frame_case.count > 1) continue;
        for (const Target target : {Target::kAvr, Target::kPlain}) {
          for (const Layout layout : kLayouts) {
            if (format == Format::kXbm && layout != Layout::kRowsLsb) continue;
            // The prefix is needed because the labels start with a digit, which a C identifier
            // can't.
            const std::string name = "img_" + std::string(picture.label) + "_" + std::to_string(frames.size());
            const EncodeOptions options{format, layout, target, name};
            const std::string file = std::string(FormatName(format)) + "_" + std::string(TargetName(target)) + "_" +
                                     std::string(LayoutName(layout)) + "_" + picture.label + "_" +
                                     FrameCountLabel(frames.size(), frame_case.delays) + "." +
                                     (format == Format::kC ? "c" : format == Format::kHeader ? "h" : "xbm");
            // The write stands before "&& ok" so that an earlier failure doesn't short-circuit the
            // later writes.
            ok = WriteFile(root / "text" / file, EncodeFrames(frames, options)) && ok;
            const std::size_t bytes = PackedByteCount(picture.width, picture.height, EffectiveLayout(options));
            // XBM arrays carry the "_bits" suffix. The delays symbol is listed in every case; a
            // size of 0 marks output without delays, and three delays of 4 bytes give 12.
            list << "text text/" << file << " " << TargetName(target) << " "
                 << (format == Format::kXbm ? name + "_bits" : name) << " " << bytes * frames.size() << " "
                 << name << "_DELAYS " << (frame_case.delays ? 4 * frames.size() : 0) << "\n";
          }
        }
      }
    }
  }

  // Images. List line: image FILE INDEX EXPECTED_FILE
  for (const Picture& picture : kPictures) {
    const std::vector<Frame> frames = Frames(picture.width, picture.height, 3, false);
    const std::string base = std::string("images/") + picture.label;
    const EncodeOptions xbm{Format::kXbm, Layout::kRowsLsb, Target::kPlain, "img"};
    // Only the first frame goes into the XBM, so its list line has index 0.
    ok = WriteFile(root / (base + ".xbm"), EncodeFrames(std::span(frames).first(1), xbm)) && ok;
    // An X bitmap's set bit is its foreground, black to an image program.
    ok = WriteFile(root / (base + ".xbm.expected"), PixelDigits(frames[0].bitmap, true)) && ok;
    list << "image " << base << ".xbm 0 " << base << ".xbm.expected\n";

    const EncodeOptions pbm{Format::kPbm, Layout::kRows, Target::kAvr, "img"};
    // One PBM file takes all three frames, and the index in the list picks the image inside it.
    // Each frame has its own expected file, such as images/9x5.pbm.1.expected.
    ok = WriteFile(root / (base + ".pbm"), EncodeFrames(frames, pbm)) && ok;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const std::string expected = base + ".pbm." + std::to_string(i) + ".expected";
      // Polarity is the reverse of the XBM case: unlit pixels are expected as black.
      ok = WriteFile(root / expected, PixelDigits(frames[i].bitmap, false)) && ok;
      list << "image " << base << ".pbm " << i << " " << expected << "\n";
    }
  }

  // Sketches. List line: sketch FOLDER TARGET ARRAY_SYMBOL ARRAY_BYTES
  constexpr SketchLibrary kLibraries[] = {SketchLibrary::kOledI2c, SketchLibrary::kAdafruitSsd1306,
                                          SketchLibrary::kAdafruitPcd8544, SketchLibrary::kU8g2};
  constexpr Picture kDisplays[] = {{"128x64", 128, 64}, {"128x32", 128, 32}, {"84x48", 84, 48}};
  for (const SketchLibrary library : kLibraries) {
    for (const Picture& display : kDisplays) {
      // A reported mismatch means the library can't be paired with this display size, so no folder
      // or list line is made.
      if (FindSketchMismatch(library, display.width, display.height, std::nullopt)) continue;
      for (const FrameCase frame_case : {FrameCase{1, false}, FrameCase{3, false}, FrameCase{3, true}}) {
        for (const Target target : {Target::kAvr, Target::kPlain}) {
          for (const char* name : {"logo", "art"}) {
            const std::vector<Frame> frames = Frames(display.width, display.height, frame_case.count, frame_case.delays);
            const EncodeOptions options{Format::kC, SketchLayout(library), target, name};
            // Every loop variable is part of the folder name, so no combination overwrites
            // another.
            const std::string folder = "sketches/" + std::string(SketchLibraryName(library)) + "_" + display.label +
                                       "_" + FrameCountLabel(frames.size(), frame_case.delays) + "_" +
                                       std::string(TargetName(target)) + "_" + name;
            fs::create_directories(root / folder);
            // This path includes the root, while the list keeps folders relative to it. Planning
            // and writing must get the same parent.
            const std::string parent = (root / folder).string() + "/";
            ok = WriteOutputFiles(PlanOutputFiles(frames, options, library, parent), library, parent).ok() && ok;
            list << "sketch " << folder << "/demo_graphics " << TargetName(target) << " " << name << " "
                 << PackedByteCount(display.width, display.height, SketchLayout(library)) * frames.size() << "\n";
          }
        }
      }
    }
  }
  // Closing flushes the buffered lines first, so a late write error still shows in the stream
  // state tested next.
  list.close();
  if (!ok || !list) {
    std::fprintf(stderr, "encoder_output_tool: could not write every file below %s\n", argv[1]);
    return 1;
  }
  return 0;
}
