// The procedure translator: one PROC, IPROC or RPROC procedure written with structure commands,
// turned into plain COBOL items given to the statement handler. Takes the pipeline with a
// procedure header word current. Tested by procedures_test.cc.
#ifndef KEL_TRANSLATOR_PROCEDURES_H_
#define KEL_TRANSLATOR_PROCEDURES_H_

#include "translator/pipeline.h"

namespace kel {

// Translates the procedure whose header word is the current item. Returns with the end-of-input
// flag raised, or with the comment item that closes the procedure current (the driver passes it
// on like any other item).
void TranslateProcedure(Pipeline& pipeline);

}  // namespace kel

#endif  // KEL_TRANSLATOR_PROCEDURES_H_
