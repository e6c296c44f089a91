#include "output/encode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace pagebits::output {
namespace {

// 9x3 with (0,0), (8,0), (1,1), (8,2) lit. Its bytes, worked out by hand:
//   pages    01 02 00 00 00 00 00 00 05
//   rows     80 80 | 40 00 | 00 80
//   rows-lsb 01 01 | 02 00 | 00 01
picture::Bitmap NineByThree() {
  picture::Bitmap bitmap(9, 3);
  bitmap.Set(0, 0, true);
  bitmap.Set(8, 0, true);
  bitmap.Set(1, 1, true);
  bitmap.Set(8, 2, true);
  return bitmap;
}

EncodeOptions Options(Format format, Layout layout = Layout::kPages, Target target = Target::kAvr,
                      std::string name = "foo") {
  return {format, layout, target, std::move(name)};
}

std::string Encode(const std::vector<picture::Frame>& frames, const EncodeOptions& options) {
  return EncodeFrames(frames, options);
}

std::string Encode(const picture::Bitmap& bitmap, const EncodeOptions& options) {
  return Encode({picture::Frame{bitmap, 0}}, options);
}

// Two frames: the 9x3 picture shown 100 ms, then a blank one with no delay of its own.
std::vector<picture::Frame> TwoFrames(int second_delay = 0) {
  return {{NineByThree(), 100}, {picture::Bitmap(9, 3), second_delay}};
}

TEST(EncodeCTest, OneFrameKeepsTheEditionsShapeWithTheNameAndCount) {
  EXPECT_EQ(Encode(NineByThree(), Options(Format::kC)),
            "#include <avr/pgmspace.h>\n\nconst uint8_t foo[] PROGMEM={\n"
            "0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05,    // 0x0009 Bites\n};");
  EXPECT_EQ(Encode(NineByThree(), Options(Format::kC, Layout::kRows)),
            "#include <avr/pgmspace.h>\n\nconst uint8_t foo[] PROGMEM={\n"
            "0x80, 0x80, 0x40, 0x00, 0x00, 0x80,    // 0x0006 Bites\n};");
}

TEST(EncodeCTest, PlainTargetHasNoProgmemAndCompilesAlone) {
  EXPECT_EQ(Encode(NineByThree(), Options(Format::kC, Layout::kRowsLsb, Target::kPlain)),
            "#include <stdint.h>\n\nconst uint8_t foo[]={\n"
            "0x01, 0x01, 0x02, 0x00, 0x00, 0x01,    // 0x0006 Bites\n};\n");
}

TEST(EncodeCTest, DefaultOptionsGiveTheEditionsText) {
  // Built the way the editions' file is described, from a pattern's page bytes.
  for (const auto& [width, height] : {std::pair{128, 64}, std::pair{84, 48}}) {
    picture::Bitmap bitmap(width, height);
    auto lit = [](int x, int y) { return ((x * 31 + y * 17 + x * y) % 7) < 3; };
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) bitmap.Set(x, y, lit(x, y));
    }
    std::string expected = "#include <avr/pgmspace.h>\n\nconst uint8_t logo[] PROGMEM={\n";
    const int count = width * height / 8;
    char buffer[32];
    for (int i = 0; i < count; ++i) {
      int value = 0;
      for (int k = 0; k < 8; ++k) value |= lit(i % width, (i / width) * 8 + k) ? 1 << k : 0;
      std::snprintf(buffer, sizeof buffer, "0x%02X, ", value);
      expected += buffer;
      if ((i + 1) % 16 == 0 || i + 1 == count) {
        std::snprintf(buffer, sizeof buffer, "   // 0x%04X Bites\n", i + 1);
        expected += buffer;
      }
    }
    expected += "};";
    EXPECT_EQ(Encode(bitmap, EncodeOptions{}), expected) << width << "x" << height;
  }
}

