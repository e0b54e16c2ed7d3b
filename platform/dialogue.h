// The start-up dialogue step every program shares: reading a file name typed on the console.
// Takes the console; tested by dialogue_test.cc.
#ifndef KEL_PLATFORM_DIALOGUE_H_
#define KEL_PLATFORM_DIALOGUE_H_

#include <string>

#include "platform/console.h"

namespace kel {

// Reads a typed file name into a 40-character field (space-filled), without the spaces typed
// before it. False, after the line that says why, when console input has ended or the answer is
// longer than the field.
bool ReadNameAnswer(Console& console, std::string* answer);

}  // namespace kel

#endif  // KEL_PLATFORM_DIALOGUE_H_
