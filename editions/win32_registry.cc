// The Windows registry through its wide functions. Key and value names are
// UTF-8 inside the program; text values are handed out as UTF-8 with their
// terminating zero, sized in UTF-8 bytes, so that a desktop folder with any
// letters in its name survives whatever the system's code page.
#include <windows.h>

#include <cstring>
#include <vector>

#include "editions/registry.h"
#include "platform/wide_text.h"

namespace pagebits::editions {

namespace {

// The backend hands the registry's status codes through unchanged.
static_assert(kRegistrySuccess == ERROR_SUCCESS);
static_assert(kRegistryNotFound == ERROR_FILE_NOT_FOUND);
static_assert(kRegistryInvalidHandle == ERROR_INVALID_HANDLE);
static_assert(kRegistryMoreData == ERROR_MORE_DATA);

// Text values longer than this many bytes are not read.
constexpr DWORD kMaxValueBytes = 64 * 1024;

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

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

class Win32RegistryBackend final : public RegistryBackend {
 public:
  long OpenKey(RegistryRoot root, const std::string& subkey, RegistryKey* key) override {
    HKEY opened = nullptr;
    const LONG status =
        RegOpenKeyExW(RootHandle(root), platform::WideFromUtf8(subkey).c_str(), 0, KEY_QUERY_VALUE, &opened);
    if (status != ERROR_SUCCESS) return status;
    *key = reinterpret_cast<RegistryKey>(opened);
    return kRegistrySuccess;
  }

  long QueryValue(RegistryKey key, const std::string& name, std::uint32_t* type, std::uint8_t* data,
                  std::uint32_t* size) override {
    const HKEY handle = reinterpret_cast<HKEY>(key);
    const std::wstring wide_name = platform::WideFromUtf8(name);
    DWORD value_type = 0;
    DWORD value_size = 0;
    LONG status = RegQueryValueExW(handle, wide_name.c_str(), nullptr, &value_type, nullptr, &value_size);
    if (status != ERROR_SUCCESS) return status;
    if (!IsText(value_type)) {
      // Numbers and raw data are the same bytes either way.
      value_size = *size;
      status = RegQueryValueExW(handle, wide_name.c_str(), nullptr, &value_type, data, &value_size);
      if (status != ERROR_SUCCESS) return status;
      *type = value_type;
      *size = value_size;
      return kRegistrySuccess;
    }
    if (value_size > kMaxValueBytes) return kRegistryMoreData;
    std::vector<wchar_t> wide(value_size / sizeof(wchar_t) + 1, L'\0');
    DWORD wide_size = value_size;
    status = RegQueryValueExW(handle, wide_name.c_str(), nullptr, &value_type, reinterpret_cast<BYTE*>(wide.data()),
                              &wide_size);
    if (status != ERROR_SUCCESS) return status;
    // Up to the first zero, then one zero of our own.
    const std::string text = platform::Utf8FromWide(wide.data());
    const std::size_t needed = text.size() + 1;
    *type = value_type;
    if (needed > *size) {
      *size = static_cast<std::uint32_t>(needed);
      return kRegistryMoreData;
    }
    std::memcpy(data, text.c_str(), needed);
    *size = static_cast<std::uint32_t>(needed);
    return kRegistrySuccess;
  }

  void CloseKey(RegistryKey key) override { RegCloseKey(reinterpret_cast<HKEY>(key)); }
};

}  // namespace

std::unique_ptr<RegistryBackend> NativeRegistryBackend() { return std::make_unique<Win32RegistryBackend>(); }

}  // namespace pagebits::editions