TEST(EncodeCTest, CountsPastFourHexDigitsKeepGrowing) {
  // 1024x1024 in pages: 131072 bytes, the last comment needs five digits.
  const std::string text = Encode(picture::Bitmap(1024, 1024), EncodeOptions{});
  EXPECT_NE(text.find("0x00,    // 0x20000 Bites\n};"), std::string::npos);
  EXPECT_NE(text.find("0x00,    // 0xFFF0 Bites\n"), std::string::npos);
}

TEST(EncodeCTest, SeveralFramesGiveATwoDimensionalArrayCountAndDelays) {
  EXPECT_EQ(Encode(TwoFrames(), Options(Format::kC, Layout::kRows)),
            "#include <avr/pgmspace.h>\n\n#define foo_FRAME_COUNT 2\n\n"
            "const uint8_t foo[2][6] PROGMEM={\n"
            "{\n0x80, 0x80, 0x40, 0x00, 0x00, 0x80,    // 0x0006 Bites\n},\n"
            "{\n0x00, 0x00, 0x00, 0x00, 0x00, 0x00,    // 0x0006 Bites\n}\n"
            "};\n"
            "const uint32_t foo_DELAYS[2] PROGMEM={100, 0};\n");
  // No frame with a delay: no delay table.
  const std::vector<picture::Frame> undelayed = {{NineByThree(), 0}, {NineByThree(), 0}, {picture::Bitmap(9, 3), 0}};
  const std::string text = Encode(undelayed, Options(Format::kC, Layout::kPages, Target::kPlain));
  EXPECT_EQ(text.find("DELAYS"), std::string::npos);
  EXPECT_NE(text.find("#include <stdint.h>\n\n#define foo_FRAME_COUNT 3\n\nconst uint8_t foo[3][9]={\n{\n"),
            std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 5), "}\n};\n");
}

TEST(EncodeHeaderTest, OneFrame) {
  EXPECT_EQ(Encode(NineByThree(), Options(Format::kHeader, Layout::kRowsLsb)),
            "// foo: 9 x 3 pixels, layout rows-lsb, made by pagebits.\n"
            "#ifndef PAGEBITS_foo_H\n#define PAGEBITS_foo_H\n\n"
            "#include <stdint.h>\n#include <avr/pgmspace.h>\n\n"
            "#define foo_WIDTH 9\n#define foo_HEIGHT 3\n\n"
            "// Layout rows-lsb: rows from the top, (WIDTH + 7) / 8 bytes each, bit 0 the leftmost pixel. "
            "A set bit is a lit pixel.\n"
            "static const uint8_t foo[6] PROGMEM = {\n"
            "  0x01, 0x01, 0x02, 0x00, 0x00, 0x01,\n"
            "};\n\n#endif  // PAGEBITS_foo_H\n");
}

TEST(EncodeHeaderTest, SeveralFramesPlain) {
  EXPECT_EQ(Encode(TwoFrames(40), Options(Format::kHeader, Layout::kPages, Target::kPlain)),
            "// foo: 9 x 3 pixels, 2 frames, layout pages, made by pagebits.\n"
            "#ifndef PAGEBITS_foo_H\n#define PAGEBITS_foo_H\n\n"
            "#include <stdint.h>\n\n"
            "#define foo_WIDTH 9\n#define foo_HEIGHT 3\n#define foo_FRAME_COUNT 2\n\n"
            "// Layout pages: byte i is column i % WIDTH of the 8-row page i / WIDTH, bit 0 its top pixel. "
            "A set bit is a lit pixel.\n"
            "static const uint8_t foo[2][9] = {\n"
            "  {\n    0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05,\n  },\n"
            "  {\n    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,\n  },\n"
            "};\n"
            "static const uint32_t foo_DELAYS[2] = {100, 40};\n"
            "\n#endif  // PAGEBITS_foo_H\n");
}

