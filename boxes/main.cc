// kelframe: reads a calls file and writes a COBOL comment box for every section.
#include "boxes/frame.h"
#include "platform/console.h"
#include "platform/dialogue.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  kel::StdConsole console;
  if (!kel::ArgumentsFit(console, argc, argv)) return kel::kExitFailed;
  return kel::RunKelframe(console, kel::CommandTail(argc, argv));
}
