#include "core/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "imaging/file_system.h"

namespace pagebits::core {

std::string NativePath(std::string_view path) {
  std::string native(path);
#ifndef _WIN32
  std::replace(native.begin(), native.end(), '\\', '/');
#endif
  return native;
}

bool CreateFolder(std::string_view path) {
  const std::string native = NativePath(path);
  const int error = imaging::MakeFolder(native);
  if (error == 0) return true;
  const bool folder = error == EEXIST && imaging::InspectPath(native).kind == imaging::PathKind::kFolder;
  errno = error;
  return folder;
}

OutputFile::~OutputFile() {
  if (owns_fd_ && fd_ >= 0) ::close(fd_);
}

bool OutputFile::Create(std::string_view path) {
  if (owns_fd_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  owns_fd_ = false;
  failed_ = false;
  error_ = 0;
  used_ = 0;
  const std::string native = NativePath(path);
  // Replace what is there; if the folder entry cannot be made anew (a file
  // we may write but not re-create), open the existing file and cut it.
  const int fd = imaging::CreateFileForWriting(native);
  if (fd < 0) return Fail(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return Fail(EISDIR);
  }
  fd_ = fd;
  owns_fd_ = true;
  return true;
}

void OutputFile::AttachDescriptor(int fd) {
  if (owns_fd_ && fd_ >= 0) ::close(fd_);
  fd_ = fd;
  owns_fd_ = false;
  failed_ = fd < 0;
  error_ = fd < 0 ? EBADF : 0;
  used_ = 0;
}

bool OutputFile::Fail(int error) {
  if (!failed_ || error_ == 0) error_ = error;
  failed_ = true;
  return false;
}

bool OutputFile::WriteOut(const char* data, std::size_t size) {
  while (size > 0) {
#ifdef _WIN32
    // The Windows runtime writes at most an unsigned int at a time.
    const auto written = ::write(fd_, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
#else
    const ssize_t written = ::write(fd_, data, size);
#endif
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return Fail(written < 0 ? errno : EIO);
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool OutputFile::Flush() {
  if (used_ == 0) return !failed_;
  const bool written = WriteOut(buffer_.data(), used_);
  used_ = 0;
  return written;
}

bool OutputFile::Write(std::string_view text) {
  if (!ok()) return false;
  if (used_ + text.size() > buffer_.size() && !Flush()) return false;
  if (text.size() >= buffer_.size()) return WriteOut(text.data(), text.size());
  std::memcpy(buffer_.data() + used_, text.data(), text.size());
  used_ += text.size();
  return true;
}

bool OutputFile::Close() {
  if (fd_ < 0) return false;
  bool good = !failed_ && Flush();
  if (owns_fd_ && ::close(fd_) != 0 && good) {
    Fail(errno);
    good = false;
  }
  fd_ = -1;
  owns_fd_ = false;
  failed_ = !good;
  return good;
}

}  // namespace pagebits::core