TEST(EncodeHeaderTest, SixteenEntriesALineAndTheLayoutComment) {
  picture::Bitmap row(17, 1);
  for (int x = 0; x < 17; ++x) row.Set(x, 0, true);
  std::string sixteen = "  ";
  for (int i = 0; i < 16; ++i) sixteen += i < 15 ? "0x01, " : "0x01,\n";
  const std::string text = Encode(row, Options(Format::kHeader));
  EXPECT_NE(text.find("[17] PROGMEM = {\n" + sixteen + "  0x01,\n};\n"), std::string::npos);

  const std::pair<Layout, const char*> comments[] = {
      {Layout::kPagesMsb, "// Layout pages-msb: byte i is column i % WIDTH of the 8-row page i / WIDTH, bit 7 its top pixel."},
      {Layout::kRows, "// Layout rows: rows from the top, (WIDTH + 7) / 8 bytes each, bit 7 the leftmost pixel."},
  };
  for (const auto& [layout, comment] : comments) {
    EXPECT_NE(Encode(row, Options(Format::kHeader, layout)).find(comment), std::string::npos) << LayoutName(layout);
  }
}

TEST(EncodeXbmTest, AnXBitmapAlwaysInRowsLsb) {
  const std::string expected =
      "#define foo_width 9\n#define foo_height 3\nstatic unsigned char foo_bits[] = {\n"
      "   0x01, 0x01, 0x02, 0x00, 0x00, 0x01};\n";
  EXPECT_EQ(Encode(NineByThree(), Options(Format::kXbm)), expected);
  EXPECT_EQ(Encode(NineByThree(), Options(Format::kXbm, Layout::kRows, Target::kPlain)), expected);
  // Twelve entries a line, lower-case digits.
  picture::Bitmap wide(104, 1);
  wide.Set(103, 0, true);
  EXPECT_NE(Encode(wide, Options(Format::kXbm, Layout::kRowsLsb, Target::kAvr, "w"))
                .find("0x00, 0x00,\n   0x80};\n"),
            std::string::npos);
}

TEST(EncodePbmTest, BinaryP4WithLitPixelsWhite) {
  // Rows inverted (PBM's 1 is black), padding bits 0: 7F 00 | BF 80 | FF 00.
  const std::string expected_frame = std::string("P4\n9 3\n", 7) + std::string("\x7F\x00\xBF\x80\xFF\x00", 6);
  EXPECT_EQ(Encode(NineByThree(), Options(Format::kPbm)), expected_frame);
  const std::string blank = std::string("P4\n9 3\n", 7) + std::string("\xFF\x80\xFF\x80\xFF\x80", 6);
  EXPECT_EQ(Encode(TwoFrames(), Options(Format::kPbm)), expected_frame + blank);
  // A width that fills its bytes has no padding to clear.
  EXPECT_EQ(Encode(picture::Bitmap(8, 1), Options(Format::kPbm)), std::string("P4\n8 1\n\xFF", 8));
}

TEST(EncodeBinTest, RawBytesFramesOneAfterAnother) {
  EXPECT_EQ(Encode(NineByThree(), Options(Format::kBin, Layout::kRows)), std::string("\x80\x80\x40\x00\x00\x80", 6));
  EXPECT_EQ(Encode(TwoFrames(), Options(Format::kBin, Layout::kPages)),
            std::string("\x01\x02\x00\x00\x00\x00\x00\x00\x05", 9) + std::string(9, '\0'));
}

