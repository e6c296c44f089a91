// How a sketch pagebits wrote is told from one the user edited. Every sketch
// pagebits writes, but for the edition's fixed sketch, ends with the line
//   // pagebits: checksum XXXXXXXX
// where XXXXXXXX is the FNV-1a 32-bit hash (offset basis 0x811c9dc5, prime
// 0x01000193) of every byte above that line, in eight lower-case hex digits.
// The edition's fixed sketch is known by its text, byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pagebits::output {

// The FNV-1a 32-bit hash of `bytes`.
std::uint32_t Fnv1a32(std::string_view bytes);

// `text` (ending with a line end) with the checksum line added.
std::string WithChecksumLine(std::string text);

// Whether `text` is exactly a sketch pagebits writes: the edition's fixed
// sketch, or a text whose last line is a checksum line that matches.
bool IsPagebitsSketch(std::string_view text);

// Whether the file at `path` is a sketch the user has made or edited: a
// regular file that is not exactly one pagebits writes (one that cannot be
// read counts as the user's). False when nothing or no regular file is there.
bool IsUsersSketch(const std::string& path);

}  // namespace pagebits::output
