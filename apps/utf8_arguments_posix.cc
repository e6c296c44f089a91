#include "apps/utf8_arguments.h"

namespace pagebits::apps {

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

}  // namespace pagebits::apps