TEST(EncodeTest, EveryTextEndsWithALineEndButTheEditionsShape) {
  for (const Format format : {Format::kC, Format::kHeader, Format::kXbm}) {
    for (const Target target : {Target::kAvr, Target::kPlain}) {
      for (const std::size_t frames : {std::size_t{1}, std::size_t{2}}) {
        if (format == Format::kXbm && frames > 1) continue;
        const std::vector<picture::Frame> input(frames, picture::Frame{NineByThree(), 0});
        const std::string text = Encode(input, Options(format, Layout::kPages, target));
        const bool editions_shape = format == Format::kC && target == Target::kAvr && frames == 1;
        EXPECT_EQ(text.back() == '\n', !editions_shape) << FormatName(format) << " " << TargetName(target) << " " << frames;
        EXPECT_EQ(text.find("PROGMEM") != std::string::npos, target == Target::kAvr && format != Format::kXbm);
        EXPECT_EQ(text.find("avr/pgmspace.h") != std::string::npos, target == Target::kAvr && format != Format::kXbm);
        EXPECT_EQ(text.find('\r'), std::string::npos);
      }
    }
  }
}

TEST(EncodeTest, Mismatches) {
  using Kind = EncodeMismatch::Kind;
  struct Case {
    EncodeOptions options;
    std::size_t frames;
    bool layout_chosen;
    std::optional<Kind> mismatch;
    const char* name_problem = "";  // kBadName: text NameProblem's words contain
  };
  const Case cases[] = {
      {Options(Format::kC), 1, false, std::nullopt},
      {Options(Format::kC, Layout::kRows), 5, true, std::nullopt},
      {Options(Format::kXbm, Layout::kPages), 1, false, std::nullopt},
      {Options(Format::kXbm, Layout::kRowsLsb), 1, true, std::nullopt},
      {Options(Format::kXbm, Layout::kPages), 1, true, Kind::kXbmLayout},
      {Options(Format::kXbm), 2, false, Kind::kXbmFrames},
      {Options(Format::kPbm, Layout::kRows), 3, true, std::nullopt},
      {Options(Format::kPbm, Layout::kPagesMsb), 1, true, Kind::kPbmLayout},
      {Options(Format::kBin, Layout::kPagesMsb), 4, true, std::nullopt},
      {Options(Format::kC, Layout::kPages, Target::kAvr, "2logo"), 1, false, Kind::kBadName, "not a C identifier"},
      {Options(Format::kC, Layout::kPages, Target::kAvr, "my-logo"), 1, false, Kind::kBadName, "not a C identifier"},
      {Options(Format::kC, Layout::kPages, Target::kAvr, "static"), 1, false, Kind::kBadName, "keyword"},
      {Options(Format::kC, Layout::kPages, Target::kAvr, "uint8_t"), 1, false, Kind::kBadName,
       "the generated files use"},
      {Options(Format::kC, Layout::kPages, Target::kAvr, "PROGMEM"), 1, false, Kind::kBadName,
       "the generated files use"},
      {Options(Format::kC, Layout::kPages, Target::kAvr, "__x"), 1, false, Kind::kBadName, "C keeps for itself"},
      {Options(Format::kC, Layout::kPages, Target::kAvr, "_X"), 1, false, Kind::kBadName, "C keeps for itself"},
      {Options(Format::kC, Layout::kPages, Target::kPlain, "clock"), 1, false, Kind::kBadName,
       "the C library already uses"},
      {Options(Format::kC, Layout::kPages, Target::kAvr, ""), 1, false, Kind::kBadName, "not a C identifier"},
      {Options(Format::kC, Layout::kPages, Target::kAvr, "_x1"), 1, false, std::nullopt},
      {Options(Format::kHeader), 0, false, Kind::kNoPicture},
      // The name comes first: a bad name with no frames is the name.
      {Options(Format::kXbm, Layout::kPages, Target::kAvr, "int"), 0, true, Kind::kBadName, "keyword"},
  };
  for (const Case& c : cases) {
    const auto mismatch = FindEncodeMismatch(c.options, picture::PixelKind::kMono, c.frames, c.layout_chosen);
    const std::string what = std::string(FormatName(c.options.format)) + " " + c.options.name;
    ASSERT_EQ(mismatch.has_value(), c.mismatch.has_value()) << what;
    if (!mismatch) continue;
    EXPECT_EQ(mismatch->kind, *c.mismatch) << what;
    EXPECT_EQ(mismatch->format, c.options.format) << what;
    EXPECT_EQ(mismatch->frame_count, c.frames) << what;
    EXPECT_NE(mismatch->name_problem.find(c.name_problem), std::string::npos) << mismatch->name_problem;
  }
}

