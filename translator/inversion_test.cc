#include "translator/inversion.h"

#include <gtest/gtest.h>

#include <string>

#include "translator/fake_pipeline_test_util.h"

namespace kel {
namespace {

TEST(Inversion, Frames) {
  const TranslationCase cases[] = {
      // The complete frame of an IPROC with one SREAD.
      {"IPROC A. PSVNAME STATE PROCBEGIN READ F. SREAD WRITE R. EPROC",
       "/ A. AAA-START. GO TO AAA-JUMP-TABLE. AAA-0001. READ F. MOVE 0002 TO STATE. GO TO "
       "AAA-EPROC. AAA-0002. WRITE R. MOVE 0003 TO STATE. GO TO AAA-EPROC AAA-JUMP-TABLE. IF "
       "STATE < 1 OR > 0003 THEN MOVE 1 TO STATE. GO TO AAA-0001, AAA-0002, AAA-0003, DEPENDING "
       "ON STATE. AAA-0003. AAA-EPROC. EXIT. ** * $",
       ""},
      // With a thread name every reference is subscripted.
      {"IPROC A. PSVNAME STATE PSVTHREAD T SWRITE EPROC",
       "/ A. AAA-START. GO TO AAA-JUMP-TABLE. AAA-0001. MOVE 0002 TO STATE ( T ). GO TO "
       "AAA-EPROC. AAA-0002. MOVE 0003 TO STATE ( T ). GO TO AAA-EPROC AAA-JUMP-TABLE. IF STATE "
       "( T ) < 1 OR > 0003 THEN MOVE 1 TO STATE ( T ). GO TO AAA-0001, AAA-0002, AAA-0003, "
       "DEPENDING ON STATE ( T ). AAA-0003. AAA-EPROC. EXIT. ** * $",
       ""},
      // RESET starts the procedure again; no PSVNAME gives the default name.
      {"IPROC A. PROCBEGIN RESET",
       "/ A. AAA-START. GO TO AAA-JUMP-TABLE. AAA-0001. MOVE 1 TO A-DEFAULT-PSV. GO TO AAA-EPROC "
       "AAA-JUMP-TABLE. IF A-DEFAULT-PSV < 1 OR > 0002 THEN MOVE 1 TO A-DEFAULT-PSV. GO TO "
       "AAA-0001, AAA-0002, DEPENDING ON A-DEFAULT-PSV. AAA-0002. AAA-EPROC. EXIT. ** * $",
       ""},
      // SREAD in a nested structure: the resume paragraph lies among the structure's.
      {"IPROC A. PSVNAME S WHILE B BEGIN SREAD ENDITER SREAD EPROC",
       "/ A. AAA-START. GO TO AAA-JUMP-TABLE. AAA-0001. ABA. IF B THEN NEXT SENTENCE ELSE GO TO "
       "ABA. MOVE 0002 TO S. GO TO AAA-EPROC. AAA-0002. GO TO ABA. ABA. MOVE 0003 TO S. GO TO "
       "AAA-EPROC. AAA-0003. MOVE 0004 TO S. GO TO AAA-EPROC AAA-JUMP-TABLE. IF S < 1 OR > 0004 "
       "THEN MOVE 1 TO S. GO TO AAA-0001, AAA-0002, AAA-0003, AAA-0004, DEPENDING ON S. AAA-0004. "
       "AAA-EPROC. EXIT. ** * $",
       ""},
      // In a PROC the first suspension point is 0001 and no jump table follows.
      {"PROC A. SREAD EPROC",
       "/ A. AAA-START. MOVE 0001 TO A-DEFAULT-PSV. GO TO AAA-EPROC. AAA-0001. AAA-EPROC. EXIT. "
       "** * $",
       ""},
      // The end of input in the body closes the IPROC as its end word would.
      {"IPROC A. PSVNAME S PROCBEGIN",
       "/ A. AAA-START. GO TO AAA-JUMP-TABLE. AAA-0001. $ MOVE 0002 TO S. GO TO AAA-EPROC "
       "AAA-JUMP-TABLE. IF S < 1 OR > 0002 THEN MOVE 1 TO S. GO TO AAA-0001, AAA-0002, "
       "DEPENDING ON S. AAA-0002. AAA-EPROC. EXIT. **",
       "0302"},
  };
  for (const TranslationCase& c : cases) CheckScript(c);
}

TEST(Inversion, ResumeParagraphIsASentence) {
  // The resume name is followed by its full stop directly, so the statements after the
  // suspension point start a sentence of their own.
  FakePipeline p("PROC A. SREAD PERFORM X. EPROC");
  RunDriver(p);
  std::string types = p.Types();
  // ... GO TO AAA-EPROC . AAA-0001 . then the source's word break and PERFORM.
  EXPECT_NE(types.find("W_W_W.P._W"), std::string::npos) << types;
}

TEST(Inversion, ResumeCounterWraps) {
  // In a PROC the counter starts at 0000: the 9999th point is 9999, the 10000th wraps to 0000.
  std::string script = "PROC A. ";
  for (int i = 0; i < 10000; ++i) script += "SREAD ";
  FakePipeline p(script + "EPROC");
  RunDriver(p);
  std::string dump = p.Dump();
  EXPECT_NE(dump.find("MOVE 9999 TO A-DEFAULT-PSV. GO TO AAA-EPROC. AAA-9999. MOVE 0000 TO "
                      "A-DEFAULT-PSV. GO TO AAA-EPROC. AAA-0000. AAA-EPROC."),
            std::string::npos);
}

TEST(Inversion, JumpTableAfterTheWrap) {
  // An IPROC whose counter has wrapped: the jump table still ends, over the counter's value.
  std::string script = "IPROC A. PSVNAME S PROCBEGIN ";
  for (int i = 0; i < 9999; ++i) script += "SREAD ";
  FakePipeline p(script + "EPROC");
  RunDriver(p);
  std::string dump = p.Dump();
  EXPECT_NE(dump.find("AAA-0000. MOVE 0001 TO S. GO TO AAA-EPROC AAA-JUMP-TABLE. IF S < 1 OR > "
                      "0001 THEN MOVE 1 TO S. GO TO AAA-0001, DEPENDING ON S. AAA-0001. "
                      "AAA-EPROC. EXIT."),
            std::string::npos);
}

}  // namespace
}  // namespace kel
