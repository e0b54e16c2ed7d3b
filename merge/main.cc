// kelweave: merges the comment boxes of a box file into a COBOL source.
#include "merge/weave.h"

namespace {

constexpr kel::ProgramHelp kHelp = {
    "kelweave", "1.00",
    "Usage: kelweave [IN=]boxes [SRC=]source [OUT=]merged\n"
    "Merges the comment boxes of a box file into a COBOL source, each after its header.\n"
    "  IN   the box file (extension .BOX when none is given)\n"
    "  SRC  the COBOL source (extension .CBL when none is given)\n"
    "  OUT  the merged source (default: the box file's name with .NEW)\n"
    "Keys are case-blind; a comma leaves a positional parameter at its default.\n"};

}  // namespace

int main(int argc, char** argv) {
  return kel::ProgramMain(kel::kKelweaveProgram, kHelp, argc, argv);
}
