// The pagebits command line: pictures in, C source (or another format) out;
// with no option, what the 128x64 edition's Save writes.
#pragma once

#include "apps/cli_options.h"

namespace pagebits::apps {

int RunPagebits(int argc, char** argv);

}  // namespace pagebits::apps
