// Counts the process's open file descriptors, so tests can see that every
// file a load opened is closed again.
#pragma once

#ifdef _WIN32
#include <io.h>
#else
#include <dirent.h>
#endif

namespace pagebits::testing {

inline int OpenDescriptors() {
  int count = 0;
#ifdef _WIN32
  // The C runtime's descriptors that still stand for an open handle.
  for (int fd = 0; fd < 2048; ++fd) {
    if (_get_osfhandle(fd) != -1) ++count;
  }
  return count;
#else
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
  }
  return count;
#endif
}

}  // namespace pagebits::testing
