// Recursive procedures (RPROC): the entry code that pushes a level of the programmer's stack,
// RCALL, RETURN and the exit code that pops it. Takes the emitter of the procedure being
// translated. Tested by recursion_test.cc.
#ifndef KEL_TRANSLATOR_RECURSION_H_
#define KEL_TRANSLATOR_RECURSION_H_

#include "translator/emit.h"

namespace kel {

// ADD 1 TO T. MOVE 1 TO psv. and the first resume paragraph (the resume counter is 0001).
void RecursiveEntryCode(Emitter& emit);

// RCALL: stores the next resume number, enters the start paragraph again and opens the resume
// paragraph; gets the next item.
void RecursiveCall(Emitter& emit);

// RETURN: GO TO LAA-JUMP-TABLE.; gets the next item.
void RecursiveReturn(Emitter& emit);

// Between the jump table's name and its rest: pops a level and leaves when none is left.
void RecursiveExitCode(Emitter& emit);

}  // namespace kel

#endif  // KEL_TRANSLATOR_RECURSION_H_
