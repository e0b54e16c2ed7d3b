// kelpra: translates a COBOL source and writes its calls file.
#include "translator/driver.h"

namespace {

constexpr kel::ProgramHelp kHelp = {
    "kelpra", "1.11",
    "Usage: kelpra [IN=]source [OUT=]calls [TAB=]table\n"
    "Translates a COBOL source and writes its calls file (one line per paragraph entry,\n"
    "PERFORM, GO TO, STOP and dead sentence); asks for a name it still lacks.\n"
    "  IN   the COBOL source (extension .CBL when none is given)\n"
    "  OUT  the calls file (default: the source's name with .TXT)\n"
    "  TAB  the keyword table: COBTABLE.TXT (the default, for structure commands) or\n"
    "       PLAIN (PLAIN.TBL, for plain and real-world COBOL)\n"
    "Keys are case-blind; a comma leaves a positional parameter at its default.\n"
    "For a whole code base in one command, see kel --help.\n"};

}  // namespace

int main(int argc, char** argv) {
  return kel::ProgramMain(kel::kKelpraProgram, kHelp, argc, argv, kel::InstalledTableFolder());
}
