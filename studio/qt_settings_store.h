// The studio's settings store over QSettings (the XDG config folder on Linux).
#pragma once

#include <QSettings>

#include "studio/studio_settings.h"

namespace pagebits::studio {

class QtSettingsStore final : public SettingsStore {
 public:
  explicit QtSettingsStore(QSettings& settings) : settings_(settings) {}
  std::optional<std::string> Value(const std::string& key) const override;
  void SetValue(const std::string& key, const std::string& value) override;

 private:
  QSettings& settings_;
};

}  // namespace pagebits::studio
