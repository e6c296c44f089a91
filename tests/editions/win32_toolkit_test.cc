// The Win32 binding's pure parts: the open dialog's filter text and the
// header under which the view paints a picture's own memory.
#include "editions/win32/win32_toolkit.h"

#include <gtest/gtest.h>

#include <string>

#include "picture/picture.h"

namespace pagebits::editions {
namespace {

using namespace std::string_literals;

TEST(Win32FileFilterTest, PairsBecomeZeroSeparatedWideTextEndingInTwoZeros) {
  const struct {
    const char* filter;
    std::wstring expected;  // the terminator c_str() adds makes the second final zero
  } kCases[] = {
      {"Pictures|*.bmp;*.jpg", L"Pictures\0*.bmp;*.jpg\0\0"s},
      {"A|*.a|B|*.b", L"A\0*.a\0B\0*.b\0\0"s},
      // A description without its pattern is left out.
      {"A|*.a|B", L"A\0*.a\0\0"s},
      {"Lonely", L"\0"s},
      {"", L"\0"s},
      // "Картинки" and a Cyrillic pattern: UTF-8 in, UTF-16 out.
      {"\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB8\xD0\xBD\xD0\xBA\xD0\xB8|*.\xD0\xB1", L"\u041a\u0430\u0440\u0442\u0438\u043d\u043a\u0438\0*.\u0431\0\0"s},
      // An empty description or pattern is still a part.
      {"|*.x", L"\0*.x\0\0"s},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.filter);
    const std::wstring got = Win32FileFilter(c.filter);
    EXPECT_EQ(got, c.expected);
    // What the dialog reads: the text up to two zeros in a row, which must be its end.
    const std::wstring::size_type end = got.find(L"\0\0"s);
    EXPECT_EQ(end == std::wstring::npos ? got.size() : end + 2, got.size());
  }
}

TEST(Win32ViewHeaderTest, ThePictureMemoryIsABottomUpDibOfItsOwnDepth) {
  const struct {
    int width;
    int height;
    int bits;
  } kCases[] = {{1, 1, 24}, {7, 3, 24}, {9, 5, 32}, {257, 33, 24}, {128, 64, 24}, {84, 48, 32}, {3, 9, 24}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + std::to_string(c.bits));
    const auto picture = picture::Picture::Create(c.width, c.height, c.bits);
    ASSERT_NE(picture, nullptr);
    const BITMAPINFOHEADER header = Win32ViewHeader(*picture);
    EXPECT_EQ(header.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(header.biWidth, c.width);
    EXPECT_EQ(header.biHeight, c.height);  // positive: the first row in memory is the bottom one
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, c.bits);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    // GDI steps from row to row by the width in bits rounded up to 32: the picture's pitch must be that.
    EXPECT_EQ(picture->pitch(), (c.width * c.bits + 31) / 32 * 4);
  }
}

}  // namespace
}  // namespace pagebits::editions
