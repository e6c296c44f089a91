// What the first bytes of a file say it is: whether it is a GIF (read only
// where GIF files are), and the name of a picture format that is not read, so
// that a refusal can say "GIF pictures are not read" instead of leaving the
// user to guess. Only signatures that are unambiguous are named.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace pagebits::readers {

// How many leading bytes the signatures look at.
inline constexpr std::size_t kSignatureBytes = 32;

// True when `prefix` starts with "GIF87a" or "GIF89a": the one test of
// whether a file is read as GIF.
bool LooksLikeGif(std::span<const std::uint8_t> prefix);

// The format's usual name ("GIF", "WebP", "JPEG 2000", ...), or an empty view.
std::string_view UnreadFormatName(std::span<const std::uint8_t> prefix);

}  // namespace pagebits::readers
