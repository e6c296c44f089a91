#include <windows.h>

#include <shellapi.h>

#include "apps/utf8_arguments.h"
#include "platform/wide_text.h"

namespace pagebits::apps {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(platform::Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

}  // namespace pagebits::apps
