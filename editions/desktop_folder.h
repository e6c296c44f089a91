// The current user's desktop folder, where Save writes its files.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "editions/registry.h"

namespace pagebits::editions {

inline constexpr std::string_view kShellFoldersKey =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr std::string_view kUserShellFoldersKey =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
inline constexpr std::string_view kDesktopValueName = "Desktop";
inline constexpr std::string_view kLocalComputer = ".";

// The "Desktop" value of the shell-folder key, or of the user-shell-folder
// key when the first is empty (taken as stored), followed by one backslash,
// which is appended in every case: "\" alone when nothing can be read.
std::string FindDesktopFolder(RegistryBackend& registry);
// The same over this platform's backend, read afresh on every call.
std::string FindDesktopFolder();

using DesktopFolderFinder = std::function<std::string()>;

}  // namespace pagebits::editions
