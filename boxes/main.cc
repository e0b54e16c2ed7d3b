// kelframe: reads a calls file and writes a COBOL comment box for every section.
#include "boxes/frame.h"
#include "commline/commline.h"
#include "platform/console.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  kel::StdConsole console;
  if (!kel::ParametersFit(console, 2, kel::ArgumentLine(argc, argv))) return kel::kExitFailed;
  return kel::RunKelframe(console, kel::CommandTail(argc, argv));
}
