// The start-up dialogue steps every program shares: refusing over-long parameters and reading
// a file name typed on the console. Takes the console and main's arguments; tested by
// dialogue_test.cc.
#ifndef KEL_PLATFORM_DIALOGUE_H_
#define KEL_PLATFORM_DIALOGUE_H_

#include <string>

#include "platform/console.h"

namespace kel {

// False, after writing the line that says why, when a parameter value is longer than a name
// field: the parameter parser would cut it and the program would open another file.
bool ArgumentsFit(Console& console, int argc, const char* const* argv);

// Reads a typed file name into a 40-character field (space-filled), without the spaces typed
// before it. False, after the line that says why, when console input has ended or the answer is
// longer than the field.
bool ReadNameAnswer(Console& console, std::string* answer);

}  // namespace kel

#endif  // KEL_PLATFORM_DIALOGUE_H_
