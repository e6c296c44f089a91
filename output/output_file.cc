/*
 * Collects small pieces of text in a buffer and passes them to an OutputDisk, remembering the
 * first failure. A descriptor comes from Create, AttachDescriptor or Adopt; Write and Sync then
 * work until something fails, and Close flushes and gives the verdict.
 */
#include "output/output_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

namespace pagebits::output {

// Does not flush: text still in the buffer is lost unless Close or Sync came first.
OutputFile::~OutputFile() {
  if (owns_fd_ && fd_ >= 0) disk_->Close(fd_);
}

void OutputFile::Reset(int fd, bool owns) {
  if (owns_fd_ && fd_ >= 0) disk_->Close(fd_);
  fd_ = fd;
  owns_fd_ = owns && fd >= 0;
  failed_ = fd < 0;
  error_ = fd < 0 ? EBADF : 0;
  used_ = 0;
}

bool OutputFile::Create(std::string_view path) {
  Reset(-1, false);
  // Replaces Reset's EBADF with 0, so that Fail records the errno of this creation although
  // `failed_` is already set.
  error_ = 0;
  // Replace what is there; if the folder entry cannot be made anew (a file
  // we may write but not re-create), open the existing file and cut it.
  int fd = -1;
  if (const int error = disk_->CreateInPlace(platform::NativePath(path), fd); error != 0) return Fail(error);
  struct stat info {};
  // Asks the system, not the disk, so an OutputDisk has to hand out real descriptors.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    disk_->Close(fd);
    return Fail(EISDIR);
  }
  Reset(fd, true);
  return true;
}

void OutputFile::AttachDescriptor(int fd) { Reset(fd, false); }

void OutputFile::Adopt(int fd) { Reset(fd, true); }

bool OutputFile::Fail(int error) {
  if (!failed_ || error_ == 0) error_ = error;
  failed_ = true;
  return false;
}

bool OutputFile::WriteOut(const char* data, std::size_t size) {
  // A write may be partial; the loop ends because a successful one reports more than 0 bytes.
  while (size > 0) {
    std::size_t written = 0;
    if (const int error = disk_->Write(fd_, data, size, written); error != 0) return Fail(error);
    data += written;
    size -= written;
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
  // With 4000 bytes held, 96 more still fit and 97 flush first. A text of 4096 or more skips the
  // buffer, empty by then, so bytes stay in order.
  if (used_ + text.size() > buffer_.size() && !Flush()) return false;
  if (text.size() >= buffer_.size()) return WriteOut(text.data(), text.size());
  std::memcpy(buffer_.data() + used_, text.data(), text.size());
  used_ += text.size();
  return true;
}

bool OutputFile::Sync() {
  if (!ok() || !Flush()) return false;
  if (const int error = disk_->Sync(fd_); error != 0) return Fail(error);
  return true;
}

bool OutputFile::Close() {
  if (fd_ < 0) return false;
  bool good = !failed_ && Flush();
  if (owns_fd_) {
    const int error = disk_->Close(fd_);
    if (error != 0 && good) {
      Fail(error);
      good = false;
    }
  }
  fd_ = -1;
  owns_fd_ = false;
  failed_ = !good;
  return good;
}

}  // namespace pagebits::output
