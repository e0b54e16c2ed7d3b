// kelweave: merges the comment boxes of a box file into a COBOL source.
#include "merge/weave.h"
#include "platform/console.h"
#include "platform/dialogue.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  kel::StdConsole console;
  if (!kel::ArgumentsFit(console, argc, argv)) return kel::kExitFailed;
  return kel::RunKelweave(console, kel::CommandTail(argc, argv));
}
