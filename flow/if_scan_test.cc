#include "flow/if_scan.h"

#include <gtest/gtest.h>

#include "flow/test_sentences.h"

namespace kel {
namespace {

using test_blocks::FullBlock;
using test_blocks::MakeBlock;
using test_blocks::RunResult;
using test_blocks::RunSentences;
using Records = std::vector<std::string>;

// One sentence in paragraph P, followed by a MOVE sentence: the records of the sentence (flag,
// kind, target, thru) and whether the MOVE after it is reachable.
struct IfCase {
  const char* sentence;
  bool reachable;
  Records records;
};

void Check(const IfCase& c) {
  RunResult r = RunSentences({"@PROCEDURE DIVISION", "@P", c.sentence, "MOVE 1 TO B"});
  Records got;
  for (size_t i = 1; i < r.records.size(); ++i) {
    got.push_back(r.records[i].substr(std::string("UNNAMED SECTION|P|").size()));
  }
  Records want = c.records;
  if (!c.reachable) want.insert(want.end(), {"N|||", "N|DEAD CODE||", "N|||"});
  EXPECT_EQ(got, want) << c.sentence;
  bool dead_line = r.console.find("UNREACHABLE CODE FOUND IN PARAGRAPH P") != std::string::npos;
  EXPECT_EQ(dead_line, !c.reachable) << c.sentence;
}

TEST(IfScanTest, ReachabilityOfConditionalSentences) {
  const IfCase cases[] = {
      {"IF A GO TO X ELSE GO TO Y", false, {"C|GOTO|X|", "C|GOTO|Y|"}},
      {"IF A GO TO X", true, {"C|GOTO|X|"}},
      {"IF A STOP RUN ELSE GO TO Y", true, {"C|STOP|STOP RUN|", "C|GOTO|Y|"}},
      {"IF A GO TO X ELSE GOBACK", true, {"C|GOTO|X|", "C|STOP|GOBACK|"}},
      // The ELSE belongs to IF B; IF A has no else part.
      {"IF A IF B GO TO X ELSE GO TO Y", true, {"C|GOTO|X|", "C|GOTO|Y|"}},
      {"IF A IF B GO TO X ELSE GO TO Y ELSE GO TO Z",
       false,
       {"C|GOTO|X|", "C|GOTO|Y|", "C|GOTO|Z|"}},
      {"IF A IF B GO TO X ELSE MOVE 1 TO C ELSE GO TO Z", true, {"C|GOTO|X|", "C|GOTO|Z|"}},
      {"IF A GO TO X ELSE IF B GO TO Y ELSE GO TO Z",
       false,
       {"C|GOTO|X|", "C|GOTO|Y|", "C|GOTO|Z|"}},
      {"IF A GO TO X ELSE IF B GO TO Y", true, {"C|GOTO|X|", "C|GOTO|Y|"}},
      {"IF A MOVE 1 TO B GO TO X ELSE PERFORM Q GO TO Y",
       false,
       {"C|GOTO|X|", "C|PERFORM|Q|", "C|GOTO|Y|"}},
      {"READ F AT END GO TO X", true, {"C|GOTO|X|"}},
      {"READ F AT END GO TO X ELSE GO TO Y", false, {"C|GOTO|X|", "C|GOTO|Y|"}},
      {"SEARCH T WHEN K = 1 GO TO X", true, {"C|GOTO|X|"}},
      {"ADD 1 TO N ON SIZE ERROR GO TO X", true, {"C|GOTO|X|"}},
      // The ON after DEPENDING opens a level with no else part: still reachable, no record.
      {"GO TO P1 P2 DEPENDING ON K", true, {"C|GOTO|P1|", "C|GOTO|P2|"}},
      // A computed GO TO does not mark its part.
      {"IF A GO TO P1 P2 DEPENDING ON K ELSE GO TO Y",
       true,
       {"C|GOTO|P1|", "C|GOTO|P2|", "C|GOTO|Y|"}},
      // A second ELSE that no level accepts ends the scan; the statement after it is scanned at
      // the top level again.
      {"IF A GO TO X ELSE GO TO Y ELSE PERFORM Z",
       false,
       {"C|GOTO|X|", "C|GOTO|Y|", "U|PERFORM|Z|"}},
      // Two conditional statements: each clears the reachability, the last one decides.
      {"IF A GO TO X END-IF IF B GO TO Y ELSE GO TO Z",
       true,
       {"C|GOTO|X|", "C|GOTO|Y|", "C|GOTO|Z|"}},
  };
  for (const IfCase& c : cases) Check(c);
}

// A sentence of `depth` nested IFs with a jump in both parts of each, written without space
// items so that it fits a block: IF IF ... IF GO X ELSE GO Y ELSE GO Y ...
test_blocks::Blocks Nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "IF ";
  s += "GO X";
  for (int i = 0; i < depth; ++i) s += " ELSE GO Y";
  test_blocks::Blocks blocks;
  blocks.push_back(MakeBlock("@PROCEDURE DIVISION"));
  blocks.push_back(MakeBlock("@P"));
  blocks.push_back(MakeBlock(s, "CALLS.TXT", false));
  blocks.push_back(MakeBlock("MOVE 1 TO B"));
  return blocks;
}

TEST(IfScanTest, HundredLevelsAreJudgedExactly) {
  RunResult r = test_blocks::RunBlocks(Nested(100));
  EXPECT_EQ(r.console, "UNREACHABLE CODE FOUND IN PARAGRAPH " + Pad("P", 30) + "\n");
  // ENTRY, 101 GOTOs, then the marker, DEAD CODE and the marker.
  ASSERT_EQ(r.records.size(), 1 + 101 + 3u);
  EXPECT_EQ(r.records[102], "UNNAMED SECTION|P|N|||");
}

TEST(IfScanTest, DeeperNestingIsReportedAndTakenAsReachable) {
  RunResult r = test_blocks::RunBlocks(Nested(101));
  EXPECT_EQ(r.console,
            "WARNING: IF-SCAN DEEPER THAN 100 LEVELS IN PARAGRAPH " + Pad("P", 30) + "\n");
  // Every transfer of the sentence is still recorded, conditional, and nothing is dead.
  ASSERT_EQ(r.records.size(), 1 + 102u);
  for (size_t i = 1; i < r.records.size(); ++i) {
    EXPECT_EQ(r.records[i], i == 1 ? "UNNAMED SECTION|P|C|GOTO|X|" : "UNNAMED SECTION|P|C|GOTO|Y|");
  }
}

TEST(IfScanTest, OverlengthSentenceAbandonsTheScanWithADump) {
  struct Case {
    std::string head, tail;
    char letter;
    Records records;
  };
  const Case cases[] = {
      {"IF 'X' = A PERFORM Q", "PERFORM R", 'A', {"C|PERFORM|Q|", "C|PERFORM|R|", "U|GOTO|Z|"}},
      {"IF A GO TO X ELSE", "GO TO Y", 'C', {"C|GOTO|X|", "C|GOTO|Y|", "U|GOTO|Z|"}},
  };
  for (const Case& c : cases) {
    MemoryConsole console;
    CallsRecordList sink;
    FlowAnalyser analyser(console, sink);
    const std::vector<CallsRecord>& records = sink.records();
    analyser.Sentence(*MakeBlock("@PROCEDURE DIVISION"));
    analyser.Sentence(*MakeBlock("@P"));
    auto block = FullBlock(c.head, c.tail);
    ASSERT_EQ(block->count, 500);
    EXPECT_EQ(analyser.Sentence(*block), 0);
    EXPECT_EQ(analyser.Sentence(*MakeBlock("ELSE GO TO Z")), 0);  // the rest of the sentence
    std::string want = "Warning - overlength statementoutput may be incorrect\n";
    want += std::string(1, c.letter) + "\n \n";
    for (int k = 0; k < block->count; ++k) {
      const BlockItem& item = block->items[k];
      if (item.type == ' ') continue;
      want += Pad(item.text.view(), 30) + " " + item.type + " " + item.cls + "\n";
    }
    want += "WARNING: IF-SCAN ABANDONED\n";
    EXPECT_EQ(console.output(), want) << c.head;
    Records got;
    for (size_t i = 1; i < records.size(); ++i) {
      got.push_back(records[i].Dump().substr(std::string("UNNAMED SECTION|P|").size()));
    }
    // The levels still open cannot be judged: the piece is taken as falling through, so the rest
    // of the sentence in the next block is not reported as dead code.
    EXPECT_EQ(got, c.records) << c.head;
  }
}

}  // namespace
}  // namespace kel
