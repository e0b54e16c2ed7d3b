// kelweave: merges the comment boxes of a box file into a COBOL source.
#include "commline/commline.h"
#include "merge/weave.h"
#include "platform/console.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  kel::StdConsole console;
  if (!kel::ParametersFit(console, 3, kel::ArgumentLine(argc, argv))) return kel::kExitFailed;
  return kel::RunKelweave(console, kel::CommandTail(argc, argv));
}
