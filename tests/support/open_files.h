// Counts the process's open file descriptors, so tests can see that every
// file a load opened is closed again.
#pragma once

#include <dirent.h>

namespace pagebits::testing {

inline int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
  }
  return count;
}

}  // namespace pagebits::testing
