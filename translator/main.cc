// kelpra: translates a COBOL source and writes its calls file.
#include "calls/calls_file.h"
#include "commline/commline.h"
#include "flow/flow_analyser.h"
#include "platform/console.h"
#include "platform/process.h"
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
  kel::StdConsole console;
  if (kel::AnswerHelpOrVersion(argc, argv, kHelp, console, kel::InstalledTableFolder()))
    return kel::kExitOk;
  if (!kel::ParametersFit(console, 3, kel::ArgumentLine(argc, argv))) return kel::kExitFailed;
  kel::CallsFileWriter calls(console);
  kel::FlowAnalyser analyser(console, calls);
  kel::KelpraOptions options;
  options.on_mode = [&analyser](bool real_world) {
    if (real_world) analyser.SetOptions(kel::FlowOptions::RealWorld());
  };
  return kel::RunKelpra(kel::CommandTail(argc, argv), console, analyser,
                        kel::InstalledTableFolder(), options);
}
