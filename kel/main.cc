// kel: structure charts and a browsable site for every COBOL program of a code base.
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "kel/options.h"
#include "kel/run.h"
#include "translator/driver.h"

int main(int argc, char** argv) {
  kel::ParsedCommandLine cl = kel::ParseKelCommandLine(argc, argv, std::getenv("COBCPY"));
  if (!cl.run) {
    std::cout << cl.out;
    std::cerr << cl.err;
    return cl.status;
  }
  return kel::RunKel(cl.options, kel::InstalledTableFolder(), std::cout, std::cerr,
                     ::isatty(STDERR_FILENO) == 1);
}
