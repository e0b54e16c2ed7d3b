#include "platform/process.h"

namespace kel {

std::string CommandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail.push_back(' ');
    tail.append(argv[i]);
    if (tail.size() >= kCommandTailWidth) break;
  }
  if (tail.size() > kCommandTailWidth) tail.resize(kCommandTailWidth);
  return tail;
}

std::string FindOverlongValue(int argc, const char* const* argv, size_t width) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Several parameters may share one argument, separated by commas; a ';' ends the scan.
    arg = arg.substr(0, arg.find(';'));
    size_t start = 0;
    while (start <= arg.size()) {
      size_t end = arg.find(',', start);
      if (end == std::string_view::npos) end = arg.size();
      std::string_view value = arg.substr(start, end - start);
      size_t eq = value.find('=');
      if (eq != std::string_view::npos) value = value.substr(eq + 1);
      if (value.size() > width) return std::string(argv[i]);
      start = end + 1;
    }
  }
  return "";
}

std::string OverlongValueLine(std::string_view argument, size_t width) {
  return "ERROR - PARAMETER LONGER THAN " + std::to_string(width) +
         " CHARACTERS: " + std::string(argument);
}

}  // namespace kel
