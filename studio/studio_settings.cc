/*
 * Turns the studio's options and recent files into text values in a settings store and back.
 * Writing and reading walk the same option table and pass over the same rows, so a value goes out
 * and comes back under one key. Reading starts from the first-start options and lays the stored
 * words over them. The recent files share a single value, with a line for each path.
 */
#include "studio/studio_settings.h"

#include <algorithm>
#include <cstdint>

#include "studio/studio_option_words.h"

namespace pagebits::studio {

namespace {

constexpr char kRecentKey[] = "recent/files";

bool KeptByTheStudio(const conversion::OptionRow& row) {
  return row.offered_by(conversion::kStudioProgram) && !row.settings_key.empty();
}

}  // namespace

std::optional<std::string> MemorySettings::Value(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void WriteOptions(const StudioOptions& options, SettingsStore& store, const conversion::OptionTable& table) {
  for (const conversion::OptionRow& row : table) {
    if (!KeptByTheStudio(row)) continue;
    // An option without a word leaves whatever the store already holds under its key.
    if (const auto word = OptionWordOf(options, row)) store.SetValue(row.settings_key, *word);
  }
}

StudioOptions FirstStartOptions() {
  StudioOptions options;
  options.conversion.picture.fit = steps::Fit::kContain;
  options.conversion.dither = steps::Dither::kFloydSteinberg;
  return options;
}

StudioOptions ReadOptions(const SettingsStore& store, const conversion::OptionTable& table) {
  StudioOptions options = FirstStartOptions();
  for (const conversion::OptionRow& row : table) {
    if (!KeptByTheStudio(row)) continue;
    if (const auto word = store.Value(row.settings_key)) SetOptionWord(options, row, *word);
  }
  return options;
}

std::optional<std::uint64_t> ParseMemoryBudget(std::string_view mebibytes) {
  StudioOptions options;
  const conversion::OptionRow* row =
      conversion::FindOption(conversion::StandardOptionTable(), conversion::OptionId::kMaxMemory);
  // The text goes through the option's table row into a throwaway set of options, so the limits
  // are the row's own and need no second check here.
  if (row == nullptr || !SetOptionWord(options, *row, mebibytes)) return std::nullopt;
  return options.memory_budget;
}

void WriteRecentFiles(const std::vector<std::string>& files, SettingsStore& store) {
  std::string joined;
  for (const std::string& file : files) {
    if (!joined.empty()) joined += '\n';
    joined += file;
  }
  store.SetValue(kRecentKey, joined);
}

std::vector<std::string> ReadRecentFiles(const SettingsStore& store) {
  std::vector<std::string> files;
  const auto joined = store.Value(kRecentKey);
  if (!joined) return files;
  std::string_view rest = *joined;
  while (!rest.empty() && files.size() < kMaxRecentFiles) {
    const auto end = rest.find('\n');
    const std::string_view file = rest.substr(0, end);
    // Empty lines are dropped: "a\n\nb" gives a and b.
    if (!file.empty()) files.emplace_back(file);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return files;
}

std::vector<std::string> WithRecentFile(std::vector<std::string> files, const std::string& path) {
  // Taking the path out first keeps it from standing twice: b opened over a, b, c gives b, a, c.
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
  files.insert(files.begin(), path);
  if (files.size() > kMaxRecentFiles) files.resize(kMaxRecentFiles);
  return files;
}

}  // namespace pagebits::studio
