// The calls the writers make on the disk, behind one small interface so that
// a test can put a disk in their place that fails any one of them (a full
// disk at the Nth write, a folder that refuses a new file). Every call gives
// back 0 or the errno of the call that failed.
#pragma once

#include <cstddef>
#include <string>

namespace pagebits::output {

class OutputDisk {
 public:
  virtual ~OutputDisk() = default;

  // Creates a file of a new, unique name `.NAME.XXXXXX` in the folder of
  // `path` (NAME its file name), with the permissions `path` has when it is
  // there; its name in `temporary`, its descriptor in `fd`.
  virtual int CreateTemporary(const std::string& path, std::string& temporary, int& fd) = 0;
  // Creates `path` or cuts the file there to zero length, for writing in place.
  virtual int CreateInPlace(const std::string& path, int& fd) = 0;
  // Writes up to `size` bytes; how many went out in `written` (more than 0 on success).
  virtual int Write(int fd, const char* data, std::size_t size, std::size_t& written) = 0;
  virtual int Sync(int fd) = 0;
  virtual int Close(int fd) = 0;
  // Puts `from` in the place of `to` in one step.
  virtual int Replace(const std::string& from, const std::string& to) = 0;
  virtual int Remove(const std::string& path) = 0;
  // Creates one folder level (not its parents): EEXIST when anything is there.
  virtual int MakeFolder(const std::string& path) = 0;
};

// The disk of the system: the file layer's calls (platform/file_system.h).
OutputDisk& SystemDisk();

}  // namespace pagebits::output
