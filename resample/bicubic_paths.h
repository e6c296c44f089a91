// The code paths of the bicubic passes. Every path gives the same bytes; they
// differ only in the instructions they use. The fastest path this CPU has is
// chosen at the first resample; tests and benchmarks may pin another one.
#pragma once

namespace pagebits::resample {

enum class BicubicPath {
  kPortable,  // plain C++, for every CPU
  kAvx2,      // x86 with AVX2: four doubles an instruction
};

// True when this CPU (and this build) can run `path`.
bool BicubicPathAvailable(BicubicPath path);
// The path the passes take now.
BicubicPath ActiveBicubicPath();
// Makes the passes take `path` from now on; false (nothing changes) when it
// is not available.
bool SetBicubicPath(BicubicPath path);
const char* BicubicPathName(BicubicPath path);

}  // namespace pagebits::resample
