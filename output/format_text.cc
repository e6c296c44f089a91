/*
 * Turns bytes and delays into the pieces of C source that the text encoders join up. The appenders
 * add to the caller's string, which may already hold text.
 */
#include "output/format_units.h"

namespace pagebits::output {

namespace {
constexpr char kUpperDigits[] = "0123456789ABCDEF";
constexpr char kLowerDigits[] = "0123456789abcdef";
}  // namespace

void AppendHexByte(std::string& text, std::uint8_t value, bool upper_case) {
  const char* digits = upper_case ? kUpperDigits : kLowerDigits;
  text += "0x";
  // The high four bits come first: 0xAB gives digits[10], then digits[11].
  text += digits[value >> 4];
  text += digits[value & 15];
}

void AppendByteLines(std::string& text, std::span<const std::uint8_t> bytes, std::string_view indent, int per_line,
                     bool upper_case, std::string_view after_last) {
  // per_line must be above 0, since it divides below.
  const std::size_t line_length = static_cast<std::size_t>(per_line);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % line_length == 0) text += indent;
    AppendHexByte(text, bytes[i], upper_case);
    // The last entry gets no comma here, so after_last alone decides how the list ends, even for
    // no bytes.
    if (i + 1 == bytes.size()) break;
    text += (i + 1) % line_length == 0 ? ",\n" : ", ";
  }
  text += after_last;
}

std::string_view ProgmemSuffix(Target target) { return target == Target::kAvr ? " PROGMEM" : ""; }

std::string DelayList(const std::vector<int>& delays) {
  std::string text = "{";
  for (std::size_t i = 0; i < delays.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(delays[i]);
  }
  return text + "}";
}

}  // namespace pagebits::output
