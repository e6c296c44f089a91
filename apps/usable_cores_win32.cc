// The usable cores on Windows: the bits of the process's affinity mask.
#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

#include "apps/usable_cores.h"

namespace pagebits::apps {

std::size_t UsableCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
    return static_cast<std::size_t>(std::popcount(static_cast<std::uintptr_t>(process)));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace pagebits::apps
