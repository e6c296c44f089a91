// Feeds the bytes to the BMP reader from memory and through a FILE; both must
// agree, and every byte of a picture they make is read.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "imaging/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pagebits::imaging;
  int depth = 0;
  auto picture = ReadBmp({data, size}, depth);
  if (picture) pagebits::fuzz::TouchPicture(*picture);

  if (size == 0) return 0;
  std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  int file_depth = 0;
  auto from_file = ReadBmpFile(file, file_depth);
  std::fclose(file);
  if (from_file) pagebits::fuzz::TouchPicture(*from_file);

  // The two ways in must give the same outcome.
  if ((picture == nullptr) != (from_file == nullptr)) __builtin_trap();
  if (picture && (depth != file_depth || picture->byte_size() != from_file->byte_size() ||
                  std::memcmp(picture->bits(), from_file->bits(), picture->byte_size()) != 0))
    __builtin_trap();
  return 0;
}
