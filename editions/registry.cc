/*
 * Reads one registry value through a backend and gives it as text. The path is split into a root
 * key and a subkey, the key is opened, and a first query learns the value's type and size; a
 * second one then fetches the data in the form that type needs. Failures come back as empty text,
 * except a number whose second fetch fails, so callers cannot tell a missing value from an empty
 * one.
 */
#include "editions/registry.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pagebits::editions {

namespace {

// Changes a to z alone, whatever the locale, so the bytes of non-ASCII UTF-8 characters stay
// intact.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

struct RootName {
  std::string_view name;
  RegistryRoot root;
};

constexpr std::array<RootName, 5> kRootNames = {{
    {"HKEY_CLASSES_ROOT", RegistryRoot::kClassesRoot},
    {"HKEY_CURRENT_USER", RegistryRoot::kCurrentUser},
    {"HKEY_LOCAL_MACHINE", RegistryRoot::kLocalMachine},
    {"HKEY_USERS", RegistryRoot::kUsers},
    {"HKEY_CURRENT_CONFIG", RegistryRoot::kCurrentConfig},
}};

std::string HexDigits(const std::uint8_t* data, std::uint32_t size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(std::size_t{size} * 2);
  for (std::uint32_t i = 0; i < size; ++i) {
    // The high half of the byte goes first and leading zeros stay: bytes 10 and 255 give "0AFF".
    text += kDigits[data[i] >> 4];
    text += kDigits[data[i] & 15];
  }
  return text;
}

// The value, whose type and size the first fetch gave, rendered as text.
std::string RenderValue(RegistryBackend& registry, RegistryKey key, const std::string& name, std::uint32_t type,
                        std::uint32_t reported_size, std::array<std::uint8_t, kRegistryValueBuffer>& buffer) {
  switch (type) {
    case kRegistryText:
    case kRegistryExpandableText: {
      std::uint32_t size = reported_size;
      std::uint32_t fetched_type = 0;
      if (registry.QueryValue(key, name, &fetched_type, buffer.data(), &size) != kRegistrySuccess) return {};
      // At most the reported size less the stored terminating zero.
      const std::size_t limit = reported_size == 0 ? 0 : std::size_t{reported_size} - 1;
      // Text ends at the first zero, even one inside the data. For "ab", a zero, "cd" and a zero,
      // the size 6 gives limit 5, the zero is found at 2 and the result is "ab".
      const void* zero = std::memchr(buffer.data(), 0, limit);
      const std::size_t length =
          zero == nullptr ? limit : static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - buffer.data());
      return std::string(reinterpret_cast<const char*>(buffer.data()), length);
    }
    case kRegistryNumber32: {
      std::array<std::uint8_t, 4> bytes{};
      std::uint32_t size = bytes.size();
      std::uint32_t fetched_type = 0;
      if (registry.QueryValue(key, name, &fetched_type, bytes.data(), &size) != kRegistrySuccess) return "0";
      // The bytes are put together lowest first on any machine: 1, 2, 0, 0 gives 1 + 2 * 256 =
      // 513. The result is read as signed, so four bytes of 255 give "-1".
      const std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                 (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                 (static_cast<std::uint32_t>(bytes[3]) << 24);
      return std::to_string(static_cast<std::int32_t>(bits));
    }
    case kRegistryRawData: {
      std::array<std::uint8_t, kRegistryRawBuffer> raw{};
      std::uint32_t size = raw.size();
      std::uint32_t fetched_type = 0;
      if (registry.QueryValue(key, name, &fetched_type, raw.data(), &size) != kRegistrySuccess) return {};
      // The size the backend reports is capped at the array, so the digits are never read past its
      // end.
      return HexDigits(raw.data(), size < raw.size() ? size : static_cast<std::uint32_t>(raw.size()));
    }
    default:
      return {};
  }
}

}  // namespace

std::string FoldAsciiCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = UpperAscii(c);
  return folded;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

std::optional<RegistryRoot> RootKeyNamed(std::string_view name) {
  for (const RootName& root : kRootNames) {
    if (EqualsIgnoringAsciiCase(root.name, name)) return root.root;
  }
  return std::nullopt;
}

std::string ReadRegistryValue(RegistryBackend& registry, std::string_view key_path, std::string_view value_name,
                              std::string_view computer_name) {
  // "HKEY_USERS\A\B" splits at the first backslash into the root HKEY_USERS and the subkey "A\B";
  // one doubled backslash after the root is tolerated.
  const std::size_t separator = key_path.find('\\');
  const std::optional<RegistryRoot> root =
      RootKeyNamed(separator == std::string_view::npos ? key_path : key_path.substr(0, separator));
  std::string_view subkey = separator == std::string_view::npos ? key_path : key_path.substr(separator + 1);
  if (!subkey.empty() && subkey.front() == '\\') subkey.remove_prefix(1);

  // Another computer's registry is never asked for.
  if (computer_name != "." || !root) return {};

  RegistryKey key = 0;
  if (registry.OpenKey(*root, std::string(subkey), &key) != kRegistrySuccess) return {};

  const std::string name(value_name);
  std::array<std::uint8_t, kRegistryValueBuffer> buffer{};
  std::uint32_t type = 0;
  std::uint32_t size = buffer.size();
  std::string result;
  // No return lies between opening and closing the key, so it is closed whether or not the query
  // succeeds.
  if (registry.QueryValue(key, name, &type, buffer.data(), &size) == kRegistrySuccess) {
    result = RenderValue(registry, key, name, type, size, buffer);
  }
  registry.CloseKey(key);
  return result;
}

}  // namespace pagebits::editions
