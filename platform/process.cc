#include "platform/process.h"

namespace kel {

std::string ArgumentLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line.push_back(' ');
    line.append(argv[i]);
  }
  return line;
}

std::string CommandTail(int argc, const char* const* argv) {
  std::string tail = ArgumentLine(argc, argv);
  if (tail.size() > kCommandTailWidth) tail.resize(kCommandTailWidth);
  return tail;
}

std::string OverlongValueLine(std::string_view argument, size_t width) {
  return "ERROR - PARAMETER LONGER THAN " + std::to_string(width) +
         " CHARACTERS: " + std::string(argument);
}

}  // namespace kel
