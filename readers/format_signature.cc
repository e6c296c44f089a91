/*
 * Names a picture format by comparing a file's leading bytes with fixed signatures, the first
 * match winning. A prefix too short for a signature simply does not match it. The names are views
 * of string literals, so they stay valid after the prefix is gone.
 */
#include "readers/format_signature.h"

#include <array>
#include <cstring>

#include "platform/byte_cursor.h"

namespace pagebits::readers {

namespace {

// Seek and ReadSpan check the bounds before memcmp runs, so callers may pass a prefix of any
// length, even an empty one.
bool StartsWith(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view magic) {
  platform::ByteCursor cursor(bytes);
  std::span<const std::uint8_t> found;
  return cursor.Seek(offset) && cursor.ReadSpan(magic.size(), found) &&
         std::memcmp(found.data(), magic.data(), magic.size()) == 0;
}

// ISO base media files (HEIF, AVIF): "ftyp" at offset 4, then the major brand.
std::string_view IsoMediaPictureName(std::span<const std::uint8_t> prefix) {
  // Other media share this container, so "ftyp" alone is not enough: a file of brand "isom" gets
  // no name.
  if (!StartsWith(prefix, 4, "ftyp")) return {};
  constexpr std::array<std::string_view, 2> kAvif = {"avif", "avis"};
  constexpr std::array<std::string_view, 6> kHeif = {"heic", "heix", "hevc", "heim", "mif1", "msf1"};
  for (std::string_view brand : kAvif) {
    if (StartsWith(prefix, 8, brand)) return "AVIF";
  }
  for (std::string_view brand : kHeif) {
    if (StartsWith(prefix, 8, brand)) return "HEIF";
  }
  return {};
}

// Netpbm: "P1".."P7" followed by white space.
bool IsNetpbm(std::span<const std::uint8_t> prefix) {
  // "P6" and a line feed passes; "P8" or "P6x" does not. The size test must come first, as it
  // guards the three reads.
  if (prefix.size() < 3 || prefix[0] != 'P' || prefix[1] < '1' || prefix[1] > '7') return false;
  const std::uint8_t next = prefix[2];
  return next == ' ' || next == '\n' || next == '\r' || next == '\t';
}

// PCX: manufacturer 10, version 0..5, encoding 0 or 1, 1/2/4/8 bits a plane.
bool IsPcx(std::span<const std::uint8_t> prefix) {
  if (prefix.size() < 4 || prefix[0] != 0x0A) return false;
  const std::uint8_t version = prefix[1];
  const std::uint8_t bits = prefix[3];
  // Version 1 is turned away as well, which leaves 0, 2, 3, 4 and 5. With only a one-byte
  // signature, these range checks carry most of the decision.
  return version <= 5 && version != 1 && prefix[2] <= 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

}  // namespace

bool LooksLikeGif(std::span<const std::uint8_t> prefix) {
  return StartsWith(prefix, 0, "GIF87a") || StartsWith(prefix, 0, "GIF89a");
}

std::string_view UnreadFormatName(std::span<const std::uint8_t> prefix) {
  if (LooksLikeGif(prefix)) return "GIF";
  // Bytes 4 to 7 are skipped because they hold the RIFF size, which differs from file to file.
  if (StartsWith(prefix, 0, "RIFF") && StartsWith(prefix, 8, "WEBP")) return "WebP";
  // The length is given explicitly because the literal starts with a zero byte, at which a view
  // built from the bare pointer would end, leaving it empty.
  if (StartsWith(prefix, 0, std::string_view("\x00\x00\x00\x0CjP  \r\n\x87\n", 12)) ||
      StartsWith(prefix, 0, std::string_view("\xFF\x4F\xFF\x51", 4))) {
    return "JPEG 2000";
  }
  if (StartsWith(prefix, 0, std::string_view("\x00\x00\x00\x0CJXL \r\n\x87\n", 12)) ||
      StartsWith(prefix, 0, std::string_view("\xFF\x0A", 2))) {
    return "JPEG XL";
  }
  if (std::string_view iso = IsoMediaPictureName(prefix); !iso.empty()) return iso;
  if (StartsWith(prefix, 0, "8BPS")) return "PSD";
  if (StartsWith(prefix, 0, "qoif")) return "QOI";
  if (StartsWith(prefix, 0, "gimp xcf")) return "XCF";
  if (StartsWith(prefix, 0, "icns")) return "ICNS";
  if (StartsWith(prefix, 0, "DDS ")) return "DDS";
  if (StartsWith(prefix, 0, std::string_view("\x76\x2F\x31\x01", 4))) return "OpenEXR";
  if (StartsWith(prefix, 0, "%PDF-")) return "PDF";
  if (StartsWith(prefix, 0, "<svg")) return "SVG";
  // The two loosest tests come last, after the fixed signatures have had their chance.
  if (IsNetpbm(prefix)) return "PNM";
  if (IsPcx(prefix)) return "PCX";
  return {};
}

}  // namespace pagebits::readers
