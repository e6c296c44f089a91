// The constants that tell the two editions apart. Each program binds one of
// the two instances when it is built; nothing chooses a profile at run time.
#pragma once

#include <string_view>

namespace pagebits::core {

struct EditionProfile {
  int DisplayWidth;
  int DisplayHeight;  // a multiple of 8
  int PageByteCount;  // DisplayWidth * DisplayHeight / 8
  int WindowClientWidth;
  int WindowClientHeight;
  std::string_view TitlePrefix;
  bool WritesSketch;
  std::string_view SketchFolderName;  // empty when WritesSketch is off
  std::string_view ArrayFilePath;     // relative to the desktop folder
  std::string_view SketchFilePath;    // empty when WritesSketch is off
  std::string_view SavedMessage;
};

extern const EditionProfile kProfile128x64;
extern const EditionProfile kProfile84x48;

// Texts shared by both editions.
inline constexpr std::string_view kInitialTitle = "OK";

}  // namespace pagebits::core
