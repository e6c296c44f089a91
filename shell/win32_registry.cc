// The Windows registry through its single-byte functions.
#include <windows.h>

#include "shell/registry.h"

namespace pagebits::shell {

namespace {

// The backend hands the registry's status codes through unchanged.
static_assert(kRegistrySuccess == ERROR_SUCCESS);
static_assert(kRegistryNotFound == ERROR_FILE_NOT_FOUND);
static_assert(kRegistryInvalidHandle == ERROR_INVALID_HANDLE);
static_assert(kRegistryMoreData == ERROR_MORE_DATA);

HKEY RootHandle(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::kClassesRoot:
      return HKEY_CLASSES_ROOT;
    case RegistryRoot::kCurrentUser:
      return HKEY_CURRENT_USER;
    case RegistryRoot::kLocalMachine:
      return HKEY_LOCAL_MACHINE;
    case RegistryRoot::kUsers:
      return HKEY_USERS;
    case RegistryRoot::kCurrentConfig:
      return HKEY_CURRENT_CONFIG;
  }
  return nullptr;
}

class Win32RegistryBackend final : public RegistryBackend {
 public:
  long OpenKey(RegistryRoot root, const std::string& subkey, RegistryKey* key) override {
    HKEY opened = nullptr;
    const LONG status = RegOpenKeyA(RootHandle(root), subkey.c_str(), &opened);
    if (status != ERROR_SUCCESS) return status;
    *key = reinterpret_cast<RegistryKey>(opened);
    return kRegistrySuccess;
  }

  long QueryValue(RegistryKey key, const std::string& name, std::uint32_t* type, std::uint8_t* data,
                  std::uint32_t* size) override {
    DWORD value_type = 0;
    DWORD value_size = *size;
    const LONG status =
        RegQueryValueExA(reinterpret_cast<HKEY>(key), name.c_str(), nullptr, &value_type, data, &value_size);
    if (status != ERROR_SUCCESS) return status;
    *type = value_type;
    *size = value_size;
    return kRegistrySuccess;
  }

  void CloseKey(RegistryKey key) override { RegCloseKey(reinterpret_cast<HKEY>(key)); }
};

}  // namespace

std::unique_ptr<RegistryBackend> NativeRegistryBackend() { return std::make_unique<Win32RegistryBackend>(); }

}  // namespace pagebits::shell
