// A registry held in memory, the tests' stand-in for a platform backend: keys
// and value names compare without regard to ASCII case, as the Windows
// registry's do.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "editions/registry.h"

namespace pagebits::editions {

class MemoryRegistry final : public RegistryBackend {
 public:
  void CreateKey(RegistryRoot root, const std::string& subkey);
  // Creates the key when needed.
  void SetValue(RegistryRoot root, const std::string& subkey, const std::string& name, std::uint32_t type,
                std::vector<std::uint8_t> data);
  // `text` and its terminating zero byte.
  void SetText(RegistryRoot root, const std::string& subkey, const std::string& name, const std::string& text,
               std::uint32_t type = kRegistryText);
  void SetNumber(RegistryRoot root, const std::string& subkey, const std::string& name, std::uint32_t number);
  // Makes every later query of `name` after the first one fail, as when the
  // value is deleted between two fetches.
  void FailRefetch(const std::string& name) { fail_refetch_ = FoldAsciiCase(name); }

  long OpenKey(RegistryRoot root, const std::string& subkey, RegistryKey* key) override;
  long QueryValue(RegistryKey key, const std::string& name, std::uint32_t* type, std::uint8_t* data,
                  std::uint32_t* size) override;
  void CloseKey(RegistryKey key) override;

  int open_keys() const { return open_keys_; }
  // The subkeys opened so far, in order, as they were passed.
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  struct Value {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
  };
  struct Key {
    std::map<std::string, Value> values;  // by folded name
  };

  std::map<std::pair<RegistryRoot, std::string>, Key> keys_;  // by folded subkey
  std::vector<const Key*> handles_;                             // a key's handle is its index + 1
  std::string fail_refetch_;
  int fail_refetch_queries_ = 0;
  int open_keys_ = 0;
  std::vector<std::string> opened_;
};

}  // namespace pagebits::editions
