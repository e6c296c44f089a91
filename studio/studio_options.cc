#include "studio/studio_options.h"

#include "output/output_plan.h"

namespace pagebits::studio {

core::EncodeOptions EffectiveEncodeOptions(const StudioOptions& options) {
  return core::EffectiveEncodeOptions(options.encode, options.sketch);
}

}  // namespace pagebits::studio
