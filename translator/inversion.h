// Inverted procedures (IPROC) and pseudo I-O: the entry code, the SREAD and SWRITE suspension
// points, the exit code and the jump table that IPROC and RPROC share. Takes the emitter of the
// procedure being translated. Tested by inversion_test.cc.
#ifndef KEL_TRANSLATOR_INVERSION_H_
#define KEL_TRANSLATOR_INVERSION_H_

#include "translator/emit.h"

namespace kel {

// True for the pseudo commands SREAD, SWRITE, RCALL and RETURN (the caller checks the class).
bool IsPseudoCommand(const Item& item);

// Translates the pseudo command that is the current item and gets the next item.
void TranslatePseudoCommand(Emitter& emit);

// GO TO LAA-JUMP-TABLE. and the first resume paragraph (the resume counter is 0001).
void InvertedEntryCode(Emitter& emit);

// SREAD and SWRITE: stores the next resume number, leaves through the exit paragraph and opens
// the resume paragraph.
void SuspensionPoint(Emitter& emit);

// At the end word (RESET starts the procedure again) or the end of input: the finished state
// and the jump to the exit paragraph, without a full stop.
void InvertedExitCode(Emitter& emit);

// The jump table's name item and separator.
void JumpTableName(Emitter& emit);

// The range check, GO TO ... DEPENDING ON over every resume paragraph and the empty resume
// paragraph of the finished state.
void JumpTableRest(Emitter& emit);

}  // namespace kel

#endif  // KEL_TRANSLATOR_INVERSION_H_
