// The constants that tell the two editions' outputs apart: the display and
// the files written. Each program binds one of the two instances when it is
// built; nothing chooses a profile at run time. The editions' window texts
// are in editions/edition_window.h.
#pragma once

#include <string_view>

namespace pagebits::output {

struct EditionProfile {
  int DisplayWidth;
  int DisplayHeight;  // a multiple of 8
  int PageByteCount;  // DisplayWidth * DisplayHeight / 8
  bool WritesSketch;
  std::string_view SketchFolderName;  // empty when WritesSketch is off
  std::string_view ArrayFilePath;     // relative to the desktop folder
  std::string_view SketchFilePath;    // empty when WritesSketch is off
};

extern const EditionProfile kProfile128x64;
extern const EditionProfile kProfile84x48;

}  // namespace pagebits::output
