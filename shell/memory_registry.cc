#include "shell/memory_registry.h"

#include <algorithm>
#include <utility>

namespace pagebits::shell {

std::string MemoryRegistry::Fold(const std::string& text) {
  std::string folded = text;
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

void MemoryRegistry::CreateKey(RegistryRoot root, const std::string& subkey) { keys_[{root, Fold(subkey)}]; }

void MemoryRegistry::SetValue(RegistryRoot root, const std::string& subkey, const std::string& name,
                              std::uint32_t type, std::vector<std::uint8_t> data) {
  keys_[{root, Fold(subkey)}].values[Fold(name)] = Value{type, std::move(data)};
}

void MemoryRegistry::SetText(RegistryRoot root, const std::string& subkey, const std::string& name,
                             const std::string& text, std::uint32_t type) {
  std::vector<std::uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  SetValue(root, subkey, name, type, std::move(data));
}

void MemoryRegistry::SetNumber(RegistryRoot root, const std::string& subkey, const std::string& name,
                               std::uint32_t number) {
  SetValue(root, subkey, name, kRegistryNumber32,
           {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
            static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)});
}

long MemoryRegistry::OpenKey(RegistryRoot root, const std::string& subkey, RegistryKey* key) {
  opened_.push_back(subkey);
  const auto found = keys_.find({root, Fold(subkey)});
  if (found == keys_.end()) return 2;  // not found
  handles_.push_back(&found->second);
  *key = handles_.size();
  ++open_keys_;
  return 0;
}

long MemoryRegistry::QueryValue(RegistryKey key, const std::string& name, std::uint32_t* type,
                                std::uint8_t* data, std::uint32_t* size) {
  if (key == 0 || key > handles_.size() || handles_[key - 1] == nullptr) return 6;  // invalid handle
  const Key& open = *handles_[key - 1];
  const std::string folded = Fold(name);
  if (!fail_refetch_.empty() && folded == fail_refetch_ && fail_refetch_queries_++ > 0) return 2;
  const auto found = open.values.find(folded);
  if (found == open.values.end()) return 2;
  const Value& value = found->second;
  *type = value.type;
  const auto needed = static_cast<std::uint32_t>(value.data.size());
  if (needed > *size) {
    *size = needed;
    return 234;  // more data
  }
  std::copy(value.data.begin(), value.data.end(), data);
  *size = needed;
  return 0;
}

void MemoryRegistry::CloseKey(RegistryKey key) {
  if (key == 0 || key > handles_.size() || handles_[key - 1] == nullptr) return;
  handles_[key - 1] = nullptr;
  --open_keys_;
}

}  // namespace pagebits::shell
