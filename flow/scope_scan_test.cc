#include "flow/scope_scan.h"

#include <gtest/gtest.h>

#include "flow/flow_options.h"
#include "flow/test_sentences.h"

namespace kel {
namespace {

using test_blocks::AddItems;
using test_blocks::Blocks;
using test_blocks::MakeBlock;
using test_blocks::RunBlocks;
using test_blocks::RunResult;
using test_blocks::RunSentences;
using Records = std::vector<std::string>;

// One sentence in paragraph P, then a MOVE sentence, then paragraph Q, read with COBOL-85 scope:
// the records of the sentence (flag, kind, target, thru), whether the MOVE after it is reachable,
// and the flag of Q's ENTRY (blank after an unconditional GO TO or STOP).
struct ScopeCase {
  const char* sentence;
  bool reachable;
  Records records;
  char entry_flag = 'Y';
};

void Check(const ScopeCase& c) {
  RunResult r = RunSentences({"@PROCEDURE DIVISION", "@P", c.sentence, "MOVE 1 TO B", "@Q"},
                             FlowOptions::RealWorld());
  Records got;
  for (size_t i = 1; i + 1 < r.records.size(); ++i) {
    got.push_back(r.records[i].substr(std::string("UNNAMED SECTION|P|").size()));
  }
  Records want = c.records;
  if (!c.reachable) want.insert(want.end(), {"N|||", "N|DEAD CODE||", "N|||"});
  EXPECT_EQ(got, want) << c.sentence;
  const char flag = c.reachable ? c.entry_flag : 'N';
  EXPECT_EQ(r.records.back(),
            std::string("UNNAMED SECTION|Q|") + (flag == ' ' ? '_' : flag) + "|ENTRY||")
      << c.sentence;
  bool dead_line = r.console.find("UNREACHABLE CODE FOUND IN PARAGRAPH P") != std::string::npos;
  EXPECT_EQ(dead_line, !c.reachable) << c.sentence;
  EXPECT_EQ(r.console.find("INLINE PERFORM"), std::string::npos) << c.sentence;
}

TEST(ScopeScanTest, EndIfClosesItsIf) {
  const ScopeCase cases[] = {
      {"IF A PERFORM X END-IF PERFORM Y", true, {"C|PERFORM|X|", "U|PERFORM|Y|"}},
      // The GO TO after END-IF is unconditional: nothing falls into Q.
      {"IF A PERFORM X END-IF GO TO Z", true, {"C|PERFORM|X|", "U|GOTO|Z|"}, ' '},
      {"IF A GO TO X ELSE GO TO Y END-IF", false, {"C|GOTO|X|", "C|GOTO|Y|"}},
      {"IF A GO TO X ELSE GO TO Y END-IF MOVE 1 TO C", false, {"C|GOTO|X|", "C|GOTO|Y|"}},
      {"IF A GO TO X END-IF", true, {"C|GOTO|X|"}},
      // An inner IF closed by END-IF; the ELSE after it is the outer IF's.
      {"IF A IF B GO TO X END-IF ELSE GO TO Y END-IF PERFORM Z",
       true,
       {"C|GOTO|X|", "C|GOTO|Y|", "U|PERFORM|Z|"}},
      {"IF A IF B GO TO X ELSE GO TO Y END-IF ELSE GO TO Z END-IF",
       false,
       {"C|GOTO|X|", "C|GOTO|Y|", "C|GOTO|Z|"}},
      // An IF left open by its inner one ends with the full stop.
      {"IF A IF B GO TO X END-IF PERFORM Y", true, {"C|GOTO|X|", "C|PERFORM|Y|"}},
      // A stray END-IF is passed over.
      {"END-IF PERFORM Y", true, {"U|PERFORM|Y|"}},
  };
  for (const ScopeCase& c : cases) Check(c);
}

TEST(ScopeScanTest, SortAndMergePerformTheirProcedures) {
  const ScopeCase cases[] = {
      {"SORT F ON ASCENDING KEY K INPUT PROCEDURE IS X THRU Y OUTPUT PROCEDURE Z",
       true,
       {"U|PERFORM|X|Y", "U|PERFORM|Z|"}},
      {"MERGE F ON DESCENDING KEY K COLLATING SEQUENCE IS S USING G H "
       "OUTPUT PROCEDURE IS Z THROUGH W PERFORM Y",
       true,
       {"U|PERFORM|Z|W", "U|PERFORM|Y|"}},
      // Files alone name no procedure; the next verb ends the statement.
      {"SORT F ON KEY K USING G GIVING H PERFORM Y", true, {"U|PERFORM|Y|"}},
      // Inside a scope the procedures are performed on a condition; END-IF still closes it.
      {"IF A SORT F ON KEY K USING G OUTPUT PROCEDURE Z END-IF PERFORM Y",
       true,
       {"C|PERFORM|Z|", "U|PERFORM|Y|"}},
  };
  for (const ScopeCase& c : cases) Check(c);
}

TEST(ScopeScanTest, EvaluateIsASelection) {
  const ScopeCase cases[] = {
      {"EVALUATE K WHEN 1 GO TO X WHEN OTHER GO TO Y END-EVALUATE",
       false,
       {"C|GOTO|X|", "C|GOTO|Y|"}},
      // Without WHEN OTHER no branch may be taken.
      {"EVALUATE K WHEN 1 GO TO X WHEN 2 GO TO Y END-EVALUATE", true, {"C|GOTO|X|", "C|GOTO|Y|"}},
      {"EVALUATE K WHEN 1 GO TO X WHEN OTHER MOVE 1 TO C END-EVALUATE", true, {"C|GOTO|X|"}},
      {"EVALUATE TRUE WHEN A PERFORM X WHEN OTHER PERFORM Y END-EVALUATE PERFORM Z",
       true,
       {"C|PERFORM|X|", "C|PERFORM|Y|", "U|PERFORM|Z|"}},
      // An IF without END-IF in a branch ends at the next WHEN.
      {"EVALUATE K WHEN 1 IF A GO TO X ELSE GO TO Y WHEN OTHER GO TO Z",
       false,
       {"C|GOTO|X|", "C|GOTO|Y|", "C|GOTO|Z|"}},
      {"EVALUATE K WHEN 1 EVALUATE J WHEN 2 GO TO X END-EVALUATE WHEN OTHER GO TO Y "
       "END-EVALUATE",
       true,
       {"C|GOTO|X|", "C|GOTO|Y|"}},
  };
  for (const ScopeCase& c : cases) Check(c);
}

TEST(ScopeScanTest, ConditionalPhrasesEndAtTheirClosingWord) {
  const ScopeCase cases[] = {
      {"READ F AT END GO TO X END-READ PERFORM Y", true, {"C|GOTO|X|", "U|PERFORM|Y|"}},
      {"READ F AT END PERFORM X NOT AT END PERFORM Y END-READ GO TO Z",
       true,
       {"C|PERFORM|X|", "C|PERFORM|Y|", "U|GOTO|Z|"},
       ' '},
      // The GO TO under INVALID KEY is not taken every time.
      {"READ F INVALID KEY GO TO X END-READ", true, {"C|GOTO|X|"}},
      {"WRITE R INVALID KEY PERFORM X NOT INVALID KEY PERFORM Y",
       true,
       {"C|PERFORM|X|", "C|PERFORM|Y|"}},
      {"ADD 1 TO N ON SIZE ERROR PERFORM X NOT ON SIZE ERROR PERFORM Y END-ADD PERFORM Z",
       true,
       {"C|PERFORM|X|", "C|PERFORM|Y|", "U|PERFORM|Z|"}},
      {"COMPUTE N = 1 SIZE ERROR PERFORM X END-COMPUTE PERFORM Z",
       true,
       {"C|PERFORM|X|", "U|PERFORM|Z|"}},
      {"CALL 'S' ON EXCEPTION PERFORM X NOT ON EXCEPTION PERFORM Y END-CALL PERFORM Z",
       true,
       {"C|PERFORM|X|", "C|PERFORM|Y|", "U|PERFORM|Z|"}},
      {"STRING A INTO B ON OVERFLOW PERFORM X END-STRING PERFORM Z",
       true,
       {"C|PERFORM|X|", "U|PERFORM|Z|"}},
      {"WRITE R AT END-OF-PAGE PERFORM X END-WRITE PERFORM Z",
       true,
       {"C|PERFORM|X|", "U|PERFORM|Z|"}},
      // The ELSE or END-IF of the IF around it ends a phrase.
      {"IF A READ F AT END PERFORM X ELSE PERFORM Y END-IF PERFORM Z",
       true,
       {"C|PERFORM|X|", "C|PERFORM|Y|", "U|PERFORM|Z|"}},
      {"IF A READ F AT END PERFORM X END-IF PERFORM Z", true, {"C|PERFORM|X|", "U|PERFORM|Z|"}},
      // A nested READ's END-READ ends only its own statement.
      {"READ F AT END READ G END-READ PERFORM X END-READ PERFORM Z",
       true,
       {"C|PERFORM|X|", "U|PERFORM|Z|"}},
      // SEARCH: AT END and each WHEN, up to END-SEARCH.
      {"SEARCH T AT END GO TO X WHEN K = 1 PERFORM Y WHEN K = 2 GO TO Z END-SEARCH PERFORM W",
       true,
       {"C|GOTO|X|", "C|PERFORM|Y|", "C|GOTO|Z|", "U|PERFORM|W|"}},
      // AT and ON that start no phrase are plain words.
      {"DISPLAY A AT 0101 PERFORM X", true, {"U|PERFORM|X|"}},
      {"GO TO X Y DEPENDING ON K PERFORM Z", true, {"C|GOTO|X|", "C|GOTO|Y|", "U|PERFORM|Z|"}},
  };
  for (const ScopeCase& c : cases) Check(c);
}

TEST(ScopeScanTest, InlinePerformBodyIsConditional) {
  const ScopeCase cases[] = {
      {"PERFORM UNTIL E PERFORM X GO TO Y END-PERFORM PERFORM Z",
       true,
       {"C|PERFORM|X|", "C|GOTO|Y|", "U|PERFORM|Z|"}},
      {"PERFORM VARYING I FROM 1 BY 1 UNTIL I > 9 IF A GO TO X ELSE GO TO Y END-IF "
       "END-PERFORM",
       true,
       {"C|GOTO|X|", "C|GOTO|Y|"}},
      {"PERFORM 3 TIMES PERFORM X END-PERFORM", true, {"C|PERFORM|X|"}},
      {"PERFORM N TIMES PERFORM X END-PERFORM", true, {"C|PERFORM|X|"}},
      {"PERFORM DISPLAY A END-PERFORM PERFORM X", true, {"U|PERFORM|X|"}},
      {"PERFORM FOREVER PERFORM X END-PERFORM", true, {"C|PERFORM|X|"}},
      // Out of line, with an UNTIL or TIMES of its own: a record, no body.
      {"PERFORM X UNTIL E PERFORM Y", true, {"U|PERFORM|X|", "U|PERFORM|Y|"}},
      {"PERFORM X 3 TIMES", true, {"U|PERFORM|X|"}},
  };
  for (const ScopeCase& c : cases) Check(c);
}

TEST(ScopeScanTest, ThroughExitAndExec) {
  const ScopeCase cases[] = {
      {"PERFORM A THROUGH B", true, {"U|PERFORM|A|B"}},
      {"PERFORM A THRU B", true, {"U|PERFORM|A|B"}},
      {"EXIT PERFORM CYCLE", true, {}},
      {"EXIT PERFORM", true, {}},
      {"EXIT PARAGRAPH", true, {}},
      {"EXIT SECTION", true, {}},
      {"IF A EXIT PROGRAM END-IF", true, {"C|STOP|EXIT PROGRAM|"}},
      {"EXIT PROGRAM", true, {"U|STOP|EXIT PROGRAM|"}, ' '},
      // Words of another language: no statements, up to END-EXEC.
      {"EXEC SQL PERFORM X GO TO Y END-EXEC PERFORM Z", true, {"U|PERFORM|Z|"}},
      {"EXEC CICS RETURN TRANSID ( T ) END-EXEC", true, {"U|STOP|EXEC CICS RETURN|"}, ' '},
      {"IF A EXEC CICS XCTL PROGRAM ( P ) END-EXEC END-IF", true, {"C|STOP|EXEC CICS XCTL|"}},
      {"EXEC CICS SEND MAP ( M ) END-EXEC GOBACK", true, {"U|STOP|GOBACK|"}, ' '},
  };
  for (const ScopeCase& c : cases) Check(c);
}

// The plain scan's results, for the sentences whose reading the scope changes.
TEST(ScopeScanTest, WithoutTheOptionTheSentencesReadAsBefore) {
  RunResult r = RunSentences({"@PROCEDURE DIVISION", "@P",
                              "IF A PERFORM X END-IF GO TO Z PERFORM A THROUGH B",
                              "PERFORM UNTIL E PERFORM X END-PERFORM", "EXIT PERFORM CYCLE"});
  EXPECT_EQ(r.records, (Records{
                           "UNNAMED SECTION|P|_|ENTRY||",
                           "UNNAMED SECTION|P|C|PERFORM|X|",
                           "UNNAMED SECTION|P|C|GOTO|Z|",
                           "UNNAMED SECTION|P|C|PERFORM|A|",
                           "UNNAMED SECTION|P|U|PERFORM|X|",
                           "UNNAMED SECTION|P|U|PERFORM|CYCLE|",
                       }));
  EXPECT_NE(r.console.find("COBOL-85 INLINE PERFORM IGNORED UNTIL"), std::string::npos);
}

// Only the record right after an unconditional GO TO or STOP gets the blank flag; the transfers
// after it in a conditional statement keep their "C".
TEST(ScopeScanTest, BlankFlagOnlyRightAfterAnUnconditionalTransfer) {
  RunResult r =
      RunSentences({"@PROCEDURE DIVISION", "@P", "GO TO Z", "IF A GO TO X GO TO Y END-IF", "@Q"},
                   FlowOptions::RealWorld());
  EXPECT_EQ(r.records, (Records{
                           "UNNAMED SECTION|P|_|ENTRY||",
                           "UNNAMED SECTION|P|U|GOTO|Z|",
                           "UNNAMED SECTION|P|_|GOTO|X|",
                           "UNNAMED SECTION|P|C|GOTO|Y|",
                           "UNNAMED SECTION|Q|Y|ENTRY||",
                       }));
}

// The main line before the first paragraph of an unsectioned program is analysed from its first
// sentence on, under blank names.
TEST(ScopeScanTest, CodeBeforeTheFirstParagraphIsAnalysedFromItsFirstSentence) {
  RunResult r = RunSentences({"@PROCEDURE DIVISION", "PERFORM INIT-PARA", "PERFORM MAIN-PARA",
                              "STOP RUN", "@INIT-PARA", "@MAIN-PARA"},
                             FlowOptions::RealWorld());
  EXPECT_EQ(r.records, (Records{
                           "||U|PERFORM|INIT-PARA|",
                           "||U|PERFORM|MAIN-PARA|",
                           "||U|STOP|STOP RUN|",
                           "|INIT-PARA|_|ENTRY||",
                           "|MAIN-PARA|_|ENTRY||",
                       }));
}

// A dead sentence stays dead whatever it holds; the next paragraph ends the run.
TEST(ScopeScanTest, SentenceAfterAnAlwaysJumpingOneIsDeadWhateverItHolds) {
  RunResult r = RunSentences({"@PROCEDURE DIVISION", "@P", "IF A GO TO X ELSE GO TO Y END-IF",
                              "IF B PERFORM Z END-IF", "@Q"},
                             FlowOptions::RealWorld());
  EXPECT_EQ(r.records, (Records{
                           "UNNAMED SECTION|P|_|ENTRY||",
                           "UNNAMED SECTION|P|C|GOTO|X|",
                           "UNNAMED SECTION|P|C|GOTO|Y|",
                           "UNNAMED SECTION|P|N|||",
                           "UNNAMED SECTION|P|N|DEAD CODE||",
                           "UNNAMED SECTION|P|C|PERFORM|Z|",
                           "UNNAMED SECTION|P|N|||",
                           "UNNAMED SECTION|Q|N|ENTRY||",
                       }));
}

TEST(ScopeScanTest, NestingDeeperThanTheStackKeepsTransfersAndReachability) {
  std::string sentence;
  for (int i = 0; i < ScopeScan::kMaxDepth + 5; ++i) sentence += "IF A ";
  sentence += "GO TO X ELSE GO TO Y";
  RunResult r = RunSentences({"@PROCEDURE DIVISION", "@P", sentence, "MOVE 1 TO B"},
                             FlowOptions::RealWorld());
  EXPECT_EQ(r.records, (Records{
                           "UNNAMED SECTION|P|_|ENTRY||",
                           "UNNAMED SECTION|P|C|GOTO|X|",
                           "UNNAMED SECTION|P|C|GOTO|Y|",
                       }));
  EXPECT_NE(r.console.find("WARNING: IF-SCAN DEEPER THAN 100 LEVELS IN PARAGRAPH P"),
            std::string::npos);
}

// A sentence of many more items than the 500 of a plain block, analysed as one.
TEST(ScopeScanTest, LongSentenceIsAnalysedWhole) {
  Blocks blocks;
  blocks.push_back(MakeBlock("@PROCEDURE DIVISION"));
  blocks.push_back(MakeBlock("@P"));
  auto block = MakeBlock("IF A");
  block->capacity = FlowOptions::kLongSentenceItems;
  block->items.resize(3000);
  while (block->count < 2900) AddItems(block.get(), "MOVE 1 TO C");
  AddItems(block.get(), "GO TO X ELSE GO TO Y END-IF");
  blocks.push_back(std::move(block));
  blocks.push_back(MakeBlock("MOVE 1 TO B"));
  RunResult r = RunBlocks(blocks, FlowOptions::RealWorld());
  EXPECT_EQ(r.records, (Records{
                           "UNNAMED SECTION|P|_|ENTRY||",
                           "UNNAMED SECTION|P|C|GOTO|X|",
                           "UNNAMED SECTION|P|C|GOTO|Y|",
                           "UNNAMED SECTION|P|N|||",
                           "UNNAMED SECTION|P|N|DEAD CODE||",
                           "UNNAMED SECTION|P|N|||",
                       }));
  EXPECT_EQ(r.console, "UNREACHABLE CODE FOUND IN PARAGRAPH " + Pad("P", 30) + "\n");
}

}  // namespace
}  // namespace kel
