#include "editions/xdg_registry.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "editions/desktop_folder.h"
#include "output/output_writer.h"
#include "output/sketch_folder_writer.h"
#include "tests/support/edition_reference.h"
#include "tests/support/temp_dir.h"

namespace pagebits::editions {
namespace {

namespace fs = std::filesystem;
using pagebits::testing::ReadFileText;
using pagebits::testing::TempDir;

TEST(ParseDesktopDirTest, ReadsTheLinesXdgUserDirsWrites) {
  struct Case {
    const char* text;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "/home/u/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n", "/home/u/Рабочий стол"},
      {"XDG_DESKTOP_DIR=\"/srv/desk\"", "/srv/desk"},
      {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/u"},
      {"XDG_DESKTOP_DIR=\"$HOME/\"\n", "/home/u"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop/\"\r\n", "/home/u/Desktop"},
      {"  XDG_DESKTOP_DIR = \"$HOME/Desk\"\n", "/home/u/Desk"},
      {"XDG_DESKTOP_DIR=\"$HOME/say \\\"hi\\\"\"\n", "/home/u/say \"hi\""},
      {"XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"$HOME/b\"\n", "/home/u/b"},
      {"XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"relative\"\n", "/home/u/a"},
      {"# XDG_DESKTOP_DIR=\"$HOME/commented\"\n", std::nullopt},
      {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", std::nullopt},
      {"XDG_DESKTOP_DIR=\"Desktop\"\n", std::nullopt},
      {"XDG_DESKTOP_DIR=\"$HOMEWARD/x\"\n", std::nullopt},
      {"XDG_DESKTOP_DIR=$HOME/unquoted\n", std::nullopt},
      {"XDG_DESKTOP_DIR=\"$HOME/unclosed\n", std::nullopt},
      {"XDG_DESKTOP_DIRS=\"$HOME/x\"\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseDesktopDir(c.text, "/home/u"), c.expected);
  }
}

class XdgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = (dir_.path() / "home").string();
    fs::create_directories(fs::path(home_) / ".config");
    env_["HOME"] = home_;
  }
  EnvironmentLookup Environment() {
    return [this](const char* name) -> const char* {
      const auto found = env_.find(name);
      return found == env_.end() ? nullptr : found->second.c_str();
    };
  }
  void WriteUserDirs(const fs::path& folder, const std::string& text) {
    fs::create_directories(folder);
    std::ofstream(folder / "user-dirs.dirs") << text;
  }

  TempDir dir_;
  std::string home_;
  std::map<std::string, std::string> env_;
};

TEST_F(XdgTest, DesktopFolderComesFromTheConfigHome) {
  // Default config home: ~/.config.
  WriteUserDirs(fs::path(home_) / ".config", "XDG_DESKTOP_DIR=\"$HOME/Desk\"\n");
  EXPECT_EQ(XdgDesktopFolder(Environment()), home_ + "/Desk");

  // An absolute XDG_CONFIG_HOME is read instead; a relative one is not.
  const fs::path other = dir_.path() / "config";
  WriteUserDirs(other, "XDG_DESKTOP_DIR=\"/elsewhere\"\n");
  env_["XDG_CONFIG_HOME"] = other.string();
  EXPECT_EQ(XdgDesktopFolder(Environment()), "/elsewhere");
  env_["XDG_CONFIG_HOME"] = "config";
  EXPECT_EQ(XdgDesktopFolder(Environment()), home_ + "/Desk");
  env_["XDG_CONFIG_HOME"] = "";
  EXPECT_EQ(XdgDesktopFolder(Environment()), home_ + "/Desk");
}

TEST_F(XdgTest, WithoutTheSettingTheDesktopIsTheHomeFolder) {
  EXPECT_EQ(XdgDesktopFolder(Environment()), home_);  // no file
  WriteUserDirs(fs::path(home_) / ".config", "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
  EXPECT_EQ(XdgDesktopFolder(Environment()), home_);
}

TEST_F(XdgTest, WithoutHomeThePasswordDatabaseGivesTheHomeFolder) {
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  for (const bool empty : {false, true}) {
    if (empty) {
      env_["HOME"] = "";
    } else {
      env_.erase("HOME");
    }
    EXPECT_EQ(HomeFolder(Environment()), entry->pw_dir);
  }
}

TEST_F(XdgTest, BackendServesDesktopUnderBothShellFolderKeysOnly) {
  WriteUserDirs(fs::path(home_) / ".config", "XDG_DESKTOP_DIR=\"$HOME/Desk\"\n");
  XdgRegistryBackend registry(Environment());
  const std::string expected = home_ + "/Desk";
  EXPECT_EQ(ReadRegistryValue(registry, kShellFoldersKey, "Desktop", "."), expected);
  EXPECT_EQ(ReadRegistryValue(registry, kUserShellFoldersKey, "Desktop", "."), expected);
  EXPECT_EQ(ReadRegistryValue(registry, "hkey_current_user\\\\software\\microsoft\\windows\\currentversion\\"
                                        "explorer\\shell folders",
                              "desktop", "."),
            expected);
  EXPECT_EQ(ReadRegistryValue(registry, kShellFoldersKey, "Personal", "."), "");
  EXPECT_EQ(ReadRegistryValue(registry, "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                                        "Explorer\\Shell Folders",
                              "Desktop", "."),
            "");
  EXPECT_EQ(ReadRegistryValue(registry, "HKEY_CURRENT_USER\\Software\\Other", "Desktop", "."), "");

  // The buffer-too-small rule holds here too: a desktop path of 255 bytes reads as missing.
  const std::string deep = "/" + std::string(254, 'd');
  WriteUserDirs(fs::path(home_) / ".config", "XDG_DESKTOP_DIR=\"" + deep + "\"\n");
  EXPECT_EQ(FindDesktopFolder(registry), "\\");
  WriteUserDirs(fs::path(home_) / ".config", "XDG_DESKTOP_DIR=\"" + deep.substr(1) + "x\"\n");  // relative: ignored
  EXPECT_EQ(FindDesktopFolder(registry), home_ + "\\");
}

TEST_F(XdgTest, SaveLandsInACyrillicDesktopFolder) {
  const fs::path desktop = fs::path(home_) / "Рабочий стол";
  fs::create_directory(desktop);
  WriteUserDirs(fs::path(home_) / ".config", "XDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n");
  XdgRegistryBackend registry(Environment());
  const std::string folder = FindDesktopFolder(registry);
  EXPECT_EQ(folder, desktop.string() + "\\");

  for (const output::EditionProfile* profile : {&output::kProfile128x64, &output::kProfile84x48}) {
    SCOPED_TRACE(profile->DisplayWidth);
    const picture::Bitmap bitmap = pagebits::testing::BitmapOf(profile->DisplayWidth, profile->DisplayHeight,
                                                               [](int x, int y) { return (x + y) % 3 == 0; });
    const output::WriteResult result = output::WriteEditionFiles(bitmap, *profile, folder);
    EXPECT_TRUE(result.ok()) << result.failed_path;
    const std::string array = ReadFileText((desktop / std::string(profile->ArrayFilePath)).string());
    EXPECT_NE(array.find("const uint8_t logo[] PROGMEM={\n"), std::string::npos);
    if (profile->WritesSketch) {
      EXPECT_EQ(ReadFileText((desktop / std::string(profile->SketchFilePath)).string()), output::SketchText());
    }
  }
  // Nothing went beside the desktop folder.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(home_)) ++entries;
  EXPECT_EQ(entries, 2);  // .config and the desktop
  entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(desktop)) ++entries;
  EXPECT_EQ(entries, 2);  // demo_graphics and graphics.c
}

}  // namespace
}  // namespace pagebits::editions
