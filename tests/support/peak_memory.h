// How much the resident set grows while a piece of work runs, measured in a
// child process: its high-water mark at exit (from wait4) less its
// high-water mark just before the work, which a forked child starts at the
// pages it shares with its parent. For tests and benchmarks on POSIX
// systems; elsewhere there is no measure (kHasPeakMemory is false).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace pagebits::testing {

#ifdef _WIN32
inline constexpr bool kHasPeakMemory = false;
#else
inline constexpr bool kHasPeakMemory = true;
#endif

// The growth in bytes; nullopt when the child could not be run or `work`
// returned false.
inline std::optional<std::uint64_t> PeakGrowthBytes(const std::function<bool()>& work) {
#ifdef _WIN32
  (void)work;
  return std::nullopt;
#else
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return std::nullopt;
  }
  if (child == 0) {
    close(pipe_ends[0]);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const long baseline = work() ? before.ru_maxrss : -1;
    const bool sent = write(pipe_ends[1], &baseline, sizeof baseline) == static_cast<ssize_t>(sizeof baseline);
    _exit(sent ? 0 : 1);
  }
  close(pipe_ends[1]);
  long baseline = -1;
  const bool got = read(pipe_ends[0], &baseline, sizeof baseline) == static_cast<ssize_t>(sizeof baseline);
  close(pipe_ends[0]);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  if (!got || baseline < 0) return std::nullopt;
  if (usage.ru_maxrss <= baseline) return 0;
  return static_cast<std::uint64_t>(usage.ru_maxrss - baseline) * 1024;  // ru_maxrss is in KiB
#endif
}

}  // namespace pagebits::testing
