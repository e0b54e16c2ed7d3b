// kelchart: charts a calls file as a top-down and a bottom-up list.
#include "chart/kelchart.h"
#include "commline/commline.h"
#include "platform/console.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  kel::StdConsole console;
  if (!kel::ParametersFit(console, 2, kel::ArgumentLine(argc, argv))) return kel::kExitFailed;
  return kel::Kelchart(console, kel::CommandTail(argc, argv));
}
