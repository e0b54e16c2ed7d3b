#include "translator/structures.h"

#include <gtest/gtest.h>

#include <string>

#include "translator/fake_pipeline_test_util.h"

namespace kel {
namespace {

// The not-recognised report for an item in a structure, as it reads in a dump.
std::string Nr(std::string_view text, std::string_view keyword) {
  return "**** ****** " + Pad(text, 30) +
         " NOT RECOGNISED ******   IN THE CURRENT CONTEXT: " + std::string(keyword) + " ****";
}

TEST(Structures, Constructs) {
  const TranslationCase cases[] = {
      // The loop-back is a sentence of its own: an IF left open in the body does not take it.
      {"WHILE A = 1 BEGIN X ENDITER",
       "ABA. IF A = 1 THEN NEXT SENTENCE ELSE GO TO ABA. X. GO TO ABA. ABA.", ""},
      {"UNTIL A = 1 BEGIN X FI", "ABA. IF A = 1 THEN GO TO ABA. X. GO TO ABA. ABA.", ""},
      {"WHILE A = 1 BEGIN IF B MOVE 1 TO C ENDITER",
       "ABA. IF A = 1 THEN NEXT SENTENCE ELSE GO TO ABA. IF B MOVE 1 TO C. GO TO ABA. ABA.", ""},
      {"WHILE A = 1 BEGIN X. ENDITER",
       "ABA. IF A = 1 THEN NEXT SENTENCE ELSE GO TO ABA. X. GO TO ABA. ABA.", ""},
      {"SEQUENCE MOVE 1 TO B. ENDSEQ", "ABA. MOVE 1 TO B. ABA.", ""},
      // An open sentence at the end of a SEQUENCE or SELECT is closed first.
      {"SEQUENCE MOVE 1 TO B ENDSEQ", "ABA. MOVE 1 TO B. ABA.", ""},
      // So is the jump to the end after a case.
      {"SELECT CASE A = 1 BEGIN X CASE A = 2 BEGIN Y OTHERWISE Z ENDSELECT",
       "ABA. IF A = 1 THEN NEXT SENTENCE ELSE GO TO ABA-TEST-0001. ABA-CASE-0001. X. GO TO ABA. "
       "ABA-TEST-0001. IF A = 2 THEN NEXT SENTENCE ELSE GO TO ABA-TEST-0002. ABA-CASE-0002. Y. GO "
       "TO ABA. ABA-TEST-0002. Z. ABA-TEST-0003. ABA.",
       ""},
      {"SELECTCASE A = 1 BEGIN X CASE A = 2 BEGIN Y OTHERWISE Z ENDSELECT",
       "ABA. IF A = 1 THEN NEXT SENTENCE ELSE GO TO ABA-TEST-0001. ABA-CASE-0001. X. GO TO ABA. "
       "ABA-TEST-0001. IF A = 2 THEN NEXT SENTENCE ELSE GO TO ABA-TEST-0002. ABA-CASE-0002. Y. GO "
       "TO ABA. ABA-TEST-0002. Z. ABA-TEST-0003. ABA.",
       ""},
      {"SELECT CASE A = 1 BEGIN X. ENDSELECT",
       "ABA. IF A = 1 THEN NEXT SENTENCE ELSE GO TO ABA-TEST-0001. ABA-CASE-0001. X. "
       "ABA-TEST-0001. ABA.",
       ""},
      {"SELECT UNLESS A = 1 BEGIN X. FI",
       "ABA. IF A = 1 GO TO ABA-TEST-0001. ABA-CASE-0001. X. ABA-TEST-0001. ABA.", ""},
      // A condition may open with a parenthesis; items before the case word are copied.
      {"SELECT *NOTE CASE ( A = 1 ) BEGIN X. ENDSELECT",
       "ABA. *NOTE IF ( A = 1 ) THEN NEXT SENTENCE ELSE GO TO ABA-TEST-0001. ABA-CASE-0001. X. "
       "ABA-TEST-0001. ABA.",
       ""},
      // A case without condition.
      {"SELECT CASE BEGIN X. ENDSELECT", "ABA. X. ABA-TEST-0001. ABA.", ""},
      // A statement left open before a starter is closed first.
      {"MOVE 1 TO B SEQUENCE ENDSEQ", "MOVE 1 TO B. ABA. ABA.", ""},
      // Nesting: ABA, ACA, ADA, then the next outermost ABB.
      {"SEQUENCE SEQUENCE SEQUENCE ENDSEQ ENDSEQ ENDSEQ SEQUENCE ENDSEQ",
       "ABA. ACA. ADA. ADA. ACA. ABA. ABB. ABB.", ""},
      // Statements after a nested structure carry on in the outer body.
      {"WHILE A BEGIN SEQUENCE X. ENDSEQ Y. ENDITER Z.",
       "ABA. IF A THEN NEXT SENTENCE ELSE GO TO ABA. ACA. X. ACA. Y. GO TO ABA. ABA. Z.", ""},
  };
  for (const TranslationCase& c : cases) CheckBody(c);
}

TEST(Structures, Errors) {
  const TranslationCase cases[] = {
      // EPROC in a WHILE body is reported and skipped; the procedure goes on to the next one.
      {"WHILE A BEGIN X EPROC Y.",
       "ABA. IF A THEN NEXT SENTENCE ELSE GO TO ABA. X " + Nr("EPROC", "WHILE") + " Y.",
       "0311 0321"},
      {"UNTIL A BEGIN X EPROC Y.", "ABA. IF A THEN GO TO ABA. X Y.", "0311 0399"},
      // In a SEQUENCE, or an unconditional case, it ends the procedure.
      {"SEQUENCE X", "ABA. X", "0311 0399 0305"},
      {"SELECT OTHERWISE X", "ABA. X", "0311 0399 0305"},
      {"SELECT CASE A BEGIN X EPROC Y.",
       "ABA. IF A THEN NEXT SENTENCE ELSE GO TO ABA-TEST-0001. ABA-CASE-0001. X " +
           Nr("EPROC", "SELECT") + " Y.",
       "0311 0399"},
      // Misplaced structure words.
      {"WHILE A BEGIN X ADMIT Y.",
       "ABA. IF A THEN NEXT SENTENCE ELSE GO TO ABA. X " + Nr("ADMIT", "WHILE") + " Y.",
       "0314 0321"},
      {"UNTIL A BEGIN X ENDSEQ Y.", "ABA. IF A THEN GO TO ABA. X Y.", "0314 0399"},
      {"SEQUENCE X ENDITER Y.", "ABA. X Y.", "0314 0399"},
      {"SELECT CASE A BEGIN X BEGIN Y.",
       "ABA. IF A THEN NEXT SENTENCE ELSE GO TO ABA-TEST-0001. ABA-CASE-0001. X Y.", "0314 0399"},
      // A case after an unconditional case: 0316 only when that case had no condition.
      {"SELECT CASE BEGIN X CASE Y.", "ABA. X " + Nr("CASE", "SELECT") + " Y.", "0314 0399 0316"},
      {"SELECT OTHERWISE X CASE Y.", "ABA. X " + Nr("CASE", "SELECT") + " Y.", "0314 0399"},
      // No case word where one is expected.
      {"SELECT X ENDSELECT Y.", "ABA. X " + Nr("ENDSELECT", "SELECT") + " Y.", "0315 0399"},
      // A structure word in a condition is reported and dropped; the condition goes on.
      {"WHILE A ENDSEQ = 1 BEGIN ENDITER",
       "ABA. IF A *******  INVALID ITEM ENDSEQ IGNORED = 1 THEN NEXT SENTENCE ELSE GO TO ABA. GO "
       "TO ABA. ABA.",
       "0312"},
      // EPROC in a condition abandons the structure, which leaves the EPROC to the procedure.
      {"WHILE A", "ABA. IF A", "0311 0399 0305"},
      {"SELECT CASE A", "ABA. IF A", "0311 0399 0305"},
      {"SELECT", "ABA.", "0311 0399 0305"},
      // Each enclosing structure meets the same end word in turn.
      {"SEQUENCE SEQUENCE X", "ABA. ACA. X", "0311 0399 0305 0311 0399 0305"},
      {"WHILE A BEGIN SEQUENCE X EPROC Y.",
       "ABA. IF A THEN NEXT SENTENCE ELSE GO TO ABA. ACA. X " + Nr("EPROC", "WHILE") + " Y.",
       "0311 0399 0305 0311 0321"},
  };
  for (const TranslationCase& c : cases) CheckBody(c);
}

TEST(Structures, EndOfInput) {
  const TranslationCase cases[] = {
      // In a body: each enclosing structure meets the end in turn, then the procedure.
      {"SEQUENCE WHILE A BEGIN X", "ABA. ACA. IF A THEN NEXT SENTENCE ELSE GO TO ACA. X $",
       "0310 0399 0307 0310 0399 0307 0302"},
      {"WHILE A", "ABA. IF A $", "0313 0399 0307 0302"},
      {"UNTIL", "ABA. IF $", "0313 0399 0307 0302"},
      {"SELECT", "ABA. $", "0310 0399 0307 0302"},
      {"SELECT CASE", "ABA. $", "0310 0399 0307 0302"},
      {"SELECT CASE A", "ABA. IF A $", "0310 0399 0307 0302"},
  };
  for (const TranslationCase& c : cases) {
    // No end word: the source ends inside the structure.
    FakePipeline p("PROC A. " + c.script);
    RunDriver(p);
    std::string dump = p.Dump();
    EXPECT_EQ(dump, std::string("/ A. AAA-START. ") + c.dump + " AAA-EPROC. EXIT. **")
        << "body: " << c.script;
    EXPECT_EQ(p.Messages(), c.messages) << "body: " << c.script;
  }
}

TEST(Structures, LabelsAcrossProcedures) {
  FakePipeline p("PROC A. SEQUENCE ENDSEQ EPROC PROC B. SEQUENCE SEQUENCE ENDSEQ ENDSEQ EPROC");
  RunDriver(p);
  EXPECT_EQ(p.Dump(),
            "/ A. AAA-START. ABA. ABA. AAA-EPROC. EXIT. ** * / B. BAA-START. BBA. BCA. BCA. BBA. "
            "BAA-EPROC. EXIT. ** * $");
}

TEST(Structures, Markers) {
  // SEQUENCE end: full stop and its marker for the open sentence, the label name and its marker.
  FakePipeline p("PROC A. SEQUENCE X ENDSEQ EPROC");
  RunDriver(p);
  std::string types = p.Types();
  EXPECT_NE(types.find("W_.XP._X"), std::string::npos) << types;
}

TEST(Structures, LabelRoles) {
  const TranslationCase cases[] = {
      {"WHILE A BEGIN ENDITER", "ABA:WHILE ABA>END ABA>WHILE ABA:END", ""},
      {"UNTIL A BEGIN ENDITER", "ABA:UNTIL ABA>END ABA>UNTIL ABA:END", ""},
      {"SEQUENCE ENDSEQ", "ABA:SEQUENCE ABA:END", ""},
      {"SELECT CASE A BEGIN CASE B BEGIN ENDSELECT", "ABA:SELECT ABA>END ABA:END", ""},
  };
  for (const TranslationCase& c : cases) {
    FakePipeline p("PROC A. " + c.script + " EPROC");
    RunDriver(p);
    EXPECT_EQ(p.Roles(), c.dump) << "body: " << c.script;
    // The role is not part of any item.
    for (const Item& it : p.Handled()) EXPECT_EQ(it.Text30().find("END"), std::string::npos);
  }
}

TEST(Structures, ManyStructuresAtOneLevel) {
  // Past the 36th structure at a level the sequence part grows to two letters, so every label
  // of the procedure stays different.
  std::string body;
  for (int i = 0; i < 38; ++i) body += "SEQUENCE ENDSEQ ";
  FakePipeline p("PROC A. " + body + "EPROC");
  RunDriver(p);
  std::string dump = p.Dump();
  EXPECT_NE(dump.find("AB8. AB8. AB9. AB9. ABBA. ABBA. ABBB. ABBB. AAA-EPROC."), std::string::npos)
      << dump;
  EXPECT_EQ(p.Messages(), "");
}

TEST(Structures, NestingPastTheStack) {
  // Levels 2 to 36 hold 35 nested structures; the 36th nested one is reported and skipped up to
  // its own end word, its statements copied, and the structures around it close as usual.
  std::string open, close;
  for (int i = 0; i < 35; ++i) {
    open += "SEQUENCE ";
    close += "ENDSEQ ";
  }
  FakePipeline p("PROC A. " + open + "WHILE X BEGIN SEQUENCE ENDSEQ MOVE 1 TO B. ENDITER " + close +
                 "EPROC");
  RunDriver(p);
  std::string dump = p.Dump();
  EXPECT_EQ(p.Messages(), "0121 0399");
  EXPECT_NE(dump.find("A9A. X MOVE 1 TO B. A9A. A8A."), std::string::npos) << dump;
  EXPECT_NE(dump.find("ABA. AAA-EPROC. EXIT."), std::string::npos) << dump;
  EXPECT_EQ(p.state().structure.nesting_level, 1);
}

TEST(Structures, DeepNestDoesNotRecurse) {
  // A hundred thousand nested starters: translated on the explicit stack and the skip counter.
  std::string script = "PROC A. ";
  for (int i = 0; i < 100000; ++i) script += "SEQUENCE ";
  for (int i = 0; i < 100000; ++i) script += "ENDSEQ ";
  script += "EPROC";
  FakePipeline p(script);
  RunDriver(p);
  EXPECT_EQ(p.Messages(), "0121 0399");
  EXPECT_EQ(p.state().structure.nesting_level, 1);
  EXPECT_NE(p.Dump().find("ABA. AAA-EPROC. EXIT. ** * $"), std::string::npos);
}

}  // namespace
}  // namespace kel

