#include "platform/dialogue.h"

#include <algorithm>

#include "platform/field.h"
#include "platform/file_name.h"
#include "platform/process.h"

namespace kel {

bool ReadNameAnswer(Console& console, std::string* answer) {
  std::string line;
  if (!console.ReadLine(&line)) {
    console.WriteLine(kConsoleEndedLine);
    return false;
  }
  // Spaces typed before the name are not part of it: kept, they would leave the name blank.
  line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
  if (TrimRight(line).size() > kNameWidth) {
    console.WriteLine(OverlongValueLine(TrimRight(line), kNameWidth));
    return false;
  }
  *answer = Pad(line, kNameWidth);
  return true;
}

}  // namespace kel
