// Backtracking: the quit translator, which leaves the innermost (or the named) open POSIT for
// its ADMIT part. The POSIT construct itself is part of the structure translator
// (backtracking.cc). Tested by backtracking_test.cc.
#ifndef KEL_TRANSLATOR_BACKTRACKING_H_
#define KEL_TRANSLATOR_BACKTRACKING_H_

#include "translator/emit.h"
#include "translator/structures.h"

namespace kel {

// Translates the QUIT that is current, with its optional colon name, for the open structures of
// `stack`. Returns with the item after the quit (and its name) current.
void TranslateQuit(Emitter& emit, const StructureStack& stack);

}  // namespace kel

#endif  // KEL_TRANSLATOR_BACKTRACKING_H_
