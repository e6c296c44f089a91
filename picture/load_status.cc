/*
 * Words a LoadStatus as one line of English or Russian, and builds the detail texts such a status
 * can carry. The size and memory functions return fragments without a capital or full stop, shaped
 * to follow a prefix such as "too large: " that LoadProblemText puts before a detail. The English
 * text passes most details on, while the Russian one uses the detail only as the name of an
 * unknown format. Nothing here keeps state, so the functions can be called in any order.
 */
#include "picture/load_status.h"

#include "picture/picture.h"

namespace pagebits::picture {

namespace {

constexpr std::uint64_t kMebibyte = std::uint64_t{1} << 20;

// Dividing before adding the remainder's 1 keeps a count near the 64-bit maximum from wrapping:
// 1048576 bytes give 1, 1048577 give 2.
std::uint64_t RoundedUpMebibytes(std::uint64_t bytes) { return bytes / kMebibyte + (bytes % kMebibyte != 0 ? 1 : 0); }

}  // namespace

std::string ReadableFormatList(bool with_gif) {
  return with_gif ? "BMP, GIF, ICO, JPEG, PNG, TGA and TIFF" : "BMP, ICO, JPEG, PNG, TGA and TIFF";
}

std::string LoadProblemText(const LoadStatus& status, bool with_gif) {
  switch (status.problem) {
    case LoadProblem::kNone:
      return "loaded";
    case LoadProblem::kCannotOpen:
      return status.detail.empty() ? "cannot be opened" : status.detail;
    case LoadProblem::kNotRegularFile:
      return status.detail.empty() ? "is not a regular file" : status.detail;
    case LoadProblem::kEmpty:
      return "the file is empty";
    case LoadProblem::kUnknownFormat:
      if (status.detail.empty()) {
        return "not a picture in a format that is read (" + ReadableFormatList(with_gif) + " are)";
      }
      // A detail of "TGA" would start the line with "TGA pictures are not read", so the detail
      // here must be a bare format name, not a sentence.
      return status.detail + " pictures are not read (" + ReadableFormatList(with_gif) + " are)";
    case LoadProblem::kDamaged:
      return status.detail.empty() ? "the picture is damaged" : "damaged: " + status.detail;
    case LoadProblem::kTooLarge:
      return status.detail.empty() ? "the picture is too large" : "too large: " + status.detail;
    case LoadProblem::kOutOfMemory:
      return "not enough memory to load the picture";
    case LoadProblem::kBadDisplaySize:
      // The detail is the whole message, without a fallback, so a status of this kind with an
      // empty detail gives an empty line; DisplaySizeStatus fills it in.
      return status.detail;
  }
  // Reached only by a value that is no enumerator; without a default case, a compiler can warn
  // when a new LoadProblem is not handled above.
  return "cannot be loaded";
}

std::string LoadProblemTextRussian(const LoadStatus& status) {
  switch (status.problem) {
    case LoadProblem::kNone:
      return "";
    case LoadProblem::kCannotOpen:
      return "Файл не открывается";
    case LoadProblem::kNotRegularFile:
      return "Это не файл";
    case LoadProblem::kEmpty:
      return "Файл пуст";
    case LoadProblem::kUnknownFormat:
      if (status.detail.empty()) return "Формат файла не поддерживается";
      return "Формат " + status.detail + " не поддерживается";
    case LoadProblem::kDamaged:
      return "Файл повреждён";
    case LoadProblem::kTooLarge:
      return "Картинка слишком большая";
    case LoadProblem::kOutOfMemory:
      return "Не хватает памяти";
    case LoadProblem::kBadDisplaySize:
      return "Неверный размер экрана";
  }
  return "";
}

LoadStatus DisplaySizeStatus(int width, int height) {
  const auto fits = [](int side) { return side >= 1 && side <= kMaxPictureSide; };
  if (fits(width) && fits(height)) return {};
  return LoadStatus::Failure(LoadProblem::kBadDisplaySize,
                             "display size " + std::to_string(width) + "x" + std::to_string(height) +
                                 ": each side must be from 1 to " + std::to_string(kMaxPictureSide));
}

std::string PictureSideTooLarge(std::int64_t width, std::int64_t height, int limit) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
         std::to_string(limit) + " a side that can be read";
}

std::string PictureBeyondItsData(std::int64_t width, std::int64_t height, std::uint64_t file_length) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
         std::to_string(file_length) + " bytes of the file could fill";
}

std::string PictureMemoryTooLarge(std::uint64_t bytes, std::uint64_t limit_bytes) {
  return "needs " + std::to_string(RoundedUpMebibytes(bytes)) + " MiB of memory, more than the " +
         std::to_string(limit_bytes / kMebibyte) + " MiB allowed";
}

std::string PictureNeedsTooMuchMemory(std::int64_t width, std::int64_t height, std::uint64_t bytes,
                                      std::uint64_t limit_bytes) {
  // The "which " runs on into the "needs" that PictureMemoryTooLarge starts with, so the two
  // wordings must change together.
  return std::to_string(width) + " x " + std::to_string(height) + " pixels, which " +
         PictureMemoryTooLarge(bytes, limit_bytes);
}

}  // namespace pagebits::picture
