// An unnamed read-write file that is gone once closed.
#pragma once

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace pagebits::testing {

inline std::FILE* TemporaryFile() {
#ifdef _WIN32
  // The Windows runtime's tmpfile makes its files in the drive's root under
  // names that processes running side by side share.
  wchar_t folder[MAX_PATH + 1] = {};
  wchar_t name[MAX_PATH + 1] = {};
  if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"pgt", 0, name) == 0) return nullptr;
  return _wfopen(name, L"w+bTD");
#else
  return std::tmpfile();
#endif
}

}  // namespace pagebits::testing
