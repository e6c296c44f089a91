#include "imaging/bmp_reader.h"

namespace pagebits::imaging {

std::unique_ptr<Picture> ReadBmp(std::span<const std::uint8_t>, int&) { return nullptr; }
std::unique_ptr<Picture> ReadBmpFile(std::FILE*, int&) { return nullptr; }

}  // namespace pagebits::imaging
