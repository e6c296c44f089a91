// A read-only FILE over bytes in memory that counts the bytes it hands out,
// so tests can see how little of a file a reader looks at before it rejects it.
#pragma once

#include <stdio.h>
#ifndef _WIN32
#include <sys/types.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pagebits::testing {

struct CountingStream {
  std::vector<std::uint8_t> bytes;
  std::size_t position = 0;
  std::size_t handed_out = 0;
};

// Windows' C library cannot make a stream over callbacks: there OpenCounting gives nullptr.
#ifdef _WIN32
inline constexpr bool kHasCountingStream = false;
#else
inline constexpr bool kHasCountingStream = true;
#endif

inline std::FILE* OpenCounting(CountingStream& stream) {
#ifdef _WIN32
  (void)stream;
  return nullptr;
#else
  cookie_io_functions_t io{};
  io.read = [](void* cookie, char* buffer, std::size_t size) -> ssize_t {
    auto* s = static_cast<CountingStream*>(cookie);
    const std::size_t n = std::min(size, s->bytes.size() - std::min(s->position, s->bytes.size()));
    if (n != 0) std::memcpy(buffer, s->bytes.data() + s->position, n);
    s->position += n;
    s->handed_out += n;
    return static_cast<ssize_t>(n);
  };
  io.seek = [](void* cookie, off64_t* offset, int whence) -> int {
    auto* s = static_cast<CountingStream*>(cookie);
    const off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off64_t>(s->position)
                                                                     : static_cast<off64_t>(s->bytes.size());
    if (base + *offset < 0) return -1;
    s->position = static_cast<std::size_t>(base + *offset);
    *offset = static_cast<off64_t>(s->position);
    return 0;
  };
  std::FILE* file = fopencookie(&stream, "rb", io);
  if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
#endif
}

}  // namespace pagebits::testing
