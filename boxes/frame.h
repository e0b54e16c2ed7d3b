// kelframe, the comment box generator, declared for the program shell: its file names and console
// lines, and its stages (the calls file read into the call table, the box file written). Run by
// RunProgram or ProgramMain. Tested by frame_test.cc and the kelframe-* end-to-end cases.
#ifndef KEL_BOXES_FRAME_H_
#define KEL_BOXES_FRAME_H_

#include "platform/program_shell.h"

namespace kel {

// kelframe as the program shell runs it: IN (the calls file) and OUT (the box file).
extern const ProgramDecl kKelframeProgram;
// Its --help and --version text.
extern const ProgramHelp kKelframeHelp;

}  // namespace kel

#endif  // KEL_BOXES_FRAME_H_
