// Feeds the bytes to the icon reader from memory and through a FILE; both must
// agree, and every byte of a picture they make is read.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "readers/icon_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pagebits::fuzz::ReadBothWays(data, size, pagebits::readers::ReadIconRows);
  return 0;
}
