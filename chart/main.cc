// kelchart: charts a calls file as a top-down and a bottom-up list.
#include "chart/kelchart.h"

int main(int argc, char** argv) {
  return kel::ProgramMain(kel::kKelchartProgram, kel::kKelchartHelp, argc, argv);
}
