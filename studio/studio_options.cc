#include "studio/studio_options.h"

namespace pagebits::studio {

core::EncodeOptions EffectiveEncodeOptions(const StudioOptions& options) {
  core::EncodeOptions encode = options.encode;
  if (options.sketch) {
    encode.format = core::Format::kC;
    encode.layout = core::SketchLayout(*options.sketch);
  }
  encode.layout = core::EffectiveLayout(encode);
  return encode;
}

}  // namespace pagebits::studio
