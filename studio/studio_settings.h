// The studio's options and recent files between runs, kept as text values
// under fixed keys in a settings store (QSettings in the window, a map in tests).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/option_table.h"
#include "studio/studio_options.h"

namespace pagebits::studio {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The value kept under `key`, or nothing when none is.
  virtual std::optional<std::string> Value(const std::string& key) const = 0;
  virtual void SetValue(const std::string& key, const std::string& value) = 0;
};

class MemorySettings final : public SettingsStore {
 public:
  std::optional<std::string> Value(const std::string& key) const override;
  void SetValue(const std::string& key, const std::string& value) override { values_[key] = value; }
  std::map<std::string, std::string>& values() { return values_; }

 private:
  std::map<std::string, std::string> values_;
};

// The most pictures the recent-files list remembers.
inline constexpr std::size_t kMaxRecentFiles = 8;

// Every option the window's controls change; the memory budget, which none
// does, only as the store had it.
// Each under the settings key its row of `table` names.
void WriteOptions(const StudioOptions& options, SettingsStore& store,
                  const conversion::OptionTable& table = conversion::StandardOptionTable());
// The options of a first start: pagebits' own, but with the picture turned as
// its file says, fitted whole with its aspect kept (contain) and dithered
// (Floyd-Steinberg), so that a photo first shows as its likeness. pagebits and
// the editions keep their defaults.
StudioOptions FirstStartOptions();
// Every value that is missing or not one the option can have keeps its
// first-start value.
StudioOptions ReadOptions(const SettingsStore& store,
                          const conversion::OptionTable& table = conversion::StandardOptionTable());

// A memory budget given in MiB, as `pagebits --max-memory` takes it: a whole
// number from 1 to 1048576; the bytes, or nothing.
std::optional<std::uint64_t> ParseMemoryBudget(std::string_view mebibytes);

void WriteRecentFiles(const std::vector<std::string>& files, SettingsStore& store);
std::vector<std::string> ReadRecentFiles(const SettingsStore& store);
// `files` with `path` moved to the front, at most kMaxRecentFiles long.
std::vector<std::string> WithRecentFile(std::vector<std::string> files, const std::string& path);

}  // namespace pagebits::studio
