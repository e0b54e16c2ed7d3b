// kelchart: charts a calls file as a top-down and a bottom-up list.
#include "chart/kelchart.h"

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
  return kel::ProgramMain(kel::kKelchartProgram, kHelp, argc, argv);
}
