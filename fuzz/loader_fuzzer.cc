// The whole conversion on arbitrary bytes: every reader and decoder in the
// order the loader tries them (GIF too, for every other input), then the
// picture steps to a bitmap and its graphics.c, as pagebits and Save run them.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/conversion.h"
#include "core/encode.h"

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
  static core::Conversion* conversion = new core::Conversion;
  MemoryFile file(data, size);
  if (file.path().empty()) return 0;
  const core::EditionProfile& profile = size % 2 == 0 ? core::kProfile128x64 : core::kProfile84x48;
  conversion->set_read_gif(size % 4 < 2);
  if (!conversion->Load(file.path()).ok()) return 0;
  const core::ConversionOptions options = core::EditionOptions(profile, size > 0 ? 1 + data[0] % 254 : 127);
  std::vector<core::Frame> frames;
  for (int i = 0; i < conversion->frame_count(); ++i) {
    auto bitmap = conversion->Render(options, i);
    if (!bitmap) return 0;
    frames.push_back({std::move(*bitmap), conversion->frame_delay_ms(i)});
  }
  const std::string text = core::EncodeFrames(frames, core::EncodeOptions{});
  volatile char last = text.empty() ? 0 : text.back();
  (void)last;
  return 0;
}
