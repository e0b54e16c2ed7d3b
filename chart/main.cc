// kelchart: charts a calls file as a top-down and a bottom-up list.
#include "chart/kelchart.h"
#include "commline/commline.h"
#include "platform/console.h"
#include "platform/process.h"

namespace {

constexpr kel::ProgramHelp kHelp = {
    "kelchart", "1.00",
    "Usage: kelchart [IN=]calls [OUT=]chart\n"
    "Charts a calls file: a top-down and a bottom-up list of who performs or goes to whom.\n"
    "  IN   the calls file (extension .TXT when none is given)\n"
    "  OUT  the chart (default: the calls file's name with .PRN); the extension chooses the\n"
    "       format: .PRN text, .dot, .svg, .html or .json\n"
    "Keys are case-blind; a comma leaves a positional parameter at its default.\n"};

}  // namespace

int main(int argc, char** argv) {
  kel::StdConsole console;
  if (kel::AnswerHelpOrVersion(argc, argv, kHelp, console)) return kel::kExitOk;
  if (!kel::ParametersFit(console, 2, kel::ArgumentLine(argc, argv))) return kel::kExitFailed;
  return kel::Kelchart(console, kel::CommandTail(argc, argv));
}
