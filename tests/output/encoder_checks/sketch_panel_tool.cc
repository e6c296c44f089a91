// The pictures for the sketch-panel check, and its comparison of what a
// sketch drew on the stand-in panel with pagebits' --preview.
//   sketch_panel_tool pictures FOLDER
//     photo.png: a grey square with light and dark shapes (a letterbox on
//     every display with --fit contain); spinner.gif: three frames of a bar
//     turning, with delays.
//   sketch_panel_tool compare PANEL_FILE PREVIEW.png
//     PANEL_FILE as host_arduino/panel_host.cpp writes it; each frame drawn
//     must be the preview's frame of that panel's look, pixel for pixel, in
//     the look's colours.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "output/panel_look.h"
#include "tests/support/gif_writer.h"
#include "tests/support/png_writer.h"

namespace {

using pagebits::output::PanelLook;

// An empty vector counts as a failure, so a picture writer that produced no bytes is reported like
// a folder that cannot be written.
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return !bytes.empty() && static_cast<bool>(out);
}

int WritePictures(const std::string& folder) {
  namespace t = pagebits::testing;
  const int side = 90;
  t::PngImage photo = t::PngImage::Make(side, side, PNG_COLOR_TYPE_GRAY, 8);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int dx = x - 30, dy = y - 40;
      // The ramp runs from 40 at x=0 to 218 at x=89. The shapes below overwrite it in order, and
      // the foot comes last because it inverts whatever grey is there: 40 at (0, 72) becomes 215.
      int grey = 40 + x * 2;                                        // dark at the left, light at the right
      if (dx * dx + dy * dy < 18 * 18) grey = 230;                  // a light disc
      if (x > 55 && x < 80 && y > 10 && y < 25) grey = 10;          // a dark bar
      if ((x / 6 + y / 6) % 2 == 0 && y > 70) grey = 255 - grey;    // a chequered foot
      photo.SetPixel(x, y, {static_cast<std::uint16_t>(grey > 255 ? 255 : grey)});
    }
  }
  t::GifAnimation spinner{40, 30, {{0, 0, 0}, {255, 255, 255}, {128, 128, 128}}, {}};
  for (int frame = 0; frame < 3; ++frame) {
    t::GifFrame image = t::GifFrame::Filled(0, 0, 40, 30, 0);
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        // The bar lies across rows 12 to 17, then stands in columns 17 to 22, then runs along the
        // diagonal, so frames shown out of order or twice cannot match.
        const bool bar = frame == 0   ? (y >= 12 && y < 18)
                         : frame == 1 ? (x >= 17 && x < 23)
                                      : (x - y > -4 && x - y < 4);
        // The bar wins over the grey strip in the four left columns: in the first frame (0, 12) is
        // index 1 and (0, 0) is index 2.
        if (bar) image.indices[static_cast<std::size_t>(y * 40 + x)] = 1;
        else if (x < 4) image.indices[static_cast<std::size_t>(y * 40 + x)] = 2;
      }
    }
    // The delays are 10, 20 and 30, different for each frame.
    spinner.frames.push_back(image.Control(1, 10 * (frame + 1)));
  }
  if (!WriteBytes(folder + "/photo.png", t::WritePng(photo)) ||
      !WriteBytes(folder + "/spinner.gif", t::WriteGif(spinner).bytes)) {
    std::fprintf(stderr, "sketch_panel_tool: cannot write the pictures into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}

// Rows run from the top with no padding between them; Compare's pixel index depends on that.
struct Rgb {
  std::vector<std::uint8_t> pixels;  // 3 bytes a pixel
  int width = 0;
  int height = 0;
};

// Reads a PNG through libpng's simplified API, which converts grey or palette files to RGB once
// the format is set. After a false result, rgb may already have its size but no usable pixels.
bool ReadPng(const std::string& path, Rgb& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  image.format = PNG_FORMAT_RGB;
  rgb.width = static_cast<int>(image.width);
  rgb.height = static_cast<int>(image.height);
  // PNG_IMAGE_SIZE depends on image.format, so the format must be set first; 128x64 in RGB needs
  // 24576 bytes.
  rgb.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return false;
  }
  return true;
}

// Returns 0 when every pixel matches and 1 for unreadable input, sizes that disagree or differing
// pixels.
int Compare(const std::string& panel_path, const std::string& preview_path) {
  std::ifstream panel(panel_path);
  std::string kind;
  int width = 0, height = 0, frames = 0;
  // A run that sent no picture leaves the header " 0 0 0": the first 0 is read as the kind and the
  // frame count is missing, so it stops here.
  if (!(panel >> kind >> width >> height >> frames) || width <= 0 || height <= 0 || frames <= 0) {
    std::fprintf(stderr, "%s: no panel pictures\n", panel_path.c_str());
    return 1;
  }
  const auto look = pagebits::output::ParsePanelLook(kind);
  Rgb preview;
  if (!look || !ReadPng(preview_path, preview)) {
    std::fprintf(stderr, "%s or %s cannot be read\n", panel_path.c_str(), preview_path.c_str());
    return 1;
  }
  // The preview stacks its frames downwards, so three frames of 128x64 need 128x192. The pixel
  // index below uses the panel's width for both pictures and would read the wrong place without
  // this check.
  if (preview.width != width || preview.height != height * frames) {
    std::fprintf(stderr, "the sketch drew %d frames of %dx%d; the preview is %dx%d\n", frames, width, height,
                 preview.width, preview.height);
    return 1;
  }
  const pagebits::output::PanelColours colours = pagebits::output::PanelLookColours(*look);
  long differing = 0;
  for (int row = 0; row < height * frames; ++row) {
    // At the end of the file the line stays empty, which the length check reports as cut short.
    std::string line;
    panel >> line;
    if (static_cast<int>(line.size()) != width) {
      std::fprintf(stderr, "%s: row %d is cut short\n", panel_path.c_str(), row);
      return 1;
    }
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = &preview.pixels[static_cast<std::size_t>((row * width + x) * 3)];
      // Packed as 0xRRGGBB to compare with the look's colours: bytes 255, 128, 0 give 0xFF8000.
      const std::uint32_t shown = static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
      const std::uint32_t drawn = line[static_cast<std::size_t>(x)] == '1' ? colours.one : colours.zero;
      // The count goes up only for a pixel that differs, and only the first one is printed.
      if (shown != drawn && differing++ == 0) {
        // With a height of 64, row 70 is reported as frame 2, y 6.
        std::fprintf(stderr, "frame %d pixel (%d, %d): the %s sketch drew #%06X, the preview shows #%06X\n",
                     row / height + 1, x, row % height, kind.c_str(), static_cast<unsigned>(drawn),
                     static_cast<unsigned>(shown));
      }
    }
  }
  if (differing != 0) {
    std::fprintf(stderr, "%ld pixels differ\n", differing);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Wrong arguments give 2, apart from the 1 of a failed command.
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "pictures" && argc == 3) return WritePictures(argv[2]);
  if (command == "compare" && argc == 4) return Compare(argv[2], argv[3]);
  std::fprintf(stderr, "usage: sketch_panel_tool pictures FOLDER | compare PANEL_FILE PREVIEW.png\n");
  return 2;
}
