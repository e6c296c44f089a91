// The command-line words of the picture options: one table of (word, value)
// per option, read both ways.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace pagebits::platform {

template <typename Value>
using OptionWord = std::pair<std::string_view, Value>;

// The value of the first entry whose word is `word` (exact, case-sensitive), or nullopt.
template <typename Value>
std::optional<Value> ValueOfWord(std::span<const OptionWord<Value>> words, std::string_view word) {
  for (const auto& [text, value] : words) {
    if (text == word) return value;
  }
  return std::nullopt;
}

// The word of the first entry whose value is `value`; empty when none is.
template <typename Value>
std::string_view WordOfValue(std::span<const OptionWord<Value>> words, Value value) {
  for (const auto& [text, entry] : words) {
    if (entry == value) return text;
  }
  return {};
}

}  // namespace pagebits::platform
