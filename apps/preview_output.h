// The two views of the black-and-white preview that pagebits can give besides
// the C source: a PNG file and text for the terminal.
#pragma once

#include <optional>
#include <string>

#include <span>

#include "output/panel_look.h"
#include "picture/bitmap.h"

namespace pagebits::apps {

// The frames, one below the other, as the bytes of a PNG in the panel's
// colours: 8-bit grey where both are grey (oled and epaper: 1 bits white),
// 8-bit RGB otherwise; nullopt (with the reason in `error`) when there is
// nothing to show or libpng fails.
std::optional<std::string> PreviewPng(std::span<const picture::Bitmap> frames, const output::PanelColours& colours,
                                      std::string& error);

// The frames as text, two pixel rows per line and a blank line between
// frames: a full block where both pixels are 1 bits (light, as a dark terminal
// shows them, whatever the panel), an upper or lower half block where one is,
// a space where none is.
std::string PreviewAscii(std::span<const picture::Bitmap> frames);

}  // namespace pagebits::apps
