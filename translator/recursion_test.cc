#include "translator/recursion.h"

#include <gtest/gtest.h>

#include <string>

#include "translator/fake_pipeline_test_util.h"

namespace kel {
namespace {

TEST(Recursion, Frames) {
  const TranslationCase cases[] = {
      // The complete frame of an RPROC with one RCALL.
      {"RPROC A. PSVNAME RET-POINT PSVTHREAD SP PROCBEGIN RCALL EPROC",
       "/ A. AAA-START. ADD 1 TO SP. MOVE 1 TO RET-POINT ( SP ). AAA-0001. MOVE 0002 TO "
       "RET-POINT ( SP ). GO TO AAA-START. AAA-0002. AAA-JUMP-TABLE. SUBTRACT 1 FROM SP. IF SP "
       "< 1 GO TO AAA-EPROC. IF RET-POINT ( SP ) < 1 OR > 0003 THEN MOVE 1 TO RET-POINT ( SP ). "
       "GO TO AAA-0001, AAA-0002, AAA-0003, DEPENDING ON RET-POINT ( SP ). AAA-0003. AAA-EPROC. "
       "EXIT. ** * $",
       ""},
      // No RCALL, a RETURN in the middle of the body, and the default table name.
      {"RPROC A. PSVTHREAD SP PROCBEGIN X. RETURN Y. EPROC",
       "/ A. AAA-START. ADD 1 TO SP. MOVE 1 TO A-DEFAULT-PSV ( SP ). AAA-0001. X. GO TO "
       "AAA-JUMP-TABLE. Y. AAA-JUMP-TABLE. SUBTRACT 1 FROM SP. IF SP < 1 GO TO AAA-EPROC. IF "
       "A-DEFAULT-PSV ( SP ) < 1 OR > 0002 THEN MOVE 1 TO A-DEFAULT-PSV ( SP ). GO TO AAA-0001, "
       "AAA-0002, DEPENDING ON A-DEFAULT-PSV ( SP ). AAA-0002. AAA-EPROC. EXIT. ** * $",
       ""},
      // Two RCALLs: resume paragraphs 0002 and 0003, finished number 0004.
      {"RPROC A. PSVNAME R PSVTHREAD SP PROCBEGIN RCALL RCALL EPROC",
       "/ A. AAA-START. ADD 1 TO SP. MOVE 1 TO R ( SP ). AAA-0001. MOVE 0002 TO R ( SP ). GO TO "
       "AAA-START. AAA-0002. MOVE 0003 TO R ( SP ). GO TO AAA-START. AAA-0003. AAA-JUMP-TABLE. "
       "SUBTRACT 1 FROM SP. IF SP < 1 GO TO AAA-EPROC. IF R ( SP ) < 1 OR > 0004 THEN MOVE 1 TO "
       "R ( SP ). GO TO AAA-0001, AAA-0002, AAA-0003, AAA-0004, DEPENDING ON R ( SP ). AAA-0004. "
       "AAA-EPROC. EXIT. ** * $",
       ""},
      // Without PSVTHREAD a default stack pointer is named and reported.
      {"RPROC A. PSVNAME R PROCBEGIN EPROC",
       "/ A. AAA-START. ADD 1 TO A-DEFAULT-SP. MOVE 1 TO R ( A-DEFAULT-SP ). AAA-0001. "
       "AAA-JUMP-TABLE. SUBTRACT 1 FROM A-DEFAULT-SP. IF A-DEFAULT-SP < 1 GO TO AAA-EPROC. IF R "
       "( A-DEFAULT-SP ) < 1 OR > 0002 THEN MOVE 1 TO R ( A-DEFAULT-SP ). GO TO AAA-0001, "
       "AAA-0002, DEPENDING ON R ( A-DEFAULT-SP ). AAA-0002. AAA-EPROC. EXIT. ** * $",
       "0304"},
      // Also when an end word among the header items skips the entry code.
      {"RPROC A. PSVNAME R RESET",
       "/ A. AAA-START. AAA-JUMP-TABLE. SUBTRACT 1 FROM A-DEFAULT-SP. IF A-DEFAULT-SP < 1 GO TO "
       "AAA-EPROC. IF R ( A-DEFAULT-SP ) < 1 OR > 0001 THEN MOVE 1 TO R ( A-DEFAULT-SP ). GO TO "
       "AAA-0001, DEPENDING ON R ( A-DEFAULT-SP ). AAA-0001. AAA-EPROC. EXIT. ** * $",
       "0305 0304"},
      // RCALL and RETURN are translated alike in a PROC.
      {"PROC A. RCALL RETURN EPROC",
       "/ A. AAA-START. MOVE 0001 TO A-DEFAULT-PSV. GO TO AAA-START. AAA-0001. GO TO "
       "AAA-JUMP-TABLE. AAA-EPROC. EXIT. ** * $",
       ""},
  };
  for (const TranslationCase& c : cases) CheckScript(c);
}

}  // namespace
}  // namespace kel
