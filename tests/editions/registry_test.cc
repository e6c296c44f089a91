/*
 * Checks how registry values become text, how names compare without regard to ASCII case, and how
 * the desktop folder is looked up on top of both. A test fills an in-memory registry, calls the
 * reader or the lookup on it, and compares the returned string, since a failed read shows up as a
 * fallback text and not as an error. The reader tests also expect the count of open keys to be
 * back at zero after every read, failed ones included. The lookup tests use the list of opened
 * keys to tell which places were tried.
 */
#include "editions/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editions/desktop_folder.h"
#include "tests/editions/memory_registry.h"

namespace pagebits::editions {
namespace {

// The same key in two forms: the in-memory registry takes the root apart from the subkey, while
// the reader takes one path that begins with the root's name. Change both together, or the reads
// look for a key that was never filled.
constexpr const char* kKey = "Software\\Pagebits\\Test";
constexpr const char* kPath = "HKEY_CURRENT_USER\\Software\\Pagebits\\Test";
// Compared as exact text with the recorded list of opened keys, so the spelling here has to match
// what the lookup asks for, letter case included.
constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* kUserShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// Copies by iterator, so zeros inside the text survive, and adds no terminator. Cases that want a
// stored terminating zero append it themselves.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

struct ValueCase {
  const char* name;
  std::uint32_t type;
  std::vector<std::uint8_t> data;
  std::string expected;
};

TEST(ReadRegistryValueTest, RendersEachTypeOfValue) {
  // The longest text that still reads: 254 characters and the zero make 255 bytes. One more
  // character makes 256 bytes, and the expected result drops to empty text, the same limit the raw
  // data cases meet.
  const std::string longest(254, 'd');
  // Numbers are stored lowest byte first and read as signed: 0, 0, 0, 0x80 is 0x80000000, hence
  // -2147483648. A number that cannot be fetched gives "0", where text and raw data give an empty
  // string. For text, the last byte is given up as the terminator whatever it holds, so "abc"
  // becomes "ab".
  const ValueCase cases[] = {
      {"text", kRegistryText, Bytes(std::string("C:\\Users\\me\\Desktop") + '\0'), "C:\\Users\\me\\Desktop"},
      {"expandable text stays unexpanded", kRegistryExpandableText, Bytes(std::string("%USERPROFILE%\\Desktop") + '\0'),
       "%USERPROFILE%\\Desktop"},
      {"empty text", kRegistryText, {0}, ""},
      {"no data at all", kRegistryText, {}, ""},
      {"text without its zero loses the last character", kRegistryText, Bytes("abc"), "ab"},
      {"text ends at the first zero", kRegistryText, Bytes(std::string("ab\0cd", 5) + '\0'), "ab"},
      {"254 characters fit", kRegistryText, Bytes(longest + '\0'), longest},
      {"255 characters do not", kRegistryText, Bytes(longest + "d" + '\0'), ""},
      {"number", kRegistryNumber32, {42, 0, 0, 0}, "42"},
      {"number with all bits set", kRegistryNumber32, {255, 255, 255, 255}, "-1"},
      {"most negative number", kRegistryNumber32, {0, 0, 0, 0x80}, "-2147483648"},
      {"largest number", kRegistryNumber32, {255, 255, 255, 0x7F}, "2147483647"},
      {"number of five bytes cannot be fetched", kRegistryNumber32, {1, 0, 0, 0, 0}, "0"},
      {"raw data", kRegistryRawData, {10, 255}, "0AFF"},
      {"raw data of 255 bytes", kRegistryRawData, std::vector<std::uint8_t>(255, 0xAB),
       [] { std::string s; for (int i = 0; i < 255; ++i) s += "AB"; return s; }()},
      {"raw data of 256 bytes fails the first fetch", kRegistryRawData, std::vector<std::uint8_t>(256, 1), ""},
      {"other type", 7, Bytes(std::string("a\0b\0\0", 5)), ""},
      {"type 0", 0, {1, 2}, ""},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new registry for each case, so an open key counted below can only come from this case.
    MemoryRegistry registry;
    registry.SetValue(RegistryRoot::kCurrentUser, kKey, "Value", c.type, c.data);
    EXPECT_EQ(ReadRegistryValue(registry, kPath, "Value", "."), c.expected);
    EXPECT_EQ(registry.open_keys(), 0);
  }
}

TEST(ReadRegistryValueTest, SecondFetchFailing) {
  struct Case {
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    std::string expected;
  };
  // The data are well formed and would read normally, so the expected results come from the failed
  // second fetch alone. The number is 7 to keep a real read, "7", apart from the failure's "0".
  const Case cases[] = {
      {kRegistryText, Bytes(std::string("text") + '\0'), ""},
      {kRegistryExpandableText, Bytes(std::string("text") + '\0'), ""},
      {kRegistryNumber32, {7, 0, 0, 0}, "0"},
      {kRegistryRawData, {1, 2, 3}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    MemoryRegistry registry;
    registry.SetValue(RegistryRoot::kCurrentUser, kKey, "Value", c.type, c.data);
    registry.FailRefetch("Value");
    EXPECT_EQ(ReadRegistryValue(registry, kPath, "Value", "."), c.expected);
    EXPECT_EQ(registry.open_keys(), 0);
  }
}

TEST(ReadRegistryValueTest, KeyPathsAndNames) {
  MemoryRegistry registry;
  // The same key and value name exist under all five roots with different texts, so the text that
  // comes back tells which root the path was resolved to.
  registry.SetText(RegistryRoot::kCurrentUser, kKey, "Desktop", "user");
  registry.SetText(RegistryRoot::kLocalMachine, kKey, "Desktop", "machine");
  registry.SetText(RegistryRoot::kClassesRoot, kKey, "Desktop", "classes");
  registry.SetText(RegistryRoot::kUsers, kKey, "Desktop", "users");
  registry.SetText(RegistryRoot::kCurrentConfig, kKey, "Desktop", "config");
  // Serves the path without a backslash: the whole path is then both the root's name and the
  // subkey, so a key of that name has to exist below the root.
  registry.SetText(RegistryRoot::kCurrentUser, "HKEY_CURRENT_USER", "Desktop", "named like its root");
  struct Case {
    const char* path;
    const char* value;
    const char* computer;
    std::string expected;
  };
  const Case cases[] = {
      {"HKEY_CURRENT_USER\\Software\\Pagebits\\Test", "Desktop", ".", "user"},
      {"hkey_current_user\\Software\\Pagebits\\Test", "Desktop", ".", "user"},
      {"Hkey_Local_Machine\\Software\\Pagebits\\Test", "Desktop", ".", "machine"},
      {"HKEY_CLASSES_ROOT\\Software\\Pagebits\\Test", "Desktop", ".", "classes"},
      {"HKEY_USERS\\Software\\Pagebits\\Test", "Desktop", ".", "users"},
      {"HKEY_CURRENT_CONFIG\\Software\\Pagebits\\Test", "Desktop", ".", "config"},
      {"HKEY_CURRENT_USER\\\\Software\\Pagebits\\Test", "Desktop", ".", "user"},    // doubled backslash
      {"HKEY_CURRENT_USER\\\\\\Software\\Pagebits\\Test", "Desktop", ".", ""},     // only one is taken off
      {"HKCU\\Software\\Pagebits\\Test", "Desktop", ".", ""},                      // no short forms
      {"HKEY_DYN_DATA\\Software\\Pagebits\\Test", "Desktop", ".", ""},             // no other roots
      {"HKEY_CURRENT_USER\\Software\\Pagebits\\Missing", "Desktop", ".", ""},
      {"HKEY_CURRENT_USER\\Software\\Pagebits\\Test", "Missing", ".", ""},
      {"HKEY_CURRENT_USER\\Software\\Pagebits\\Test", "desktop", ".", "user"},     // names ignore case
      {"HKEY_CURRENT_USER", "Desktop", ".", "named like its root"},                // no backslash: the whole path
      {"HKEY_CURRENT_USER\\Software\\Pagebits\\Test", "Desktop", "otherpc", ""},   // no remote registry
      {"", "Desktop", ".", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ReadRegistryValue(registry, c.path, c.value, c.computer), c.expected);
    EXPECT_EQ(registry.open_keys(), 0);
  }
}

// Only a to z fold: the bytes next to them in ASCII and every byte above 127
// (a UTF-8 letter's) stay as they are, as the registry's names compare.
TEST(AsciiCaseTest, FoldsOnlyAToZ) {
  struct Case {
    std::string text;
    std::string folded;
  };
  const Case cases[] = {
      {"", ""},
      {"azAZ", "AZAZ"},
      {"`a{z@A[Z", "`A{Z@A[Z"},  // '`' and '{' are next to a and z, '@' and '[' next to A and Z
      {"0-9 _\\.", "0-9 _\\."},
      {"\xC3\xA4x\xFFy", "\xC3\xA4X\xFFY"},
      {std::string("a\0b", 3), std::string("A\0B", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FoldAsciiCase(c.text), c.folded);
    // Checked both ways round, because the result must not depend on which side holds the
    // capitals.
    EXPECT_TRUE(EqualsIgnoringAsciiCase(c.text, c.folded));
    EXPECT_TRUE(EqualsIgnoringAsciiCase(c.folded, c.text));
  }
  struct Pair {
    const char* a;
    const char* b;
    bool equal;
  };
  // The unequal single characters differ only in bit 0x20, just as 'a' and 'A' do: '`' is 0x60 and
  // '@' is 0x40. A comparison that merely masked that bit would wrongly match them. "Desktops" and
  // "Deskto" catch one that stops at the end of the shorter text.
  const Pair pairs[] = {
      {"Desktop", "DESKTOP", true},  {"Desktop", "Desktops", false}, {"Desktop", "Deskto", false},
      {"a", "A", true},              {"`", "@", false},              {"{", "[", false},
      {"\xE4", "\xC4", false},       {"", "", true},                 {"", "a", false},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(p.a) + " / " + p.b);
    EXPECT_EQ(EqualsIgnoringAsciiCase(p.a, p.b), p.equal);
  }
}

class FindDesktopFolderTest : public ::testing::Test {
 protected:
  void SetShell(const std::string& text, std::uint32_t type = kRegistryText) {
    registry_.SetText(RegistryRoot::kCurrentUser, kShellFolders, "Desktop", text, type);
  }
  void SetUser(const std::string& text, std::uint32_t type = kRegistryExpandableText) {
    registry_.SetText(RegistryRoot::kCurrentUser, kUserShellFolders, "Desktop", text, type);
  }
  // GoogleTest builds a new fixture for each test, so this starts empty; a test that needs a clean
  // registry midway assigns a new one.
  MemoryRegistry registry_;
};

TEST_F(FindDesktopFolderTest, ShellFoldersValueWinsAndUserShellFoldersIsNotRead) {
  SetShell("D:\\No Such Folder");
  SetUser("%USERPROFILE%\\Desktop");
  EXPECT_EQ(FindDesktopFolder(registry_), "D:\\No Such Folder\\");
  // Exactly one entry proves the second key was never opened. The folder's existence plays no
  // part: the stored text is returned as it is.
  EXPECT_EQ(registry_.opened(), std::vector<std::string>{kShellFolders});
}

TEST_F(FindDesktopFolderTest, FallsBackToTheUserShellFoldersValueAsStored) {
  struct Case {
    const char* name;
    bool shell_key;
    std::string shell_value;  // none when empty and !shell_key
  };
  const Case cases[] = {
      {"key missing", false, ""},
      {"value empty", true, ""},
      {"value too long", true, std::string(255, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Also clears the list of opened keys, which would otherwise grow from case to case and break
    // the count of two below.
    registry_ = MemoryRegistry();
    if (c.shell_key) SetShell(c.shell_value);
    SetUser("%USERPROFILE%\\Desktop");
    EXPECT_EQ(FindDesktopFolder(registry_), "%USERPROFILE%\\Desktop\\");
    // Two even when the first key is missing, so the list records attempts to open and not just
    // successes.
    EXPECT_EQ(registry_.opened().size(), 2u);
  }
}

TEST_F(FindDesktopFolderTest, NothingReadableGivesTheLoneBackslash) {
  EXPECT_EQ(FindDesktopFolder(registry_), "\\");
  // Both keys now exist but neither gives usable text: one value is empty, the other, at 300
  // characters, is too long to fetch.
  SetShell("");
  SetUser(std::string(300, 'y'));
  EXPECT_EQ(FindDesktopFolder(registry_), "\\");
  // Missing value names in existing keys.
  registry_ = MemoryRegistry();
  // The keys open but hold no value, so here it is the query that fails and not the opening.
  registry_.CreateKey(RegistryRoot::kCurrentUser, kShellFolders);
  registry_.CreateKey(RegistryRoot::kCurrentUser, kUserShellFolders);
  EXPECT_EQ(FindDesktopFolder(registry_), "\\");
}

TEST_F(FindDesktopFolderTest, TheBackslashIsAppendedEvenAfterOne) {
  // The stored text ends in one backslash and the result in two, as the lookup does not look at
  // what is already there.
  SetShell("C:\\Users\\me\\Desktop\\");
  EXPECT_EQ(FindDesktopFolder(registry_), "C:\\Users\\me\\Desktop\\\\");
}

TEST_F(FindDesktopFolderTest, ANumberValueIsTakenAsItsText) {
  registry_.SetNumber(RegistryRoot::kCurrentUser, kShellFolders, "Desktop", 12);
  EXPECT_EQ(FindDesktopFolder(registry_), "12\\");
}

}  // namespace
}  // namespace pagebits::editions
