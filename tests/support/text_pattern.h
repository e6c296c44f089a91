// Matching a message against an expected text in which one '*' stands for
// whatever a library puts there (a count, a file offset).
#pragma once

#include <string>

namespace pagebits::testing {

// True when `text` is `pattern`, where one '*' in the pattern stands for any run of characters.
inline bool MatchesPattern(const std::string& text, const std::string& pattern) {
  const std::size_t star = pattern.find('*');
  if (star == std::string::npos) return text == pattern;
  const std::string head = pattern.substr(0, star);
  const std::string tail = pattern.substr(star + 1);
  return text.size() >= head.size() + tail.size() && text.compare(0, head.size(), head) == 0 &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace pagebits::testing
