/*
 * Builds the unsuccessful kinds of WriteResult from a default one, whose status is kWritten, and
 * words a kept errno.
 */
#include "output/write_result.h"

#include <cstring>
#include <utility>

namespace pagebits::output {

WriteResult WriteResult::NoPicture() {
  WriteResult result;
  result.status = Status::kNoPicture;
  return result;
}

WriteResult WriteResult::Failure(std::string failed_path, int error, std::vector<std::string> written) {
  WriteResult result;
  result.status = Status::kFailed;
  result.written = std::move(written);
  result.failed_path = std::move(failed_path);
  result.error = error;
  return result;
}

std::optional<std::string> SystemReason(const WriteResult& result) {
  // Zero means no number is known; strerror(0) would give words for no error at all.
  if (result.error == 0) return std::nullopt;
  return std::string(std::strerror(result.error));
}

}  // namespace pagebits::output
