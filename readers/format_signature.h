// Names the picture formats that are not read, from the first bytes of a
// file, so that a refusal can say "GIF pictures are not read" instead of
// leaving the user to guess. Only signatures that are unambiguous are named.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace pagebits::readers {

// How many leading bytes the signatures look at.
inline constexpr std::size_t kSignatureBytes = 32;

// The format's usual name ("GIF", "WebP", "JPEG 2000", ...), or an empty view.
std::string_view UnreadFormatName(std::span<const std::uint8_t> prefix);

}  // namespace pagebits::readers
