/*
 * Carries out the writers' disk calls on the real system. Calls are passed on to the platform's
 * file layer; only the creation of a temporary adds logic of its own, building a random dot-led
 * name beside the target and trying again while names are taken. One shared object, made on first
 * use, serves all callers.
 */
#include "output/output_disk.h"

#include <array>
#include <cerrno>
#include <random>
#include <string_view>

#include "platform/file_system.h"

namespace pagebits::output {

namespace {

// Where the file name of `path` starts (after its last separator).
std::size_t FileNameStart(std::string_view path) {
  // Either separator counts: `out/logo.c` gives 4, a bare `logo.c` gives 0.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? 0 : slash + 1;
}

class TheSystemDisk final : public OutputDisk {
 public:
  int CreateTemporary(const std::string& path, std::string& temporary, int& fd) override {
    constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::size_t name_at = FileNameStart(path);
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
    // Another writer may take a name first: a few other names are tried.
    for (int attempt = 0; attempt < 64; ++attempt) {
      // `out/logo.c` becomes a name like `out/.logo.c.k3ZqT9`. Staying in the target's folder
      // keeps both on one file system, which a rename over the target normally needs.
      std::string name = path.substr(0, name_at) + "." + path.substr(name_at) + ".";
      for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
      fd = platform::CreateNewFile(name, path);
      if (fd >= 0) {
        temporary = std::move(name);
        return 0;
      }
      // Only a taken name is worth another try; any other error goes back at once, with
      // `temporary` left as it was.
      if (errno != EEXIST) return errno;
    }
    return EEXIST;
  }

  int CreateInPlace(const std::string& path, int& fd) override {
    fd = platform::CreateFileForWriting(path);
    return fd >= 0 ? 0 : errno;
  }

  int Write(int fd, const char* data, std::size_t size, std::size_t& written) override {
    return platform::WriteToFile(fd, data, size, written);
  }
  int Sync(int fd) override { return platform::SyncFile(fd); }
  int Close(int fd) override { return platform::CloseFile(fd); }
  int Replace(const std::string& from, const std::string& to) override { return platform::RenameOver(from, to); }
  int Remove(const std::string& path) override { return platform::RemoveFile(path); }
  int MakeFolder(const std::string& path) override { return platform::MakeFolder(path); }
};

}  // namespace

OutputDisk& SystemDisk() {
  // Holds no state: every call goes straight to the system.
  static TheSystemDisk disk;
  return disk;
}

}  // namespace pagebits::output
