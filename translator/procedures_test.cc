#include "translator/procedures.h"

#include <gtest/gtest.h>

#include <string>

#include "translator/fake_pipeline_test_util.h"

namespace kel {
namespace {

struct Case {
  const char* script;
  const char* dump;
  const char* messages;
};

void Check(const Case& c) {
  FakePipeline p(c.script);
  RunDriver(p);
  EXPECT_EQ(p.Dump(), c.dump) << "script: " << c.script;
  EXPECT_EQ(p.Messages(), c.messages) << "script: " << c.script;
}

TEST(Procedures, HeadersAndBodies) {
  const Case cases[] = {
      // A structure command right after the name gets the section header made for it.
      {"PROC COPY-FILE WHILE A = 1 BEGIN ENDITER EPROC",
       "/ COPY-FILE SECTION. AAA-START. ABA. IF A = 1 THEN NEXT SENTENCE ELSE GO TO ABA. GO TO "
       "ABA. ABA. AAA-EPROC. EXIT. ** * $",
       ""},
      // A header the programmer ends with a full stop is copied as written.
      {"PROC A. MOVE 1 TO B. EPROC", "/ A. AAA-START. MOVE 1 TO B. AAA-EPROC. EXIT. ** * $", ""},
      {"PROC A SECTION. MOVE 1 TO B. EPROC",
       "/ A SECTION. AAA-START. MOVE 1 TO B. AAA-EPROC. EXIT. ** * $", ""},
      // The header word may be written in area A; the name too.
      {"^PROC ^A. EPROC", "/ A. AAA-START. AAA-EPROC. EXIT. ** * $", ""},
      // RESET closes a PROC exactly like EPROC.
      {"PROC A. MOVE 1 TO B. RESET", "/ A. AAA-START. MOVE 1 TO B. AAA-EPROC. EXIT. ** * $", ""},
      // PROCBEGIN in the body is dropped silently; another structure word is reported.
      {"PROC A. PROCBEGIN MOVE 1 TO B. EPROC",
       "/ A. AAA-START. MOVE 1 TO B. AAA-EPROC. EXIT. ** * $", ""},
      {"PROC A. BEGIN MOVE 1 TO B. QUIT EPROC",
       "/ A. AAA-START. MOVE 1 TO B. AAA-EPROC. EXIT. ** * $", "0314 0314"},
      // Comment and blank items before the name are copied; an item that is no word is reported.
      {"PROC *NOTE ( A. EPROC",
       "/ *NOTE *******  INVALID ITEM ( IGNORED A. AAA-START. AAA-EPROC. EXIT. ** * $", "0306"},
      // An end word of any class ends the body.
      {"PROC A. EPROC@_", "/ A. AAA-START. AAA-EPROC. EXIT. ** * $", ""},
      // Items around procedures pass through the driver.
      {"MOVE 1 TO X. PROC A. EPROC PROC B. EPROC STOP RUN.",
       "MOVE 1 TO X. / A. AAA-START. AAA-EPROC. EXIT. ** * / B. BAA-START. BAA-EPROC. EXIT. ** * "
       "STOP RUN. $",
       ""},
  };
  for (const Case& c : cases) Check(c);
}

TEST(Procedures, EndOfInput) {
  const Case cases[] = {
      // Right after the header word: the end item still reaches the collector, no exit code.
      {"PROC", "/ $", "0302"},
      {"PROC *NOTE", "/ *NOTE $", "0302"},
      // In the header line and among the header items.
      {"PROC A MOVE", "/ A MOVE $", "0302"},
      {"IPROC A.", "/ A. AAA-START. $", "0302"},
      // While a PSVNAME name is awaited: the end-of-file report follows the message.
      {"IPROC A. PSVNAME", "/ A. AAA-START. $ ** **     ERROR   UNEXPECTED END OF FILE **", "0302"},
      // In the body the procedure is closed, with one comment line after it.
      {"PROC A. MOVE 1 TO B", "/ A. AAA-START. MOVE 1 TO B $ AAA-EPROC. EXIT. **", "0302"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(Procedures, ProcedureLetters) {
  // Procedure n has the nth letter of the table; past the 36th the prefix is wider so the
  // names stay apart from every earlier procedure's.
  std::string script;
  for (int i = 0; i < 38; ++i) script += "PROC N. EPROC ";
  FakePipeline p(script);
  RunDriver(p);
  std::string starts;
  for (const Item& it : p.Handled()) {
    std::string_view t = it.Text30();
    if (it.type == ItemType::kAreaAName && t.ends_with("-START")) starts += std::string(t) + " ";
  }
  EXPECT_EQ(starts,
            "AAA-START BAA-START CAA-START DAA-START EAA-START FAA-START GAA-START HAA-START "
            "IAA-START JAA-START KAA-START LAA-START MAA-START NAA-START OAA-START PAA-START "
            "QAA-START RAA-START SAA-START TAA-START UAA-START VAA-START WAA-START XAA-START "
            "YAA-START ZAA-START 0AA-START 1AA-START 2AA-START 3AA-START 4AA-START 5AA-START "
            "6AA-START 7AA-START 8AA-START 9AA-START P-00037AA-START P-00038AA-START ");
  EXPECT_EQ(p.Messages(), "0120 0120");
}

TEST(Procedures, ProcedureNameItem) {
  FakePipeline p("PROC COPY-FILE WHILE");
  p.NextItem();
  TranslateProcedure(p);
  std::vector<Item> items = p.Handled();
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(Letter(items[0].type), '*');
  EXPECT_EQ(items[0].indent, 7);
  EXPECT_EQ(items[0].length, 66);
  EXPECT_EQ(Letter(items[1].type), ' ');  // the word break after the header word
  EXPECT_EQ(items[2].Text30(), "COPY-FILE");
  EXPECT_EQ(Letter(items[2].type), 'P');
  EXPECT_EQ(items[2].indent, 8);
  EXPECT_EQ(items[2].length, 9);
  // The section header made for it, then the start paragraph as name, full stop, separator.
  EXPECT_EQ(p.Types().substr(0, 9), "*_P_W.P._");
}

TEST(Procedures, HeaderItems) {
  const Case cases[] = {
      // Statements before the first structure command come before the entry code.
      {"IPROC A. PSVNAME STATE MOVE 1 TO B PROCBEGIN EPROC",
       "/ A. AAA-START. MOVE 1 TO B GO TO AAA-JUMP-TABLE. AAA-0001. MOVE 0002 TO STATE. GO TO "
       "AAA-EPROC AAA-JUMP-TABLE. IF STATE < 1 OR > 0002 THEN MOVE 1 TO STATE. GO TO AAA-0001, "
       "AAA-0002, DEPENDING ON STATE. AAA-0002. AAA-EPROC. EXIT. ** * $",
       ""},
      // A name is cut to 20 characters; a structure word where the name should be leaves the
      // default and ends the header.
      {"IPROC A. PSVNAME ABCDEFGHIJKLMNOPQRSTUVWXYZ PSVTHREAD WHILE B BEGIN ENDITER EPROC",
       "/ A. AAA-START. GO TO AAA-JUMP-TABLE. AAA-0001. ABA. IF B THEN NEXT SENTENCE ELSE GO TO "
       "ABA. GO TO ABA. ABA. MOVE 0002 TO ABCDEFGHIJKLMNOPQRST. GO TO AAA-EPROC AAA-JUMP-TABLE. "
       "IF ABCDEFGHIJKLMNOPQRST < 1 OR > 0002 THEN MOVE 1 TO ABCDEFGHIJKLMNOPQRST. GO TO "
       "AAA-0001, AAA-0002, DEPENDING ON ABCDEFGHIJKLMNOPQRST. AAA-0002. AAA-EPROC. EXIT. ** * $",
       ""},
      // An end word among the header items: no entry code, the exit code still comes.
      {"IPROC A. PSVNAME S EPROC",
       "/ A. AAA-START. MOVE 0001 TO S. GO TO AAA-EPROC AAA-JUMP-TABLE. IF S < 1 OR > 0001 THEN "
       "MOVE 1 TO S. GO TO AAA-0001, DEPENDING ON S. AAA-0001. AAA-EPROC. EXIT. ** * $",
       "0305"},
      // Header items may be of any class.
      {"IPROC A. PSVNAME@_ S PROCBEGIN@_ SREAD EPROC",
       "/ A. AAA-START. GO TO AAA-JUMP-TABLE. AAA-0001. MOVE 0002 TO S. GO TO AAA-EPROC. AAA-0002. "
       "MOVE 0003 TO S. GO TO AAA-EPROC AAA-JUMP-TABLE. IF S < 1 OR > 0003 THEN MOVE 1 TO S. GO "
       "TO AAA-0001, AAA-0002, AAA-0003, DEPENDING ON S. AAA-0003. AAA-EPROC. EXIT. ** * $",
       ""},
      // In the body PSVNAME is a misplaced word.
      {"IPROC A. PSVNAME S PROCBEGIN PSVNAME EPROC",
       "/ A. AAA-START. GO TO AAA-JUMP-TABLE. AAA-0001. MOVE 0002 TO S. GO TO AAA-EPROC "
       "AAA-JUMP-TABLE. IF S < 1 OR > 0002 THEN MOVE 1 TO S. GO TO AAA-0001, AAA-0002, "
       "DEPENDING ON S. AAA-0002. AAA-EPROC. EXIT. ** * $",
       "0314"},
  };
  for (const Case& c : cases) Check(c);
}

}  // namespace
}  // namespace kel
