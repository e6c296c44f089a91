// The command line as UTF-8 text.
#pragma once

#include <string>
#include <vector>

namespace pagebits::apps {

// The program's arguments, argv[0] first. On POSIX they are argv as given;
// on Windows they come from the wide command line, whatever the code page.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace pagebits::apps
