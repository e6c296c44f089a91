#include "imaging/icon_reader.h"

namespace pagebits::imaging {

std::unique_ptr<Picture> ReadIcon(std::span<const std::uint8_t>, int&) { return nullptr; }
std::unique_ptr<Picture> ReadIconFile(std::FILE*, int&) { return nullptr; }

}  // namespace pagebits::imaging
