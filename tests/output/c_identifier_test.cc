#include "output/c_identifier.h"

#include <gtest/gtest.h>

namespace pagebits::output {
namespace {

TEST(CIdentifierTest, WhatIsAndIsNotAnIdentifier) {
  for (const char* good : {"logo", "_x", "a1", "Logo_2", "x", "int8", "classy", "logo_DELAYS"}) {
    EXPECT_TRUE(IsCIdentifier(good)) << good;
  }
  for (const char* bad : {"", "1logo", "my-logo", "my logo", "logo.h", "int", "static", "const", "class", "_Bool",
                          "while", "xor_eq", "void", "caf\xC3\xA9", "a$b", "__x", "_X", "__", "uint8_t",
                          "PROGMEM"}) {
    EXPECT_FALSE(IsCIdentifier(bad)) << bad;
  }
}

TEST(CIdentifierTest, NamesFromFileNames) {
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"my-logo 2.png", "my_logo_2"},
      {"pictures/frame.01.gif", "frame_01"},
      {"C:\\art\\Logo.BMP", "Logo"},
      {"2.png", "img_2"},
      {"123", "img_123"},
      {".png", "_png"},
      {"", "img"},
      {"dir/", "img"},
      {"int.png", "int_"},
      {"caf\xC3\xA9.jpg", "caf__"},
      {"ok_name.tga", "ok_name"},
      {"__init__.png", "img__init__"},
      {"_Big.png", "img_Big"},
      {"PROGMEM.bmp", "PROGMEM_"},
      // Names the libraries use get a prefix.
      {"clock.png", "img_clock"},
      {"photos/init.jpg", "img_init"},
      {"TWBR.bmp", "img_TWBR"},
      {"LEFT.png", "img_LEFT"},
      {"u8g2_logo.png", "img_u8g2_logo"},
      {"splash.png", "splash"},
      {"-x.png", "_x"},
  };
  for (const Case& c : cases) {
    const std::string name = IdentifierFromFileName(c.path);
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_TRUE(IsCIdentifier(name)) << c.path;
  }
}


// Each of these compiles no more once it names an array (see
// encoder_checks/check_names_clash.sh, which shows it with the compilers).
TEST(CIdentifierTest, NamesTheLibrariesUseAreRefusedWithWhoUsesThem) {
  struct Case {
    const char* name;
    NameUser user;
  };
  const Case cases[] = {
      {"init", NameUser::kArduinoCore},     {"yield", NameUser::kArduinoCore},
      {"setup", NameUser::kArduinoCore},    {"PI", NameUser::kArduinoCore},
      {"INPUT", NameUser::kArduinoCore},    {"A0", NameUser::kArduinoCore},
      {"B101", NameUser::kArduinoCore},     {"Serial", NameUser::kArduinoCore},
      {"String", NameUser::kArduinoCore},   {"Wire", NameUser::kArduinoCore},
      {"random", NameUser::kCLibrary},      {"clock", NameUser::kCLibrary},
      {"time", NameUser::kCLibrary},        {"div", NameUser::kCLibrary},
      {"TWBR", NameUser::kAvrLibc},         {"PORTB", NameUser::kAvrLibc},
      {"UDR0", NameUser::kAvrLibc},         {"UDR1", NameUser::kAvrLibc},  // ATmega2560, ATmega32U4
      {"PORTL", NameUser::kAvrLibc},        {"TWEN", NameUser::kAvrLibc},
      {"pgm_read_byte", NameUser::kAvrLibc}, {"memcpy_P", NameUser::kAvrLibc},
      {"LEFT", NameUser::kOledI2c},         {"CENTER", NameUser::kOledI2c},
      {"WHITE", NameUser::kAdafruitSsd1306}, {"INVERSE", NameUser::kAdafruitSsd1306},
      {"SSD1306_SWITCHCAPVCC", NameUser::kAdafruitSsd1306},
      {"GFXfont", NameUser::kAdafruitGfx},  {"LCDWIDTH", NameUser::kAdafruitPcd8544},
      {"U8G2_R0", NameUser::kU8g2},         {"U8G2_SSD1306_128X64_NONAME_F_HW_I2C", NameUser::kU8g2},
      {"u8g2_font_6x10_tf", NameUser::kU8g2}, {"display", NameUser::kSketch},
      {"myOLED", NameUser::kSketch},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LibraryUserOf(c.name), c.user) << c.name;
    EXPECT_FALSE(IsCIdentifier(c.name)) << c.name;
    EXPECT_EQ(NameProblem(c.name),
              "'" + std::string(c.name) + "' is a name " + std::string(NameUserText(c.user)) + " already uses");
  }
  for (const char* ordinary : {"logo", "splash", "icon_1", "frames", "img_clock", "clocks", "Logo", "init_logo",
                               "twbr", "left"}) {
    EXPECT_EQ(LibraryUserOf(ordinary), std::nullopt) << ordinary;
    EXPECT_EQ(NameProblem(ordinary), std::nullopt) << ordinary;
  }
}

TEST(CIdentifierTest, EachRefusalSaysWhy) {
  EXPECT_EQ(NameProblem("my-logo"), "'my-logo' is not a C identifier (letters, digits and _, not starting with a digit)");
  EXPECT_EQ(NameProblem("int"), "'int' is a C or C++ keyword");
  EXPECT_EQ(NameProblem("_Logo"), "'_Logo' is a name C keeps for itself (it starts with __ or with _ and a capital)");
  EXPECT_EQ(NameProblem("uint8_t"), "'uint8_t' is a name the generated files use themselves");
}

}  // namespace
}  // namespace pagebits::output
