// The Windows registry backend under Wine: values written here through the
// wide functions come back as UTF-8 text with its terminating zero, sized in
// UTF-8 bytes, and the desktop lookup finds the folder Wine's registry names.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editions/desktop_folder.h"
#include "editions/registry.h"

namespace pagebits::editions {
namespace {

// A key of our own below HKEY_CURRENT_USER, removed again at the end.
class Win32RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    subkey_ = L"Software\\pagebits-test-" + std::to_wstring(::GetCurrentProcessId());
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, subkey_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                                nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    if (key_ != nullptr) ::RegCloseKey(key_);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, subkey_.c_str());
  }
  void SetText(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    ASSERT_EQ(::RegSetValueExW(key_, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()), bytes),
              ERROR_SUCCESS);
  }
  std::string Subkey() const { return "Software\\pagebits-test-" + std::to_string(::GetCurrentProcessId()); }

  std::wstring subkey_;
  HKEY key_ = nullptr;
  std::unique_ptr<RegistryBackend> backend_ = NativeRegistryBackend();
};

TEST_F(Win32RegistryTest, TextComesBackAsUtf8WithItsZeroSizedInUtf8Bytes) {
  const struct {
    const wchar_t* name;
    std::wstring stored;
    DWORD type;
    std::string expected;  // UTF-8, worked out by hand
  } kCases[] = {
      {L"plain", L"C:\\Users\\me\\Desktop", REG_SZ, "C:\\Users\\me\\Desktop"},
      // "Рабочий стол": two bytes a letter in UTF-8.
      {L"cyrillic", L"C:\\\u0420\u0430\u0431\u043e\u0447\u0438\u0439 \u0441\u0442\u043e\u043b", REG_SZ,
       "C:\\\xD0\xA0\xD0\xB0\xD0\xB1\xD0\xBE\xD1\x87\xD0\xB8\xD0\xB9 \xD1\x81\xD1\x82\xD0\xBE\xD0\xBB"},
      {L"expandable", L"%USERPROFILE%\\Desktop", REG_EXPAND_SZ, "%USERPROFILE%\\Desktop"},
      {L"empty", L"", REG_SZ, ""},
      // A letter outside the basic plane: a surrogate pair in, four bytes out.
      {L"emoji", L"\U0001F600", REG_SZ, "\xF0\x9F\x98\x80"},
  };
  RegistryKey key = 0;
  for (const auto& c : kCases) SetText(c.name, c.stored, c.type);
  ASSERT_EQ(backend_->OpenKey(RegistryRoot::kCurrentUser, Subkey(), &key), kRegistrySuccess);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expected);
    std::vector<std::uint8_t> buffer(kRegistryValueBuffer, 0xEE);
    std::uint32_t type = 0;
    auto size = static_cast<std::uint32_t>(buffer.size());
    char name[32] = {};
    for (int i = 0; c.name[i] != 0; ++i) name[i] = static_cast<char>(c.name[i]);
    ASSERT_EQ(backend_->QueryValue(key, name, &type, buffer.data(), &size), kRegistrySuccess);
    EXPECT_EQ(type, c.type);
    ASSERT_EQ(size, c.expected.size() + 1);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(c.expected.size())),
              c.expected);
    EXPECT_EQ(buffer[c.expected.size()], 0);
    // A buffer one byte short is told the size it needs.
    std::uint32_t short_size = size - 1;
    EXPECT_EQ(backend_->QueryValue(key, name, &type, buffer.data(), &short_size), kRegistryMoreData);
    EXPECT_EQ(short_size, size);
  }
  backend_->CloseKey(key);
}

TEST_F(Win32RegistryTest, NumbersAndMissingNamesAreTheRegistrysOwn) {
  const DWORD number = 0x12345678;
  ASSERT_EQ(::RegSetValueExW(key_, L"number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
            ERROR_SUCCESS);
  RegistryKey key = 0;
  ASSERT_EQ(backend_->OpenKey(RegistryRoot::kCurrentUser, Subkey(), &key), kRegistrySuccess);
  std::uint8_t data[8] = {};
  std::uint32_t type = 0;
  std::uint32_t size = sizeof data;
  ASSERT_EQ(backend_->QueryValue(key, "number", &type, data, &size), kRegistrySuccess);
  EXPECT_EQ(type, kRegistryNumber32);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(data[0], 0x78);
  EXPECT_EQ(data[3], 0x12);
  size = sizeof data;
  EXPECT_EQ(backend_->QueryValue(key, "absent", &type, data, &size), kRegistryNotFound);
  backend_->CloseKey(key);
  EXPECT_EQ(ReadRegistryValue(*backend_, "HKEY_CURRENT_USER\\" + Subkey(), "number", "."), "305419896");

  RegistryKey missing = 0;
  EXPECT_EQ(backend_->OpenKey(RegistryRoot::kCurrentUser, Subkey() + "\\absent", &missing), kRegistryNotFound);
}

TEST(Win32DesktopFolderTest, TheShellFoldersDesktopValueWithABackslash) {
  // What Wine's registry holds, read here through the wide call on its own.
  wchar_t stored[MAX_PATH] = {};
  DWORD bytes = sizeof stored;
  ASSERT_EQ(::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                           L"Desktop", RRF_RT_REG_SZ, nullptr, stored, &bytes),
            ERROR_SUCCESS);
  std::string expected;
  for (const wchar_t* p = stored; *p != 0; ++p) {
    ASSERT_LT(*p, 0x80) << "Wine's desktop path is plain ASCII";
    expected += static_cast<char>(*p);
  }
  const auto backend = NativeRegistryBackend();
  EXPECT_EQ(FindDesktopFolder(*backend), expected + "\\");
}

}  // namespace
}  // namespace pagebits::editions