namespace kel {
namespace {

TEST(Structures, AnyWordOrderEnds) {
  // Structure words in any order, any nesting and any class: every run reaches the end of the
  // source (no hang, no read outside a table) with the nesting back at the body.
  const char* words[] = {"WHILE",     "UNTIL",    "SEQUENCE",  "SELECT",    "SELECTCASE", "POSIT",
                         "BEGIN",     "CASE",     "UNLESS",    "OTHERWISE", "ENDITER",    "ENDSEQ",
                         "ENDSELECT", "ENDPOSIT", "FI",        "QUIT",      "ADMIT",      "SREAD",
                         "RCALL",     "RETURN",   "EPROC",     "RESET",     "PROC",       "IPROC",
                         "RPROC",     "PSVNAME",  "PSVTHREAD", "PROCBEGIN", "X",          "(",
                         ".",         ":N",       "*C",        "EPROC@_",   "BEGIN@_",    "A"};
  unsigned seed = 12345;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int run = 0; run < 3000; ++run) {
    std::string script = "PROC A ";
    int length = static_cast<int>(next(60));
    for (int i = 0; i < length; ++i) {
      script += words[next(sizeof(words) / sizeof(words[0]))];
      script += ' ';
    }
    FakePipeline p(script);
    RunDriver(p);
    EXPECT_TRUE(p.state().input.end_of_input) << script;
    EXPECT_EQ(p.state().structure.nesting_level, 1) << script;
  }
}

}  // namespace
}  // namespace kel
