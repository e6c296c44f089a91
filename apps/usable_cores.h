// How many cores this process may run on, for spreading work over threads.
#pragma once

#include <cstddef>

namespace pagebits::apps {

// The cores the process's affinity allows (taskset, cgroups and job objects
// narrow them); at least 1.
std::size_t UsableCores();

}  // namespace pagebits::apps
