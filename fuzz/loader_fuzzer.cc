// The whole Open path on arbitrary bytes: every reader and decoder in the
// order the loader tries them, then resampling to the display, rendering and
// the page-byte scan that Save runs.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/array_source_writer.h"
#include "core/monochrome.h"
#include "imaging/picture_loader.h"
#include "imaging/resample.h"

namespace {

// A file in memory that fopen can open by name.
class MemoryFile {
 public:
  MemoryFile(const std::uint8_t* data, std::size_t size) {
    fd_ = memfd_create("pagebits-fuzz", MFD_CLOEXEC);
    if (fd_ < 0) return;
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = write(fd_, data + done, size - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~MemoryFile() {
    if (fd_ >= 0) close(fd_);
  }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pagebits;
  static imaging::DecoderRegistry* registry = [] {
    auto* r = new imaging::DecoderRegistry;
    imaging::RegisterPictureDecoders(*r);
    return r;
  }();
  MemoryFile file(data, size);
  if (file.path().empty()) return 0;
  imaging::ImageStore store;
  const core::EditionProfile& profile = size % 2 == 0 ? core::kProfile128x64 : core::kProfile84x48;
  imaging::LoadPicture(store, imaging::kWorkingSlot, file.path(), *registry);
  imaging::ResizeToDisplay(store, profile);
  core::RenderGrey(store);
  core::RenderThreshold(store, size > 0 ? 1 + data[0] % 254 : 127);
  core::OutputFile out;
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  out.AttachDescriptor(null_fd);
  core::WriteArraySourceTo(out, store, profile);
  out.Close();
  if (null_fd >= 0) close(null_fd);
  return 0;
}
