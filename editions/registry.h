// Reading one value of a registry-like store of per-user settings, rendered as
// text. The store itself sits behind `RegistryBackend`, which has the
// semantics of the four classic registry calls (open a subkey, query a value
// with the buffer size in and the data size out, close); backends serve the
// Windows registry, the XDG user directories, or a table in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pagebits::editions {

enum class RegistryRoot { kClassesRoot, kCurrentUser, kLocalMachine, kUsers, kCurrentConfig };

// Value types.
inline constexpr std::uint32_t kRegistryText = 1;
inline constexpr std::uint32_t kRegistryExpandableText = 2;
inline constexpr std::uint32_t kRegistryRawData = 3;
inline constexpr std::uint32_t kRegistryNumber32 = 4;

// The first fetch of a value goes through a buffer of this many bytes, so a
// text value yields at most 254 characters; raw data is fetched again
// through a larger one. Frozen: a longer text reads as empty text, as it does
// in the editions, and the desktop folder lookup falls back on that; do not
// enlarge the buffer.
inline constexpr std::uint32_t kRegistryValueBuffer = 255;
inline constexpr std::uint32_t kRegistryRawBuffer = 1024;

// What the backends' calls return: the Windows registry's own numbers, which
// every backend gives for the same outcome.
inline constexpr long kRegistrySuccess = 0;
inline constexpr long kRegistryNotFound = 2;       // no such key or value
inline constexpr long kRegistryInvalidHandle = 6;  // a key that is not open
inline constexpr long kRegistryMoreData = 234;     // the value is larger than the buffer

using RegistryKey = std::uintptr_t;

class RegistryBackend {
 public:
  virtual ~RegistryBackend() = default;

  // Opens `subkey` below `root`: kRegistrySuccess and *key on success, non-zero
  // (kRegistryNotFound) when the key is missing.
  virtual long OpenKey(RegistryRoot root, const std::string& subkey, RegistryKey* key) = 0;
  // Fetches value `name` of an open key. *size holds the buffer size on
  // entry. kRegistrySuccess, with *type, the data in `data` and its size in
  // *size; kRegistryNotFound when the value is missing, kRegistryMoreData (with
  // *type and the needed size in *size) when its data is larger than the buffer.
  virtual long QueryValue(RegistryKey key, const std::string& name, std::uint32_t* type, std::uint8_t* data,
                          std::uint32_t* size) = 0;
  virtual void CloseKey(RegistryKey key) = 0;
};

// `text` with a to z made upper case; every other byte stays (registry names
// compare without regard to ASCII case).
std::string FoldAsciiCase(std::string_view text);
// Whether `a` and `b` are equal without regard to ASCII case.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The root key a root-key name stands for, compared without regard to case;
// none for any other name.
std::optional<RegistryRoot> RootKeyNamed(std::string_view name);

// The value `value_name` of `key_path` ("HKEY_CURRENT_USER\Software\...") as
// text: text and expandable text as stored (up to the first zero byte, never
// expanded), a 32-bit number in signed decimal, raw data as upper-case hex
// digits. Empty text on any failure, "0" for a number that cannot be fetched.
// Only the local computer (".") is served; any other computer name gives empty text.
std::string ReadRegistryValue(RegistryBackend& registry, std::string_view key_path, std::string_view value_name,
                              std::string_view computer_name);

// The backend of this platform: the registry on Windows, the XDG user
// directories elsewhere.
std::unique_ptr<RegistryBackend> NativeRegistryBackend();

}  // namespace pagebits::editions
