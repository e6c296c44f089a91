/*
 * Feeds hand-built JPEG byte strings to JpegExifOrientation and checks that it returns the
 * orientation 1 to 8, or 0 when there is no usable one. Tiff builds the inner block, Exif puts the
 * header before it, Segment wraps the result in a marker and length, and Join strings the pieces
 * into a file. The setters on Tiff can make one field wrong while the rest stays well formed. The
 * last test puts a segment into an encoded JPEG and cuts the file at each length.
 */
#include "readers/exif_orientation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/jpeg_writer.h"

namespace pagebits::readers {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The value is written as given, also for ASCII entries, where it acts as an offset. Some cases
// use offsets such as 200 that lie past the small block, so the reader has to step over those
// entries without needing their text.
struct Entry {
  std::uint16_t tag, type;
  std::uint32_t count, value;
};
constexpr std::uint16_t kOrientation = 0x0112, kShort = 3, kLong = 4, kAscii = 2;

// A TIFF block: byte order, 42, the offset of the first directory, and the
// directory (a SHORT value in the first two bytes of its field, a LONG in all four).
class Tiff {
 public:
  explicit Tiff(bool big_endian) : big_(big_endian) {}
  // Changes only the two letters, while the numbers still follow the constructor's byte order. The
  // pointer is kept, not the text, so the string must live until Build is called.
  Tiff& Order(const char* two) {
    order_ = two;
    return *this;
  }
  Tiff& Magic(std::uint16_t magic) {
    magic_ = magic;
    return *this;
  }
  Tiff& DirectoryAt(std::uint32_t offset) {
    directory_ = offset;
    return *this;
  }
  // A count of 0 cannot be claimed: Build takes 0 to mean the real number of entries.
  Tiff& ClaimedEntries(std::uint16_t count) {
    claimed_ = count;
    return *this;
  }
  Tiff& Add(Entry e) {
    entries_.push_back(e);
    return *this;
  }
  Bytes Build() const {
    Bytes out;
    out.push_back(static_cast<std::uint8_t>(order_ ? order_[0] : big_ ? 'M' : 'I'));
    out.push_back(static_cast<std::uint8_t>(order_ ? order_[1] : big_ ? 'M' : 'I'));
    Put(out, magic_, 2);
    // Zeros then fill the gap up to the directory: an offset of 20 needs 12 of them after the
    // 8-byte header. Filling stops at 64 bytes, so an offset like 0xFFFFFFF0 stays a mere claim
    // and does not use up memory.
    Put(out, directory_, 4);
    while (out.size() < directory_ && out.size() < 64) out.push_back(0);
    Put(out, claimed_ != 0 ? claimed_ : static_cast<std::uint32_t>(entries_.size()), 2);
    for (const Entry& e : entries_) {
      Put(out, e.tag, 2);
      Put(out, e.type, 2);
      Put(out, e.count, 4);
      // A SHORT sits in the first two bytes of its field. Written as four bytes in big-endian
      // order, 6 would become 0, 0, 0, 6, and a reader of the first two would see 0.
      if (e.type == kShort) {
        Put(out, e.value, 2);
        Put(out, 0, 2);
      } else {
        Put(out, e.value, 4);
      }
    }
    Put(out, 0, 4);  // no next directory
    return out;
  }

