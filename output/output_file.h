// The file layer of the writers: a file is created (replacing one that is
// there) or, failing that, opened and cut to zero length; text goes out
// through a 4096-byte buffer; create, every write and the close are checked,
// so the caller learns whether every byte reached the file. Every call goes
// through an OutputDisk (the system's unless a test gives another).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "output/output_disk.h"

namespace pagebits::output {

class OutputFile {
 public:
  static constexpr std::size_t kBufferSize = 4096;

  explicit OutputFile(OutputDisk& disk = SystemDisk()) : disk_(&disk) {}
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the file at `path`; false when neither create nor open-and-truncate works.
  bool Create(std::string_view path);
  // Writes to an already open descriptor (standard output) that Close leaves open.
  void AttachDescriptor(int fd);
  // Writes to a descriptor of the disk's that Close closes.
  void Adopt(int fd);
  // Appends `text`; false once anything failed (every later write then does nothing).
  bool Write(std::string_view text);
  // Flushes the buffer and has the disk store what was written; false once anything failed.
  bool Sync();
  // Flushes the buffer and closes; true when every byte since Create reached the file.
  bool Close();

  bool ok() const { return fd_ >= 0 && !failed_; }
  // The errno of the first failure, 0 while nothing failed.
  int error() const { return error_; }

 private:
  bool Fail(int error);
  bool WriteOut(const char* data, std::size_t size);
  bool Flush();
  void Reset(int fd, bool owns);

  OutputDisk* disk_;
  int fd_ = -1;
  bool owns_fd_ = false;
  bool failed_ = false;
  int error_ = 0;
  std::array<char, kBufferSize> buffer_{};
  std::size_t used_ = 0;
};

}  // namespace pagebits::output
