#include "translator/backtracking.h"

#include <gtest/gtest.h>

#include <string>

#include "translator/fake_pipeline_test_util.h"

namespace kel {
namespace {

TEST(Backtracking, Posit) {
  const TranslationCase cases[] = {
      // The first GO TO is the quit, the second the end of the POSIT part. The quit stays in the
      // sentence before it (IF A QUIT quits when A holds); the end of the POSIT part is a
      // sentence of its own.
      {"POSIT X QUIT Y ADMIT Z ENDPOSIT", "ABA. X GO TO ABA. Y. GO TO ABA. ABA. Z ABA.", ""},
      {"POSIT X QUIT Y ADMIT Z FI", "ABA. X GO TO ABA. Y. GO TO ABA. ABA. Z ABA.", ""},
      {"POSIT IF A QUIT IF B MOVE 1 TO C ADMIT ENDPOSIT",
       "ABA. IF A GO TO ABA. IF B MOVE 1 TO C. GO TO ABA. ABA. ABA.", ""},
      // QUIT from inside a SELECT case inside the POSIT.
      {"POSIT SELECT CASE A BEGIN QUIT ENDSELECT ADMIT ENDPOSIT",
       "ABA. ACA. IF A THEN NEXT SENTENCE ELSE GO TO ACA-TEST-0001. ACA-CASE-0001. GO TO ABA. "
       "ACA-TEST-0001. ACA. GO TO ABA. ABA. ABA.",
       ""},
      // A QUIT in the ADMIT part jumps to the start of that same part.
      {"POSIT ADMIT X QUIT ENDPOSIT", "ABA. GO TO ABA. ABA. X GO TO ABA. ABA.", ""},
      // Named POSITs: QUIT with the outer name leaves the outer one, a plain QUIT the inner.
      {":OUTER POSIT :INNER POSIT QUIT :OUTER QUIT ADMIT ENDPOSIT ADMIT ENDPOSIT",
       "ABA. ACA. GO TO ABA. GO TO ACA. GO TO ACA. ACA. ACA. GO TO ABA. ABA. ABA.", ""},
      // Blank and comment items after QUIT are passed on before the jump.
      {"POSIT QUIT *NOTE X ADMIT ENDPOSIT", "ABA. *NOTE GO TO ABA. X. GO TO ABA. ABA. ABA.", ""},
  };
  for (const TranslationCase& c : cases) CheckBody(c);
}

TEST(Backtracking, QuitNotFound) {
  const TranslationCase cases[] = {
      // In a WHILE that lies in no POSIT: nothing is emitted.
      {"WHILE A BEGIN QUIT ENDITER", "ABA. IF A THEN NEXT SENTENCE ELSE GO TO ABA. GO TO ABA. ABA.",
       "0318"},
      // A name that no open POSIT has.
      {":P POSIT QUIT :Q ADMIT ENDPOSIT", "ABA. GO TO ABA. ABA. ABA.", "0318"},
      // A colon item with nothing but the colon names no structure; after QUIT it seeks "-".
      {": POSIT QUIT : ADMIT ENDPOSIT", "ABA. GO TO ABA. ABA. ABA.", "0318"},
      // Directly in the procedure body QUIT is a misplaced word.
      {"QUIT X.", "X.", "0314"},
  };
  for (const TranslationCase& c : cases) CheckBody(c);
}

TEST(Backtracking, Errors) {
  const TranslationCase cases[] = {
      {"POSIT X ENDPOSIT Y.", "ABA. X Y.", "0317 0399"},
      {"POSIT X FI Y.", "ABA. X Y.", "0317 0399"},
      {"POSIT X BEGIN Y.", "ABA. X Y.", "0314 0399"},
      {"POSIT ADMIT X ADMIT Y.", "ABA. GO TO ABA. ABA. X Y.", "0314 0399"},
      // An end word ends the procedure from either part, whatever its class.
      {"POSIT X", "ABA. X", "0311 0399 0305"},
      {"POSIT ADMIT X", "ABA. GO TO ABA. ABA. X", "0311 0399 0305"},
  };
  for (const TranslationCase& c : cases) CheckBody(c);
  CheckBody({"POSIT X EPROC@_ Y.", "ABA. X", "0311 0399 0305"});
}

TEST(Backtracking, EndOfInput) {
  const TranslationCase cases[] = {
      {"POSIT X", "ABA. X $", "0310 0399 0307 0302"},
      // The source ends right after QUIT: the end item is passed on, the quit still made.
      {"POSIT QUIT", "ABA. $ GO TO ABA.", "0310 0399 0307 0302"},
      {"QUIT", "$", "0314 0302"},
  };
  for (const TranslationCase& c : cases) {
    FakePipeline p("PROC A. " + c.script);
    RunDriver(p);
    EXPECT_EQ(p.Dump(), "/ A. AAA-START. " + c.dump + " AAA-EPROC. EXIT. **") << c.script;
    EXPECT_EQ(p.Messages(), c.messages) << c.script;
  }
}

TEST(Backtracking, Roles) {
  FakePipeline p("PROC A. POSIT QUIT ADMIT ENDPOSIT EPROC");
  RunDriver(p);
  EXPECT_EQ(p.Roles(), "ABA:POSIT ABA>ADMIT ABA>END ABA:ADMIT ABA:END");
}

TEST(Backtracking, ColonNamesNeverPassOn) {
  FakePipeline p(":X MOVE 1 TO B. PROC A. :Y SEQUENCE ENDSEQ EPROC :Z");
  RunDriver(p);
  // (The end item keeps whatever text the record held: it is not a word.)
  for (const Item& it : p.Handled()) {
    if (it.type != ItemType::kEnd) {
      EXPECT_NE(it.text.substr(0, 1), ":") << it.text;
    }
  }
  // The last one is still pending when the run ends.
  EXPECT_TRUE(p.state().input.pending_name.view().starts_with(":Z"));
}

}  // namespace
}  // namespace kel
