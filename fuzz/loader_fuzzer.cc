// The whole conversion on arbitrary bytes: every reader and decoder in the
// order the loader tries them (GIF too, for every other input), then the
// picture steps to a bitmap and its graphics.c, as pagebits and Save run them.
// Then the same file loaded as pagebits loads it, its rows streamed into the
// fit at picture options taken from the input (a turn, a fit, a size, a
// second thread or not), must give the very grey picture the whole picture
// gives at those options: any difference stops the run. Both loads hold the
// default memory budget: the whole picture and the copies its steps make are
// refused past it, as the streamed load's buffers are. The streamed load runs
// first and keeps only its grey picture (of a GIF file, the frames), so the
// whole picture is not held beside its buffers.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "conversion/conversion.h"
#include "output/encode.h"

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

// Picture options from the input's last bytes: every turn and fit, the
// editions' sizes and odd ones.
pagebits::conversion::PictureOptions OptionsOf(const std::uint8_t* data, std::size_t size) {
  using namespace pagebits::steps;
  using namespace pagebits::conversion;
  PictureOptions options;
  if (size == 0) return options;
  const std::uint8_t a = data[size - 1];
  const std::uint8_t b = size > 1 ? data[size - 2] : 0;
  constexpr Orientation kTurns[8] = {
      {}, {Rotation::k90, Flip::kNone}, {Rotation::k180, Flip::kNone}, {Rotation::k270, Flip::kNone},
      {Rotation::k0, Flip::kHorizontal}, {Rotation::k0, Flip::kVertical}, {Rotation::k90, Flip::kHorizontal},
      {Rotation::k90, Flip::kVertical}};
  options.orientation = kTurns[a % 8];
  options.auto_orientation = (a & 8) != 0;
  options.fit = static_cast<Fit>((a >> 4) % 4);
  options.background = static_cast<Background>((a >> 6) % 3);
  constexpr int kSizes[4][2] = {{128, 64}, {84, 48}, {37, 23}, {1, 200}};
  options.width = kSizes[b % 4][0];
  options.height = kSizes[b % 4][1];
  return options;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pagebits;
  MemoryFile file(data, size);
  if (file.path().empty()) return 0;
  const output::EditionProfile& profile = size % 2 == 0 ? output::kProfile128x64 : output::kProfile84x48;
  const bool gif = size % 4 < 2;
  const conversion::PictureOptions picture = OptionsOf(data, size);
  // The streamed load keeps only its grey picture once it is done.
  auto streamed = std::make_unique<conversion::Conversion>();
  streamed->set_read_gif(gif);
  streamed->set_fit_thread(size % 3 == 0);
  const picture::LoadStatus streamed_status = streamed->LoadFor(file.path(), picture);
  auto conversion = std::make_unique<conversion::Conversion>();
  conversion->set_read_gif(gif);
  conversion->set_keep_source(true);  // for the picture options below as well
  const picture::LoadStatus status = conversion->Load(file.path());
  // The streamed load needs less memory, so it may load what the whole picture is refused for.
  const auto memory = [](const picture::LoadStatus& s) {
    return s.problem == picture::LoadProblem::kTooLarge || s.problem == picture::LoadProblem::kOutOfMemory;
  };
  if (status.ok() != streamed_status.ok()) {
    if (!memory(status.ok() ? streamed_status : status)) std::abort();
    return 0;
  }
  if (!status.ok()) {
    if (!memory(status) && !memory(streamed_status) &&
        (status.problem != streamed_status.problem || status.detail != streamed_status.detail))
      std::abort();
    return 0;
  }
  if (streamed_status.warnings != status.warnings || streamed_status.orientation != status.orientation) std::abort();
  const steps::GreyImage* whole = conversion->Grey(picture);
  const steps::GreyImage* rows = streamed->Grey(picture);
  // Out of memory on one path alone is no difference of the bytes.
  if (whole != nullptr && rows != nullptr && !(*whole == *rows)) std::abort();
  const conversion::ConversionOptions options = conversion::EditionOptions(profile, size > 0 ? 1 + data[0] % 254 : 127);
  std::vector<picture::Frame> frames;
  for (int i = 0; i < conversion->frame_count(); ++i) {
    auto bitmap = conversion->Render(options, i);
    if (!bitmap) return 0;
    frames.push_back({std::move(*bitmap), conversion->frame_delay_ms(i)});
  }
  const std::string text = output::EncodeFrames(frames, output::EncodeOptions{});
  volatile char last = text.empty() ? 0 : text.back();
  (void)last;
  return 0;
}
