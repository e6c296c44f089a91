#include "core/array_source_writer.h"

#include <array>

namespace pagebits::core {

namespace {

constexpr std::string_view kHeader = "#include <avr/pgmspace.h>\n\n";
constexpr std::string_view kArrayStart = "const uint8_t logo[] PROGMEM={\n";
constexpr std::string_view kClosing = "};";
constexpr int kEntriesPerLine = 16;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// "0xAB, ": two upper-case digits, a comma and a space.
void AppendEntry(std::string& line, int value) {
  line += "0x";
  line += kHexDigits[(value >> 4) & 15];
  line += kHexDigits[value & 15];
  line += ", ";
}

// "   // 0x0010 Bites": the running byte count as four upper-case hex digits.
// Frozen: "Bites" is what every graphics.c the editions wrote says, and the
// files must match them byte for byte; do not correct the spelling.
void AppendCountComment(std::string& line, int count) {
  line += "   // 0x";
  for (int shift = 12; shift >= 0; shift -= 4) line += kHexDigits[(count >> shift) & 15];
  line += " Bites";
}

}  // namespace

int PageByteAt(const imaging::ImageStore& store, const EditionProfile& profile, int index) {
  const int x = index % profile.DisplayWidth;
  const int top = (index / profile.DisplayWidth) * 8;
  int value = 0;
  for (int k = 0; k < 8; ++k) {
    if (store.ReadPixel(x, top + k) != 0) value |= 1 << k;
  }
  return value;
}

bool WriteArraySourceTo(OutputFile& out, imaging::ImageStore& store, const EditionProfile& profile) {
  if (!store.BeginPixelAccess(imaging::kPreviewSlot)) return false;
  out.Write(kHeader);
  out.Write(kArrayStart);
  std::string line;
  int entries = 0;
  int running_count = kEntriesPerLine;
  for (int i = 0; i < profile.PageByteCount; ++i) {
    AppendEntry(line, PageByteAt(store, profile, i));
    if (++entries == kEntriesPerLine) {
      entries = 0;
      AppendCountComment(line, running_count);
      line += '\n';
      out.Write(line);
      running_count += kEntriesPerLine;
      line.clear();
    }
  }
  if (!line.empty()) {
    AppendCountComment(line, profile.PageByteCount);
    line += '\n';
    out.Write(line);
  }
  store.EndPixelAccess();
  return out.Write(kClosing);
}

WriteResult WriteArraySource(imaging::ImageStore& store, const EditionProfile& profile, std::string_view path) {
  if (!store.BeginPixelAccess(imaging::kPreviewSlot)) return {WriteResult::Status::kNoPicture, {}};
  store.EndPixelAccess();
  OutputFile out;
  bool written = out.Create(path);
  written = WriteArraySourceTo(out, store, profile) && written;
  written = out.Close() && written;
  if (!written) return {WriteResult::Status::kFailed, std::string(path), out.error()};
  return {};
}

}  // namespace pagebits::core
