#include "output/sketch_folder_writer.h"

#include <string>
#include <utility>

namespace pagebits::output {

namespace {

// Frozen: sketches saved by the editions and the output tests hold this text
// byte for byte, its quirks included ("Or", the comment glued to "{", no line
// end after the last "}"). Do not tidy it.
constexpr std::string_view kSketchText =
    "// Display:  SDA pin   -> Arduino Analog 4 Or the dedicated SDA pin\n"
    "//           SCL pin   -> Arduino Analog 5 Or the dedicated SCL pin\n"
    "\n"
    "#include <OLED_I2C.h>\n"
    "OLED  myOLED(SDA, SCL, 8);\n"
    "extern uint8_t logo[];\n"
    "void setup()\n"
    "{\n"
    "  myOLED.begin();\n"
    "  myOLED.clrScr();\n"
    "  myOLED.drawBitmap(0, 0, logo, 128, 64);\n"
    "  myOLED.update();\n"
    "}\n"
    "void loop()\n"
    "{"
    "//My Codes...\n"
    "}";

// Frozen: the editions cut the folder path at 260 characters and then drop
// trailing spaces and separators, so the same desktop path always yields the
// same folder. Keep both rules, even where longer paths would work.
constexpr std::size_t kMaxFolderPath = 260;

// The folder path as it is created: at most 260 characters, without
// trailing spaces, slashes or backslashes.
std::string SketchFolderPath(std::string_view desktop_folder, std::string_view folder_name) {
  std::string path(desktop_folder);
  path += folder_name;
  if (path.size() > kMaxFolderPath) path.resize(kMaxFolderPath);
  while (!path.empty() && (path.back() == ' ' || path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

}  // namespace

std::string_view SketchText() { return kSketchText; }

WriteResult WriteSketchFolderFiles(std::string_view parent_folder, std::span<const PlannedFile> files,
                                   OutputDisk& disk) {
  const std::string folder = SketchFolderPath(parent_folder, kProfile128x64.SketchFolderName);
  // An existing folder is fine; any other failure shows in the files below.
  WriteResult made = CreateFolder(folder, FolderParents::kMustExist, disk);
  WriteResult written = WriteFileSet(files, disk);
  // Name the folder when it is what kept the files from being written.
  if (!made.ok() && !written.ok()) {
    made.written = std::move(written.written);
    return made;
  }
  return written;
}

}  // namespace pagebits::output
