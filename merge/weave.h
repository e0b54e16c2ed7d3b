// kelweave, the box merge program, as a function: parameters and file names, the name check,
// opening the box file and the source, the merge and its end lines. Takes the console and the
// command tail; hands back the exit status. Tested by weave_test.cc and the kelweave-* cases.
#ifndef KEL_MERGE_WEAVE_H_
#define KEL_MERGE_WEAVE_H_

#include <string_view>

#include "platform/console.h"

namespace kel {

// Runs kelweave on `command_tail` (IN, SRC and OUT parameters), talking on `console`; returns
// kExitOk when the merge completed, kExitFailed after any error line.
int RunKelweave(Console& console, std::string_view command_tail);

}  // namespace kel

#endif  // KEL_MERGE_WEAVE_H_
