// The per-user shell folders on a POSIX desktop: the "Desktop" value of both
// shell-folder keys is served from the XDG user directories.
//
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/user-dirs.dirs) holds
// lines such as XDG_DESKTOP_DIR="$HOME/Desktop"; a path either starts with
// $HOME or is absolute. Without such a line the desktop is the home folder,
// as the XDG convention has it. The home folder is $HOME, or the password
// database's entry of the user when HOME is unset.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "editions/registry.h"

namespace pagebits::editions {

// An environment lookup: the variable's value, or nullptr when it is unset.
using EnvironmentLookup = std::function<const char*(const char*)>;
EnvironmentLookup ProcessEnvironment();

// The XDG_DESKTOP_DIR path of user-dirs.dirs `text` (the last valid line
// counts), with $HOME replaced by `home` and without a trailing slash; none
// when no valid line sets it.
std::optional<std::string> ParseDesktopDir(std::string_view text, std::string_view home);

// The home folder, or empty text when neither HOME nor the password database gives one.
std::string HomeFolder(const EnvironmentLookup& environment);
// The desktop folder (without a trailing separator), or empty text when no home folder is known.
std::string XdgDesktopFolder(const EnvironmentLookup& environment);

class XdgRegistryBackend final : public RegistryBackend {
 public:
  explicit XdgRegistryBackend(EnvironmentLookup environment = ProcessEnvironment());

  long OpenKey(RegistryRoot root, const std::string& subkey, RegistryKey* key) override;
  long QueryValue(RegistryKey key, const std::string& name, std::uint32_t* type, std::uint8_t* data,
                  std::uint32_t* size) override;
  void CloseKey(RegistryKey key) override;

 private:
  EnvironmentLookup environment_;
};

}  // namespace pagebits::editions
