// Feeds the bytes to the JPEG Exif orientation reader; whatever they are, the
// answer is 0 or one of the eight orientations.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "readers/exif_orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int orientation = pagebits::readers::JpegExifOrientation(std::span<const std::uint8_t>(data, size));
  if (orientation < 0 || orientation > 8) std::abort();
  return 0;
}
