#include "platform/dialogue.h"

#include "platform/field.h"
#include "platform/file_name.h"
#include "platform/process.h"

namespace kel {

bool ArgumentsFit(Console& console, int argc, const char* const* argv) {
  std::string overlong = FindOverlongValue(argc, argv, kNameWidth);
  if (overlong.empty()) return true;
  console.WriteLine(OverlongValueLine(overlong, kNameWidth));
  return false;
}

bool ReadNameAnswer(Console& console, std::string* answer) {
  std::string line;
  if (!console.ReadLine(&line)) {
    console.WriteLine(kConsoleEndedLine);
    return false;
  }
  if (TrimRight(line).size() > kNameWidth) {
    console.WriteLine(OverlongValueLine(TrimRight(line), kNameWidth));
    return false;
  }
  *answer = Pad(line, kNameWidth);
  return true;
}

}  // namespace kel
