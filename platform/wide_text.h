// UTF-8 inside the program, UTF-16 at the Windows functions. Windows only.
#pragma once

#include <string>
#include <string_view>

namespace pagebits::platform {

// Invalid UTF-8 becomes U+FFFD; invalid UTF-16 (a lone surrogate) likewise.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace pagebits::platform
