// The memory the studio's view model takes to open a large picture and to
// follow a change of a picture option, each run in a child process of its own:
// a 30000x30000 1-bit grey PNG (a small file, 2.7 GB as a 24-bit picture)
// and a 6000x4000 JPEG photo, both made here.
//
//   pagebits_studio_memory_bench
//
// Counters: the resident set's growth at its highest while opening
// (open_peak_MiB) and after (kept_MiB), the highest growth over the open and
// a size and a rotation change (peak_MiB), and how long the open and each
// change took. The target: the peaks stay within the memory budget (1 GiB)
// and a little more for the program's own buffers.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/photo_jpeg.h"
#include "studio/studio_model.h"
#include "tests/support/png_writer.h"

namespace {

using namespace pagebits;
using Clock = std::chrono::steady_clock;

// The resident set now, in bytes (Linux: the second field of statm, in pages).
std::uint64_t ResidentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long long size = 0, resident = 0;
  const bool read = std::fscanf(statm, "%llu %llu", &size, &resident) == 2;
  std::fclose(statm);
  return read ? resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

std::uint64_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // ru_maxrss is in KiB
}

// What a child reports of one open and the changes after it.
struct Report {
  bool ok = false;
  std::uint64_t start_peak = 0;  // the high-water mark before the open
  std::uint64_t start_resident = 0;
  std::uint64_t open_peak = 0;
  std::uint64_t kept = 0;  // resident after the open
  double open_s = 0, size_change_s = 0, rotation_change_s = 0;
};

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

Report OpenAndChange(const std::string& path) {
  Report report;
  report.start_peak = PeakResidentBytes();
  report.start_resident = ResidentBytes();
  studio::StudioModel model;
  auto start = Clock::now();
  const bool opened = model.Open({path});
  report.open_s = Since(start);
  report.open_peak = PeakResidentBytes();
  report.kept = ResidentBytes();
  start = Clock::now();
  model.SetSize(84, 48);
  report.size_change_s = Since(start);
  start = Clock::now();
  model.SetRotation(steps::Rotation::k90);
  report.rotation_change_s = Since(start);
  report.ok = opened && !model.files().empty();
  return report;
}

// Runs OpenAndChange(path) in a child; false when it failed.
bool MeasureInChild(const std::string& path, Report& report, std::uint64_t& peak) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(ends[0]);
    const Report r = OpenAndChange(path);
    const bool sent = write(ends[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    _exit(sent ? 0 : 1);
  }
  close(ends[1]);
  const bool got = read(ends[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
  close(ends[0]);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  peak = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
  return got && report.ok;
}

double Mebibytes(std::uint64_t grown, std::uint64_t from) {
  return grown > from ? static_cast<double>(grown - from) / (1 << 20) : 0.0;
}

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("pagebits-studio-memory-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// Squares of 500 pixels, black and white.
std::string GreyPng() {
  const std::string path = (Folder() / "squares.png").string();
  if (!std::filesystem::exists(path)) {
    testing::WriteGreyPngRows(path, 30000, 30000, 1, [](int y, std::uint8_t* samples) {
      for (int x = 0; x < 30000; ++x) samples[x] = static_cast<std::uint8_t>((x / 500 + y / 500) % 2);
    });
  }
  return path;
}

// The photo of bench/photo_jpeg.h.
std::string Photo() {
  const std::string path = (Folder() / "photo.jpg").string();
  if (!std::filesystem::exists(path)) {
    const std::vector<std::uint8_t> file = bench::PhotoJpeg(6000, 4000);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out != nullptr) {
      std::fwrite(file.data(), 1, file.size(), out);
      std::fclose(out);
    }
  }
  return path;
}

void BM_Open(benchmark::State& state, const std::function<std::string()>& fixture) {
  const std::string path = fixture();
  for (auto _ : state) {
    Report report;
    std::uint64_t peak = 0;
    if (!MeasureInChild(path, report, peak)) {
      state.SkipWithError("the picture did not open");
      return;
    }
    state.counters["open_peak_MiB"] = Mebibytes(report.open_peak, report.start_peak);
    state.counters["kept_MiB"] = Mebibytes(report.kept, report.start_resident);
    state.counters["peak_MiB"] = Mebibytes(peak, report.start_peak);
    state.counters["open_s"] = report.open_s;
    state.counters["size_change_s"] = report.size_change_s;
    state.counters["rotation_change_s"] = report.rotation_change_s;
  }
}

BENCHMARK_CAPTURE(BM_Open, grey_png_30000x30000, GreyPng)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Open, jpeg_6000x4000, Photo)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
  return 0;
}
