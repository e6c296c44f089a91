// Names that go into generated C: array names given with --name, and names
// made from picture file names for --each.
#pragma once

#include <string>
#include <string_view>

namespace pagebits::core {

// A letter or '_', then letters, digits and '_'; not a C or C++ keyword, not
// a name C reserves ("__x", "_X"), not a name the generated files use
// themselves (uint8_t, PROGMEM, ...).
bool IsCIdentifier(std::string_view text);

// A valid identifier made from the last path component without its extension:
// every other character becomes '_', a leading digit gets "img_" before it, a
// reserved start gets "img", a keyword or used name a trailing '_', and an
// empty result becomes "img".
// "pictures/my-logo 2.png" -> "my_logo_2".
std::string IdentifierFromFileName(std::string_view path);

}  // namespace pagebits::core
