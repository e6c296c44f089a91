// The file layer of the writers: a file is created (replacing one that is
// there) or, failing that, opened and cut to zero length; text goes out
// through a 4096-byte buffer; create, every write and the close are checked,
// so the caller learns whether every byte reached the file.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace pagebits::core {

// The path as the file system wants it: on POSIX every backslash becomes a slash.
std::string NativePath(std::string_view path);

// Creates one folder level (not its parents). True when the folder exists afterwards.
bool CreateFolder(std::string_view path);

class OutputFile {
 public:
  static constexpr std::size_t kBufferSize = 4096;

  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the file at `path`; false when neither create nor open-and-truncate works.
  bool Create(std::string_view path);
  // Writes to an already open descriptor (standard output) that Close leaves open.
  void AttachDescriptor(int fd);
  // Appends `text`; false once anything failed (every later write then does nothing).
  bool Write(std::string_view text);
  // Flushes the buffer and closes; true when every byte since Create reached the file.
  bool Close();

  bool ok() const { return fd_ >= 0 && !failed_; }
  // The errno of the first failure, 0 while nothing failed.
  int error() const { return error_; }

 private:
  bool Fail(int error);
  bool WriteOut(const char* data, std::size_t size);
  bool Flush();

  int fd_ = -1;
  bool owns_fd_ = false;
  bool failed_ = false;
  int error_ = 0;
  std::array<char, kBufferSize> buffer_{};
  std::size_t used_ = 0;
};

}  // namespace pagebits::core
