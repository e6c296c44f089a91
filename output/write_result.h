// What writing came to: the one result every writer of output/ gives (a run's
// files, a sketch folder, one file, a folder, standard output) and every
// program reads (pagebits, the studio's and the editions' Save). Each program
// words it for its own users: pagebits on standard error, the studio in its
// window, the editions in their fixed texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pagebits::output {

struct WriteResult {
  enum class Status { kWritten, kNoPicture, kFailed };
  Status status = Status::kWritten;
  // Every file that was written, in the order given, and only those: all of
  // them with kWritten; with kFailed those a rename the system refused half
  // way had already replaced (most often none).
  std::vector<std::string> written;
  std::string failed_path;  // with kFailed: the first file or folder that could not be written
  int error = 0;            // with kFailed: the errno of the first call that failed, when one is known

  bool ok() const { return status == Status::kWritten; }

  // There was nothing to write (no picture, or nothing converted).
  static WriteResult NoPicture();
  static WriteResult Failure(std::string failed_path, int error, std::vector<std::string> written = {});
};

// The system's words for why `result` failed ("No space left on device"), or
// nothing when no error number is known.
std::optional<std::string> SystemReason(const WriteResult& result);

}  // namespace pagebits::output
