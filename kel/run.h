// A run of kel over a code base: finds the sources, analyses the changed ones on a pool of
// threads, writes each program's results under the output folder (mirroring the source tree) and
// then the code-base view. Unchanged programs (same source, options and version, by content
// hash) are not analysed again and none of their files is rewritten. Tested by run_test.cc and
// the kel end-to-end tests.
#ifndef KEL_KEL_RUN_H_
#define KEL_KEL_RUN_H_

#include <ostream>
#include <string>

#include "kel/options.h"

namespace kel {

// Progress goes to `err` only when `terminal` (and not --quiet); the final summary line to `out`
// (unless --quiet). `table_dir` holds the shipped keyword tables. Returns kel's exit status.
int RunKel(const KelOptions& options, const std::string& table_dir, std::ostream& out,
           std::ostream& err, bool terminal);

}  // namespace kel

#endif  // KEL_KEL_RUN_H_
