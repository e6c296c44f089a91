/*
 * Answers the backend calls from a map keyed by root and folded subkey, and keeps a log and a
 * count of opens for tests to check. The setters fill the map; OpenKey hands out a handle to one
 * of its keys, QueryValue reads through that handle and CloseKey ends it. Names are folded both
 * when stored and when looked up, so the two sides agree.
 */
#include "tests/editions/memory_registry.h"

#include <algorithm>
#include <utility>

namespace pagebits::editions {

void MemoryRegistry::CreateKey(RegistryRoot root, const std::string& subkey) { keys_[{root, FoldAsciiCase(subkey)}]; }

void MemoryRegistry::SetValue(RegistryRoot root, const std::string& subkey, const std::string& name,
                              std::uint32_t type, std::vector<std::uint8_t> data) {
  keys_[{root, FoldAsciiCase(subkey)}].values[FoldAsciiCase(name)] = Value{type, std::move(data)};
}

void MemoryRegistry::SetText(RegistryRoot root, const std::string& subkey, const std::string& name,
                             const std::string& text, std::uint32_t type) {
  std::vector<std::uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  SetValue(root, subkey, name, type, std::move(data));
}

void MemoryRegistry::SetNumber(RegistryRoot root, const std::string& subkey, const std::string& name,
                               std::uint32_t number) {
  // Low byte first whatever the host's byte order: 0x12345678 is stored as 78 56 34 12.
  SetValue(root, subkey, name, kRegistryNumber32,
           {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
            static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)});
}

long MemoryRegistry::OpenKey(RegistryRoot root, const std::string& subkey, RegistryKey* key) {
  // Logged before the lookup, so failed opens are in the list too.
  opened_.push_back(subkey);
  const auto found = keys_.find({root, FoldAsciiCase(subkey)});
  if (found == keys_.end()) return kRegistryNotFound;
  // std::map never moves its nodes, so this pointer holds while later setters add keys.
  handles_.push_back(&found->second);
  *key = handles_.size();
  ++open_keys_;
  return kRegistrySuccess;
}

long MemoryRegistry::QueryValue(RegistryKey key, const std::string& name, std::uint32_t* type,
                                std::uint8_t* data, std::uint32_t* size) {
  if (key == 0 || key > handles_.size() || handles_[key - 1] == nullptr) return kRegistryInvalidHandle;
  const Key& open = *handles_[key - 1];
  const std::string folded = FoldAsciiCase(name);
  // The count goes up after the comparison: 0 lets the first query through, 1 and above fail.
  if (!fail_refetch_.empty() && folded == fail_refetch_ && fail_refetch_queries_++ > 0) return kRegistryNotFound;
  const auto found = open.values.find(folded);
  if (found == open.values.end()) return kRegistryNotFound;
  const Value& value = found->second;
  *type = value.type;
  const auto needed = static_cast<std::uint32_t>(value.data.size());
  // Too small a buffer gets the needed size and the type, but no data.
  if (needed > *size) {
    *size = needed;
    return kRegistryMoreData;
  }
  std::copy(value.data.begin(), value.data.end(), data);
  *size = needed;
  return kRegistrySuccess;
}

void MemoryRegistry::CloseKey(RegistryKey key) {
  if (key == 0 || key > handles_.size() || handles_[key - 1] == nullptr) return;
  // The slot is emptied, not erased, since erasing would shift the other handles' indexes.
  handles_[key - 1] = nullptr;
  --open_keys_;
}

}  // namespace pagebits::editions
