// kelweave: merges the comment boxes of a box file into a COBOL source.
#include "merge/weave.h"

int main(int argc, char** argv) {
  return kel::ProgramMain(kel::kKelweaveProgram, kel::kKelweaveHelp, argc, argv);
}
