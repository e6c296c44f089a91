// An OutputDisk that passes every call to the system's disk but fails the
// Nth call of one kind with a chosen errno (ENOSPC at the Nth write: a disk
// that fills up on the way), and counts the calls.
#pragma once

#include <cerrno>
#include <string>

#include "output/output_disk.h"

namespace pagebits::testing {

class FailingDisk final : public output::OutputDisk {
 public:
  enum class Call { kNone, kCreateTemporary, kCreateInPlace, kWrite, kSync, kClose, kReplace, kMakeFolder };

  FailingDisk() = default;
  FailingDisk(Call call, int nth, int error = ENOSPC) : fail_call_(call), fail_nth_(nth), error_(error) {}

  int CreateTemporary(const std::string& path, std::string& temporary, int& fd) override {
    if (Fails(Call::kCreateTemporary, temporaries_)) return error_;
    return system_.CreateTemporary(path, temporary, fd);
  }
  int CreateInPlace(const std::string& path, int& fd) override {
    if (Fails(Call::kCreateInPlace, in_place_)) return error_;
    return system_.CreateInPlace(path, fd);
  }
  int Write(int fd, const char* data, std::size_t size, std::size_t& written) override {
    if (Fails(Call::kWrite, writes_)) return error_;
    return system_.Write(fd, data, size, written);
  }
  int Sync(int fd) override { return Fails(Call::kSync, syncs_) ? error_ : system_.Sync(fd); }
  int Close(int fd) override {
    // The descriptor is closed all the same, as a failing close() does.
    const int error = system_.Close(fd);
    return Fails(Call::kClose, closes_) ? error_ : error;
  }
  int Replace(const std::string& from, const std::string& to) override {
    return Fails(Call::kReplace, replaces_) ? error_ : system_.Replace(from, to);
  }
  int Remove(const std::string& path) override { return system_.Remove(path); }
  int MakeFolder(const std::string& path) override {
    return Fails(Call::kMakeFolder, folders_) ? error_ : system_.MakeFolder(path);
  }

  int writes() const { return writes_; }
  int temporaries() const { return temporaries_; }
  int in_place() const { return in_place_; }
  int replaces() const { return replaces_; }
  int folders() const { return folders_; }

 private:
  bool Fails(Call call, int& count) {
    ++count;
    return call == fail_call_ && count == fail_nth_;
  }

  output::OutputDisk& system_ = output::SystemDisk();
  Call fail_call_ = Call::kNone;
  int fail_nth_ = 0;
  int error_ = ENOSPC;
  int temporaries_ = 0, in_place_ = 0, writes_ = 0, syncs_ = 0, closes_ = 0, replaces_ = 0, folders_ = 0;
};

}  // namespace pagebits::testing