// A picture whose pixels no encoder was written for (as a new kind is before
// its packing is): refused by every format with a problem saying so, and
// never packed into a file of some other kind's bytes.
TEST(EncodeTest, PixelsNoFormatHoldsAreRefused) {
  const auto unheld = static_cast<picture::PixelKind>(99);
  const std::vector<picture::Frame> frames = {{picture::Bitmap(9, 3, unheld), 0}};
  EXPECT_EQ(FormatsHolding(picture::PixelKind::kMono).size(), FormatNames().size());
  EXPECT_TRUE(FormatsHolding(unheld).empty());
  for (std::size_t i = 0; i < FormatNames().size(); ++i) {
    const auto format = static_cast<Format>(i);
    SCOPED_TRACE(std::string(FormatName(format)));
    EXPECT_TRUE(FormatHolds(format, picture::PixelKind::kMono));
    EXPECT_FALSE(FormatHolds(format, unheld));
    EXPECT_FALSE(FindEncodeMismatch(Options(format), picture::PixelKind::kMono, 1, false).has_value());
    const auto mismatch = FindEncodeMismatch(Options(format), unheld, 1, false);
    ASSERT_TRUE(mismatch.has_value());
    EXPECT_EQ(mismatch->kind, EncodeMismatch::Kind::kPixelsNotHeld);
    EXPECT_EQ(mismatch->pixels, unheld);
    EXPECT_EQ(Encode(frames, Options(format)), "");
  }
  EXPECT_TRUE(PackPixels(frames.front().bitmap, Layout::kPages).empty());
  // The name is still checked first.
  EXPECT_EQ(FindEncodeMismatch(Options(Format::kC, Layout::kPages, Target::kAvr, "int"), unheld, 1, false)->kind,
            EncodeMismatch::Kind::kBadName);
}

TEST(EncodeTest, NamesOfFormatsTargetsAndFiles) {
  const std::pair<Format, const char*> files[] = {{Format::kC, "graphics.c"},   {Format::kHeader, "sprite.h"},
                                                  {Format::kXbm, "sprite.xbm"}, {Format::kPbm, "sprite.pbm"},
                                                  {Format::kBin, "sprite.bin"}};
  for (const auto& [format, file] : files) {
    EXPECT_EQ(OutputFileName(Options(format, Layout::kPages, Target::kAvr, "sprite")), file);
    EXPECT_EQ(ParseFormat(FormatName(format)), format);
  }
  EXPECT_EQ(FormatName(Format::kHeader), "header");
  EXPECT_EQ(ParseTarget("avr"), Target::kAvr);
  EXPECT_EQ(ParseTarget("plain"), Target::kPlain);
  for (const char* wrong : {"", "C", "h", "xpm", "esp32", "AVR"}) {
    EXPECT_FALSE(ParseFormat(wrong).has_value()) << wrong;
    EXPECT_FALSE(ParseTarget(wrong).has_value()) << wrong;
  }
}

TEST(EncodeTest, EffectiveLayoutFollowsTheFormat) {
  EXPECT_EQ(EffectiveLayout(Options(Format::kXbm, Layout::kPages)), Layout::kRowsLsb);
  EXPECT_EQ(EffectiveLayout(Options(Format::kPbm, Layout::kPagesMsb)), Layout::kRows);
  EXPECT_EQ(EffectiveLayout(Options(Format::kBin, Layout::kPagesMsb)), Layout::kPagesMsb);
  EXPECT_EQ(EffectiveLayout(Options(Format::kHeader, Layout::kRows)), Layout::kRows);
}

}  // namespace
}  // namespace pagebits::output
