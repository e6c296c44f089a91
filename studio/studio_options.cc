/*
 * Hands the encode options and sketch choice to the output code's function of the same name.
 */
#include "studio/studio_options.h"

#include "output/output_plan.h"

namespace pagebits::studio {

output::EncodeOptions EffectiveEncodeOptions(const StudioOptions& options) {
  return output::EffectiveEncodeOptions(options.encode, options.sketch);
}

}  // namespace pagebits::studio
