/*
 * Recognises sketches the program wrote, so that a user's own can be told apart. Writing hashes
 * the text and appends the hash as a last line; checking cuts that line off, rebuilds it from what
 * is above and compares the two.
 */
#include "output/sketch_marker.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "output/sketch_folder_writer.h"
#include "platform/file_bytes.h"
#include "platform/file_system.h"

namespace pagebits::output {

namespace {

constexpr std::string_view kMarkerStart = "// pagebits: checksum ";
constexpr std::size_t kHexDigits = 8;
// A sketch pagebits writes is a few kilobytes; anything far larger is not one.
constexpr std::uint64_t kLargestSketch = std::uint64_t{1} << 20;

// The hash is padded with zeros to eight digits, so the line has a fixed length that
// IsPagebitsSketch can cut off.
std::string MarkerLine(std::string_view above) {
  char hex[kHexDigits + 1] = {};
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(Fnv1a32(above)));
  return std::string(kMarkerStart) + hex + "\n";
}

}  // namespace

std::uint32_t Fnv1a32(std::string_view bytes) {
  std::uint32_t hash = 0x811c9dc5u;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x01000193u;
  }
  return hash;
}

std::string WithChecksumLine(std::string text) {
  // The line is built before it is appended, so the hash covers only the text above it.
  text += MarkerLine(text);
  return text;
}

bool IsPagebitsSketch(std::string_view text) {
  if (text == SketchText()) return true;
  // 22 characters of start, 8 digits and the line end: 31.
  constexpr std::size_t kLineSize = kMarkerStart.size() + kHexDigits + 1;
  if (text.size() < kLineSize) return false;
  const std::string_view above = text.substr(0, text.size() - kLineSize);
  // The marker must begin a line of its own.
  if (!above.empty() && above.back() != '\n') return false;
  return text.substr(above.size()) == MarkerLine(above);
}

bool IsUsersSketch(const std::string& path) {
  const std::string native = platform::NativePath(path);
  if (platform::InspectPath(native).kind != platform::PathKind::kRegularFile) return false;
  std::FILE* file = platform::OpenPictureFile(native);
  if (file == nullptr) return true;
  const std::optional<std::uint64_t> length = platform::FileLength(file);
  std::optional<std::vector<std::uint8_t>> bytes;
  platform::ReadFailure why{};
  // A file over 1 MiB, or of unknown length, is not read and counts as the user's.
  if (length && *length <= kLargestSketch) bytes = platform::ReadWholeFile(file, *length, why);
  std::fclose(file);
  if (!bytes) return true;
  return !IsPagebitsSketch(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace pagebits::output
