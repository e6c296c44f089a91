// What a picture's transparent parts become: keep leaves the colour bytes as
// loaded (alpha ignored, as the editions do); black and white composite every
// pixel over that colour by its alpha.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "picture/image_store.h"
#include "picture/picture.h"
#include "platform/option_words.h"

namespace pagebits::steps {

enum class Background { kKeep, kBlack, kWhite };

// "keep", "black", "white".
std::optional<Background> ParseBackground(std::string_view word);
std::string_view BackgroundName(Background background);
std::span<const platform::OptionWord<Background>> BackgroundWords();

// The colour of the display outside a fitted picture: black for keep and
// black, white for white.
picture::ColourWord OutsideColour(Background background);

// Black or white and a 32-bit picture: every colour byte c of a pixel with
// alpha a becomes (c*a + b*(255-a) + 127) / 255 with b the background's
// level, and the alpha becomes 255 (the picture is opaque now). Keep, or a
// 24-bit picture: nothing changes.
void CompositeOverBackground(picture::Picture& picture, Background background);

}  // namespace pagebits::steps
