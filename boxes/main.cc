// kelframe: reads a calls file and writes a COBOL comment box for every section.
#include "boxes/frame.h"

namespace {

constexpr kel::ProgramHelp kHelp = {
    "kelframe", "1.01",
    "Usage: kelframe [IN=]calls [OUT=]boxes\n"
    "Writes a COBOL comment box (CALLED BY / CALLS) for every section of a calls file.\n"
    "  IN   the calls file (extension .TXT when none is given)\n"
    "  OUT  the box file (default: the calls file's name with .BOX)\n"
    "Keys are case-blind; a comma leaves a positional parameter at its default.\n"};

}  // namespace

int main(int argc, char** argv) {
  return kel::ProgramMain(kel::kKelframeProgram, kHelp, argc, argv);
}
