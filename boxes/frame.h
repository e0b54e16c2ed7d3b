// kelframe, the comment box generator, as a function: parameters and file-name dialogue, the calls
// file read into the call table, the box file written. Takes the console and the command tail;
// hands back the exit status. Tested by frame_test.cc and the kelframe-* end-to-end cases.
#ifndef KEL_BOXES_FRAME_H_
#define KEL_BOXES_FRAME_H_

#include <string_view>

#include "platform/console.h"

namespace kel {

// Runs kelframe on `command_tail` (IN and OUT parameters), talking on `console`; returns
// kExitOk after "KELFRAME FINISHED OK", kExitFailed after an error line.
int RunKelframe(Console& console, std::string_view command_tail);

}  // namespace kel

#endif  // KEL_BOXES_FRAME_H_
