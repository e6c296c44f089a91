// What became of loading a picture file: whether it loaded, and if not why,
// and what the load survived. The one place these turn into words is here.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pagebits::picture {

enum class LoadProblem {
  kNone,
  kCannotOpen,      // detail: the system's reason (no such file, permission)
  kNotRegularFile,  // a folder, a device or a pipe
  kEmpty,           // a file of no bytes
  kUnknownFormat,   // detail: the format's name when its signature is known ("GIF"), else empty
  kDamaged,         // detail: what the reader or library found
  kTooLarge,        // detail: the size and the limit
  kOutOfMemory,
  kBadDisplaySize,  // the caller's display size, not the file: detail says which and why
};

struct LoadStatus {
  LoadProblem problem = LoadProblem::kNone;
  std::string detail;
  std::vector<std::string> warnings;  // what a successful load survived, in the order met
  int orientation = 0;                // the file's EXIF or TIFF orientation tag (1..8), 0 when it has none
  bool ok() const { return problem == LoadProblem::kNone; }

  static LoadStatus Failure(LoadProblem problem, std::string detail = {}) {
    LoadStatus status;
    status.problem = problem;
    status.detail = std::move(detail);
    return status;
  }
};

// "BMP, ICO, JPEG, PNG, TGA and TIFF" (with GIF where the caller reads it).
std::string ReadableFormatList(bool with_gif);

// One line in English for the command line: why the file did not load.
std::string LoadProblemText(const LoadStatus& status, bool with_gif);

// The same in Russian, for the editions' message box.
std::string LoadProblemTextRussian(const LoadStatus& status);

// Ok for a display of 1..kMaxPictureSide (picture.h) on each side,
// the most the picture steps can make, else kBadDisplaySize: "display size
// 0x48: each side must be from 1 to 32767". (The programs' own limit, the
// option table's, is within it.)
LoadStatus DisplaySizeStatus(int width, int height);

// "40000 x 300 pixels, more than the 32767 a side that can be read"
std::string PictureSideTooLarge(std::int64_t width, std::int64_t height, int limit);
// "40000 x 30000 pixels, more than the 812 bytes of the file could fill"
std::string PictureBeyondItsData(std::int64_t width, std::int64_t height, std::uint64_t file_length);
// "needs 2100 MiB of memory, more than the 1024 MiB allowed"
std::string PictureMemoryTooLarge(std::uint64_t bytes, std::uint64_t limit_bytes);
// "40000 x 30000 pixels, which needs 2100 MiB of memory, more than the 1024 MiB allowed"
std::string PictureNeedsTooMuchMemory(std::int64_t width, std::int64_t height, std::uint64_t bytes,
                                      std::uint64_t limit_bytes);

}  // namespace pagebits::picture
