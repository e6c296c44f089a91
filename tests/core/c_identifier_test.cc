#include "core/c_identifier.h"

#include <gtest/gtest.h>

namespace pagebits::core {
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
      {"-x.png", "_x"},
  };
  for (const Case& c : cases) {
    const std::string name = IdentifierFromFileName(c.path);
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_TRUE(IsCIdentifier(name)) << c.path;
  }
}

}  // namespace
}  // namespace pagebits::core