 private:
  // Writes the low n bytes of v in the block's byte order: 0x0112 with n = 2 becomes 01 12 in
  // big-endian order and 12 01 in little-endian order.
  void Put(Bytes& out, std::uint32_t v, int n) const {
    for (int i = 0; i < n; ++i) {
      const int shift = big_ ? 8 * (n - 1 - i) : 8 * i;
      out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
  }
  bool big_;
  const char* order_ = nullptr;
  std::uint16_t magic_ = 42;
  std::uint32_t directory_ = 8;
  std::uint16_t claimed_ = 0;
  std::vector<Entry> entries_;
};

Bytes Segment(std::uint8_t code, const Bytes& payload) {
  // The length field counts its own two bytes but not the marker, so a payload may have at most
  // 65533 bytes before the field wraps.
  const std::size_t length = payload.size() + 2;
  Bytes out{0xFF, code, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}
Bytes Text(const std::string& s) { return {s.begin(), s.end()}; }
// Offsets inside the TIFF block count from its own first byte, after these six header bytes.
Bytes Exif(const Bytes& tiff) {
  Bytes out{'E', 'x', 'i', 'f', 0, 0};
  out.insert(out.end(), tiff.begin(), tiff.end());
  return out;
}
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
const Bytes kSoi{0xFF, 0xD8};
const Bytes kSos = Segment(0xDA, {1, 1, 0, 0, 63, 0});
const Bytes kEoi{0xFF, 0xD9};
Bytes JpegWith(const Bytes& exif_payload) { return Join({kSoi, Segment(0xE1, exif_payload), kSos, kEoi}); }
Bytes OrientationTiff(bool big, std::uint32_t value) { return Tiff(big).Add({kOrientation, kShort, 1, value}).Build(); }

TEST(JpegExifOrientationTest, AllEightValuesInBothByteOrders) {
  for (const bool big : {false, true}) {
    for (std::uint32_t value = 1; value <= 8; ++value) {
      EXPECT_EQ(JpegExifOrientation(JpegWith(Exif(OrientationTiff(big, value)))), static_cast<int>(value))
          << (big ? "MM " : "II ") << value;
    }
  }
}

TEST(JpegExifOrientationTest, FilesAndBlocksItReadsThroughAndThoseItRefuses) {
  const Bytes jfif = Segment(0xE0, Join({Text("JFIF"), Bytes{0, 1, 2, 0, 0, 1, 0, 1, 0, 0}}));
  // XMP uses the same marker code as Exif, so the reader has to look at the start of the payload
  // to tell them apart.
  const Bytes xmp = Segment(0xE1, Join({Text("http://ns.adobe.com/xap/1.0/"), Bytes{0}, Text("<x/>")}));
  // The two Exif segments hold different values, 6 and 3, so the result shows which one was read.
  const Bytes exif6 = Segment(0xE1, Exif(OrientationTiff(false, 6)));
  const Bytes exif3mm = Segment(0xE1, Exif(OrientationTiff(true, 3)));
  // Some cases need their numbers explained. The fill-byte case drops the segment's own 0xFF, as
  // the last fill byte serves as the marker's start. 65542 is 0x10006, whose low half is 6, so a
  // reader taking just two bytes of the LONG would wrongly return 6. A segment length of 1 is
  // impossible, because the length includes its own two bytes.
  struct Case {
    const char* what;
    Bytes file;
    int expected;
  } cases[] = {
      {"after JFIF and XMP segments", Join({kSoi, jfif, xmp, exif6, kSos}), 6},
      {"fill bytes before the marker", Join({kSoi, Bytes{0xFF, 0xFF, 0xFF}, Bytes(exif6.begin() + 1, exif6.end()), kSos}), 6},
      {"a restart marker standing alone before it", Join({kSoi, Bytes{0xFF, 0xD3}, exif6, kSos}), 6},
      {"the first Exif segment decides", Join({kSoi, exif3mm, exif6, kSos}), 3},
      {"orientation after other tags",
       JpegWith(Exif(Tiff(true).Add({0x010F, kAscii, 20, 200}).Add({0x0110, kAscii, 9, 220})
                         .Add({kOrientation, kShort, 1, 8}).Build())), 8},
      {"a LONG value", JpegWith(Exif(Tiff(false).Add({kOrientation, kLong, 1, 5}).Build())), 5},
      {"the directory further on", JpegWith(Exif(Tiff(true).DirectoryAt(20).Add({kOrientation, kShort, 1, 7}).Build())), 7},
      {"no Exif segment", Join({kSoi, jfif, kSos, kEoi}), 0},
      {"no orientation tag", JpegWith(Exif(Tiff(false).Add({0x0110, kAscii, 4, 0}).Build())), 0},
      {"value 0", JpegWith(Exif(OrientationTiff(false, 0))), 0},
      {"value 9", JpegWith(Exif(OrientationTiff(true, 9))), 0},
      {"a LONG of 65542 is not 6", JpegWith(Exif(Tiff(false).Add({kOrientation, kLong, 1, 0x10006}).Build())), 0},
      {"an ASCII value", JpegWith(Exif(Tiff(false).Add({kOrientation, kAscii, 1, 6}).Build())), 0},
      {"two values", JpegWith(Exif(Tiff(false).Add({kOrientation, kShort, 2, 6}).Build())), 0},
      {"after the first scan", Join({kSoi, kSos, exif6, kEoi}), 0},
      {"after the end of the picture", Join({kSoi, kEoi, exif6}), 0},
      {"a mixed byte order", JpegWith(Exif(Tiff(false).Order("IM").Add({kOrientation, kShort, 1, 6}).Build())), 0},
      {"a wrong magic", JpegWith(Exif(Tiff(true).Magic(43).Add({kOrientation, kShort, 1, 6}).Build())), 0},
      {"the directory past the block", JpegWith(Exif(Tiff(false).DirectoryAt(0xFFFFFFF0u).Build())), 0},
      {"more entries claimed than held", JpegWith(Exif(Tiff(false).ClaimedEntries(0xFFFF).Add({0x0110, kAscii, 4, 0}).Build())), 0},
      {"\"Exif\" without its two zeros", Join({kSoi, Segment(0xE1, Text("Exif")), kSos}), 0},
      {"an Exif header and nothing after it", Join({kSoi, Segment(0xE1, Exif({})), kSos}), 0},
      {"a segment length of 1", Join({kSoi, Bytes{0xFF, 0xE1, 0x00, 0x01}, exif6}), 0},
      {"a segment longer than the file", Join({kSoi, Bytes{0xFF, 0xE1, 0xFF, 0xFF}, Exif(OrientationTiff(false, 6))}), 0},
      {"no start of picture", Join({exif6, kSos}), 0},
      {"not a marker after the start", Join({kSoi, Bytes{0x12, 0x34}, exif6}), 0},
      {"only the start", kSoi, 0},
      {"empty", {}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(JpegExifOrientation(c.file), c.expected) << c.what;
}

TEST(JpegExifOrientationTest, EveryCutOfARealFileReadsTheTagOnlyOnceItIsWhole) {
  testing::JpegWriteOptions options;
  options.width = 9;
  options.height = 5;
  const Bytes encoded = testing::WriteJpeg(options, [](int x, int y, int c) {
    // With 9 by 5 pixels the position adds at most 160 + 28 = 188, which leaves room for c within
    // a byte.
    return static_cast<std::uint8_t>(x * 20 + y * 7 + c);
  });
  const Bytes app1 = Segment(0xE1, Exif(OrientationTiff(true, 6)));
  // The Exif segment goes right after the two-byte start marker, ahead of the segments the encoder
  // wrote.
  Bytes file(encoded.begin(), encoded.begin() + 2);
  file.insert(file.end(), app1.begin(), app1.end());
  file.insert(file.end(), encoded.begin() + 2, encoded.end());
  ASSERT_EQ(JpegExifOrientation(file), 6);
  // Here the TIFF block has 26 bytes and the segment 36, so whole is 38. The orientation entry
  // itself is complete at 34 bytes, but cuts of 34 to 37 must still give 0 because the segment
  // runs past the end of the data.
  const std::size_t whole = 2 + app1.size();
  for (std::size_t length = 0; length < file.size(); ++length) {
    const std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
    ASSERT_EQ(JpegExifOrientation(cut), length >= whole ? 6 : 0) << length;
  }
}

}  // namespace
}  // namespace pagebits::readers
