#include "core/c_identifier.h"

#include <algorithm>
#include <iterator>

namespace pagebits::core {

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

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsKeyword(std::string_view text) {
  return std::find(std::begin(kKeywords), std::end(kKeywords), text) != std::end(kKeywords) ||
         std::find(std::begin(kNamesInTheFiles), std::end(kNamesInTheFiles), text) != std::end(kNamesInTheFiles);
}

// C keeps names starting with two underscores, or one and a capital, for itself.
bool IsReserved(std::string_view text) {
  return text.size() >= 2 && text[0] == '_' && (text[1] == '_' || (text[1] >= 'A' && text[1] <= 'Z'));
}

}  // namespace

bool IsCIdentifier(std::string_view text) {
  if (text.empty() || !IsLetter(text.front())) return false;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return IsLetter(c) || IsDigit(c); })) return false;
  return !IsKeyword(text) && !IsReserved(text);
}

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
  if (IsKeyword(name)) name += '_';
  return name;
}

}  // namespace pagebits::core
