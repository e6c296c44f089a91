#include "output/c_identifier.h"

#include <algorithm>
#include <iterator>

namespace pagebits::output {

namespace {

// C99/C11 keywords and the C++ keywords a sketch compiled as C++ would trip on.
constexpr std::string_view kKeywords[] = {
    "_Alignas", "_Alignof", "_Atomic", "_Bool", "_Complex", "_Generic", "_Imaginary", "_Noreturn",
    "_Static_assert", "_Thread_local", "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand",
    "bitor", "bool", "break", "case", "catch", "char", "char16_t", "char32_t", "char8_t", "class",
    "co_await", "co_return", "co_yield", "compl", "concept", "const", "const_cast", "consteval",
    "constexpr", "constinit", "continue", "decltype", "default", "delete", "do", "double",
    "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for", "friend",
    "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register",
    "reinterpret_cast", "requires", "restrict", "return", "short", "signed", "sizeof", "static",
    "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local", "throw",
    "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void",
    "volatile", "wchar_t", "while", "xor", "xor_eq"};

// Names the generated files use themselves; an array of that name would not compile.
constexpr std::string_view kNamesInTheFiles[] = {"uint8_t", "uint16_t", "uint32_t", "int8_t",
                                                 "int16_t", "int32_t",  "PROGMEM",  "NULL"};

struct LibraryName {
  std::string_view name;
  NameUser user;
};

// Generated from the compilers' view of a sketch by scripts/make_library_names.py.
constexpr LibraryName kLibraryNames[] = {
#include "output/library_names.inc"
};
constexpr bool NameBefore(const LibraryName& a, const LibraryName& b) { return a.name < b.name; }
static_assert(std::is_sorted(std::begin(kLibraryNames), std::end(kLibraryNames), NameBefore));

// Every name with these starts is the library's own (U8g2 alone has hundreds of display classes).
constexpr LibraryName kLibraryPrefixes[] = {
    {"U8G2_", NameUser::kU8g2},           {"U8X8_", NameUser::kU8g2},           {"u8g2_", NameUser::kU8g2},
    {"u8x8_", NameUser::kU8g2},           {"SSD1306_", NameUser::kAdafruitSsd1306},
    {"PCD8544_", NameUser::kAdafruitPcd8544}};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsKeyword(std::string_view text) {
  return std::find(std::begin(kKeywords), std::end(kKeywords), text) != std::end(kKeywords);
}
bool IsNameInTheFiles(std::string_view text) {
  return std::find(std::begin(kNamesInTheFiles), std::end(kNamesInTheFiles), text) != std::end(kNamesInTheFiles);
}

// C keeps names starting with two underscores, or one and a capital, for itself.
bool IsReserved(std::string_view text) {
  return text.size() >= 2 && text[0] == '_' && (text[1] == '_' || (text[1] >= 'A' && text[1] <= 'Z'));
}

}  // namespace

std::string_view NameUserText(NameUser user) {
  switch (user) {
    case NameUser::kArduinoCore: return "the Arduino core";
    case NameUser::kAvrLibc: return "avr-libc";
    case NameUser::kCLibrary: return "the C library";
    case NameUser::kOledI2c: return "OLED_I2C";
    case NameUser::kAdafruitGfx: return "Adafruit_GFX";
    case NameUser::kAdafruitSsd1306: return "Adafruit_SSD1306";
    case NameUser::kAdafruitPcd8544: return "Adafruit_PCD8544";
    case NameUser::kU8g2: return "U8g2";
    case NameUser::kSketch: break;
  }
  return "the sketches pagebits writes";
}

std::optional<NameUser> LibraryUserOf(std::string_view name) {
  const LibraryName key{name, NameUser::kSketch};
  const auto* found = std::lower_bound(std::begin(kLibraryNames), std::end(kLibraryNames), key, NameBefore);
  if (found != std::end(kLibraryNames) && found->name == name) return found->user;
  for (const LibraryName& prefix : kLibraryPrefixes) {
    if (name.starts_with(prefix.name)) return prefix.user;
  }
  return std::nullopt;
}

std::optional<std::string> NameProblem(std::string_view text) {
  const std::string quoted = "'" + std::string(text) + "'";
  if (text.empty() || !IsLetter(text.front()) ||
      !std::all_of(text.begin(), text.end(), [](char c) { return IsLetter(c) || IsDigit(c); })) {
    return quoted + " is not a C identifier (letters, digits and _, not starting with a digit)";
  }
  if (IsKeyword(text)) return quoted + " is a C or C++ keyword";
  if (IsReserved(text)) return quoted + " is a name C keeps for itself (it starts with __ or with _ and a capital)";
  if (IsNameInTheFiles(text)) return quoted + " is a name the generated files use themselves";
  if (auto user = LibraryUserOf(text)) return quoted + " is a name " + std::string(NameUserText(*user)) + " already uses";
  return std::nullopt;
}

bool IsCIdentifier(std::string_view text) { return !NameProblem(text); }

std::string IdentifierFromFileName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string_view stem = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = stem.rfind('.');
  if (dot != std::string_view::npos && dot > 0) stem = stem.substr(0, dot);

  std::string name;
  for (char c : stem) name += IsLetter(c) || IsDigit(c) ? c : '_';
  if (name.empty()) return "img";
  if (IsDigit(name.front())) name.insert(0, "img_");
  if (IsReserved(name)) name.insert(0, "img");
  if (IsKeyword(name) || IsNameInTheFiles(name)) name += '_';
  // No library name starts with "img_", and the prefixed name is checked again all the same.
  while (LibraryUserOf(name)) name.insert(0, "img_");
  return name;
}

}  // namespace pagebits::output
