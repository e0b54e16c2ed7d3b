// kelpra: translates a COBOL source and writes its calls file.
#include "translator/driver.h"

int main(int argc, char** argv) {
  return kel::ProgramMain(kel::kKelpraProgram, kel::kKelpraHelp, argc, argv,
                          kel::InstalledTableFolder());
}
