#include "editions/desktop_folder.h"

namespace pagebits::editions {

std::string FindDesktopFolder(RegistryBackend& registry) {
  std::string folder = ReadRegistryValue(registry, kShellFoldersKey, kDesktopValueName, kLocalComputer);
  if (folder.empty()) folder = ReadRegistryValue(registry, kUserShellFoldersKey, kDesktopValueName, kLocalComputer);
  folder += '\\';
  return folder;
}

std::string FindDesktopFolder() {
  const std::unique_ptr<RegistryBackend> registry = NativeRegistryBackend();
  return FindDesktopFolder(*registry);
}

}  // namespace pagebits::editions
