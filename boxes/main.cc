// kelframe: reads a calls file and writes a COBOL comment box for every section.
#include "boxes/frame.h"

int main(int argc, char** argv) {
  return kel::ProgramMain(kel::kKelframeProgram, kel::kKelframeHelp, argc, argv);
}
