// kelweave, the box merge program, declared for the program shell: its file names and console
// lines, and its stages (the box file and the source opened, the merge and its end lines). Run
// by RunProgram or ProgramMain. Tested by weave_test.cc and the kelweave-* cases.
#ifndef KEL_MERGE_WEAVE_H_
#define KEL_MERGE_WEAVE_H_

#include "platform/program_shell.h"

namespace kel {

// kelweave as the program shell runs it: IN (the box file), SRC (the source), OUT (the merged
// source).
extern const ProgramDecl kKelweaveProgram;
// Its --help and --version text.
extern const ProgramHelp kKelweaveHelp;

}  // namespace kel

#endif  // KEL_MERGE_WEAVE_H_
