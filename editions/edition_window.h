// The window of each edition: its client area and the texts it shows. The
// display and the files it writes are the edition's profile
// (output/edition_profile.h).
#pragma once

#include <string_view>

#include "output/edition_profile.h"

namespace pagebits::editions {

struct EditionWindow {
  int ClientWidth;
  int ClientHeight;
  std::string_view TitlePrefix;   // the title is this and the threshold
  std::string_view SavedMessage;  // shown once the files are written
};

extern const EditionWindow kWindow128x64;
extern const EditionWindow kWindow84x48;

// The window of the edition whose profile is `profile` (told by its display).
const EditionWindow& WindowOf(const output::EditionProfile& profile);

// The title before any picture is opened, in both editions.
inline constexpr std::string_view kInitialTitle = "OK";

}  // namespace pagebits::editions
