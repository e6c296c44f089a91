#include <string>
#include <vector>

#include "apps/pagebits_cli.h"
#include "apps/utf8_arguments.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments = pagebits::apps::Utf8Arguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return pagebits::apps::RunPagebits(static_cast<int>(arguments.size()), pointers.data());
}
