/*
 * Answers registry lookups of the per-user desktop folder from the XDG settings instead of a real
 * registry. OpenKey admits the two shell-folder keys and hands out one constant handle; QueryValue
 * then resolves the folder through XdgDesktopFolder, which finds the home folder first, since both
 * the settings path and $HOME inside the file depend on it. Nothing is cached, so each query reads
 * the environment and the file again. Empty text stands for "unknown" in the helpers and becomes
 * kRegistryNotFound at the end.
 */
#include "editions/xdg_registry.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace pagebits::editions {

namespace {

constexpr std::string_view kShellFoldersSubkey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr std::string_view kUserShellFoldersSubkey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr std::string_view kDesktopValue = "Desktop";
constexpr std::string_view kDesktopDirKey = "XDG_DESKTOP_DIR";
// A user-dirs.dirs is a few hundred bytes; anything beyond this is not one.
constexpr std::size_t kMaxUserDirsFile = 64 * 1024;

constexpr RegistryKey kShellFoldersHandle = 1;

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

// The path of one `XDG_DESKTOP_DIR="..."` line, or none when the line is not a valid one.
std::optional<std::string> ParseLine(std::string_view line, std::string_view home) {
  line = SkipBlanks(line);
  // A prefix test alone would also take a longer name such as XDG_DESKTOP_DIRS; the '=' demanded
  // next, after optional blanks, rules that out. Comment lines fail here because of their '#'.
  if (line.substr(0, kDesktopDirKey.size()) != kDesktopDirKey) return std::nullopt;
  line = SkipBlanks(line.substr(kDesktopDirKey.size()));
  if (line.empty() || line.front() != '=') return std::nullopt;
  line = SkipBlanks(line.substr(1));
  if (line.empty() || line.front() != '"') return std::nullopt;
  line.remove_prefix(1);
  // Searching from the end keeps escaped quotes inside the path, and whatever follows the last
  // quote, such as a carriage return, is dropped.
  const std::size_t close = line.rfind('"');
  if (close == std::string_view::npos) return std::nullopt;
  line = line.substr(0, close);

  std::string path;
  // With home "/home/ann", "$HOME/Desktop" starts the path as "/home/ann" and leaves "/Desktop" to
  // be appended. "$HOMEX/a" fails the test on the sixth character and is then refused as not
  // absolute.
  if (line.substr(0, 5) == "$HOME" && (line.size() == 5 || line[5] == '/')) {
    path = home;
    line.remove_prefix(5);
  } else if (line.empty() || line.front() != '/') {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) ++i;  // \" \\ \$ \` stand for the character
    path += line[i];
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A file that can't be opened gives empty text, and a longer one is cut at kMaxUserDirsFile.
std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text;
  text.resize(kMaxUserDirsFile);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

}  // namespace

EnvironmentLookup ProcessEnvironment() {
  return [](const char* name) -> const char* { return std::getenv(name); };
}

std::optional<std::string> ParseDesktopDir(std::string_view text, std::string_view home) {
  std::optional<std::string> result;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // An invalid later line leaves an earlier valid result in place.
    if (auto path = ParseLine(line, home)) result = std::move(path);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return result;
}

std::string HomeFolder(const EnvironmentLookup& environment) {
  const char* home = environment("HOME");
  if (home != nullptr && *home != '\0') return home;

  // sysconf gives -1 when the system states no limit, hence the fallback size.
  long buffer_size = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (buffer_size <= 0) buffer_size = 16384;
  std::vector<char> buffer(static_cast<std::size_t>(buffer_size));
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry is reported as success with a null `found`, so both are tested.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr) {
    return {};
  }
  // pw_dir points into `buffer`; the returned string copies it before the buffer goes.
  return found->pw_dir;
}

std::string XdgDesktopFolder(const EnvironmentLookup& environment) {
  const std::string home = HomeFolder(environment);
  if (home.empty()) return {};
  const char* config_home = environment("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME counts; any other falls back to the default.
  const std::string config =
      (config_home != nullptr && config_home[0] == '/') ? std::string(config_home) : home + "/.config";
  const std::optional<std::string> desktop = ParseDesktopDir(ReadSmallFile(config + "/user-dirs.dirs"), home);
  return desktop ? *desktop : home;
}

XdgRegistryBackend::XdgRegistryBackend(EnvironmentLookup environment) : environment_(std::move(environment)) {}

long XdgRegistryBackend::OpenKey(RegistryRoot root, const std::string& subkey, RegistryKey* key) {
  if (root != RegistryRoot::kCurrentUser) return kRegistryNotFound;
  if (!EqualsIgnoringAsciiCase(subkey, kShellFoldersSubkey) && !EqualsIgnoringAsciiCase(subkey, kUserShellFoldersSubkey)) {
    return kRegistryNotFound;
  }
  // Both keys hold the same, already resolved, path.
  *key = kShellFoldersHandle;
  return kRegistrySuccess;
}

// `size` holds the capacity on entry and the needed bytes on return. "/home/ann/Desktop" has 17
// characters, so a capacity of 10 yields kRegistryMoreData with 18 in `size` and `data` untouched.
long XdgRegistryBackend::QueryValue(RegistryKey key, const std::string& name, std::uint32_t* type,
                                    std::uint8_t* data, std::uint32_t* size) {
  if (key != kShellFoldersHandle || !EqualsIgnoringAsciiCase(name, kDesktopValue)) return kRegistryNotFound;
  const std::string folder = XdgDesktopFolder(environment_);
  if (folder.empty()) return kRegistryNotFound;
  *type = kRegistryText;
  const std::size_t needed = folder.size() + 1;  // with the terminating zero
  if (needed > *size) {
    *size = static_cast<std::uint32_t>(std::min<std::size_t>(needed, UINT32_MAX));
    return kRegistryMoreData;
  }
  std::memcpy(data, folder.c_str(), needed);
  *size = static_cast<std::uint32_t>(needed);
  return kRegistrySuccess;
}

// The handle is a constant with no resource behind it, so there is nothing to release.
void XdgRegistryBackend::CloseKey(RegistryKey) {}

// The Windows backend defines this same function, so a program links only one of the two.
std::unique_ptr<RegistryBackend> NativeRegistryBackend() { return std::make_unique<XdgRegistryBackend>(); }

}  // namespace pagebits::editions
