/*
 * Feeds the flow analyser one sentence block at a time and compares the call records, console text
 * and return codes with expected ones. The first tests keep the records in memory, through
 * RunSentences or a CallsRecordList; the later ones write them through a CallsFileWriter and read
 * the file back. A dumped record is section, paragraph, flag, kind, target and THRU end, divided
 * by bars, with an underscore for a blank flag. In the sentences a leading "@" marks a header in
 * area A, and a lone "$" the end of the input. State carries over between sentences, so each run
 * starts with its division header.
 */
#include "flow/flow_analyser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "calls/calls_file.h"
#include "flow/test_sentences.h"
#include "platform/scratch_dir_test_util.h"

namespace kel {
namespace {

using test_blocks::FullBlock;
using test_blocks::MakeBlock;
using test_blocks::RunResult;
using test_blocks::RunSentences;
using Records = std::vector<std::string>;

// Console messages carry a name in a 30-column field, so the expected text needs the trailing
// spaces too.
std::string Pad30(std::string_view s) { return Pad(s, 30); }

// The flag of an ENTRY record tells how the flow arrives from above: MAIN-LOOP is entered from the
// PERFORM before it and gets Y, while MAIN-END follows GO TO MAIN-LOOP and INIT-PARA follows STOP
// RUN, so both get a blank. The section header gives no record of its own, and MOVE gives none
// either, which is why eleven sentences end in eight records.
TEST(FlowAnalyserTest, WorkedExampleGivesEightRecords) {
  RunResult r = RunSentences({
      "@PROCEDURE DIVISION",
      "@MAIN-LINE SECTION",
      "PERFORM INIT-PARA",
      "@MAIN-LOOP",
      "PERFORM READ-PARA THRU READ-EXIT",
      "IF END-OF-INPUT GO TO MAIN-END",
      "GO TO MAIN-LOOP",
      "@MAIN-END",
      "STOP RUN",
      "@INIT-PARA",
      "MOVE ZERO TO COUNTER",
  });
  EXPECT_EQ(r.records, (Records{
                           "MAIN-LINE|UNNAMED PARAGRAPH|U|PERFORM|INIT-PARA|",
                           "MAIN-LINE|MAIN-LOOP|Y|ENTRY||",
                           "MAIN-LINE|MAIN-LOOP|U|PERFORM|READ-PARA|READ-EXIT",
                           "MAIN-LINE|MAIN-LOOP|C|GOTO|MAIN-END|",
                           "MAIN-LINE|MAIN-LOOP|U|GOTO|MAIN-LOOP|",
                           "MAIN-LINE|MAIN-END|_|ENTRY||",
                           "MAIN-LINE|MAIN-END|U|STOP|STOP RUN|",
                           "MAIN-LINE|INIT-PARA|_|ENTRY||",
                       }));
  EXPECT_EQ(r.console, "");
  EXPECT_EQ(r.code, 0);
}

// Both branches of the IF leave the paragraph, so what follows can't be reached. Each of the three
// sentences from the IF on ends with a bare N marker, and each MOVE adds a DEAD CODE record before
// its marker: three markers and two DEAD CODE records. The state outlasts the paragraph, so Q is
// entered with N.
TEST(FlowAnalyserTest, UnreachableCodeGivesDeadCodeAndMarkers) {
  RunResult r = RunSentences({
      "@PROCEDURE DIVISION",
      "@P",
      "IF A GO TO X ELSE GO TO Y",
      "MOVE 1 TO B",
      "MOVE 2 TO B",
      "@Q",
  });
  EXPECT_EQ(r.records, (Records{
                           "UNNAMED SECTION|P|_|ENTRY||",
                           "UNNAMED SECTION|P|C|GOTO|X|",
                           "UNNAMED SECTION|P|C|GOTO|Y|",
                           "UNNAMED SECTION|P|N|||",
                           "UNNAMED SECTION|P|N|DEAD CODE||",
                           "UNNAMED SECTION|P|N|||",
                           "UNNAMED SECTION|P|N|DEAD CODE||",
                           "UNNAMED SECTION|P|N|||",
                           "UNNAMED SECTION|Q|N|ENTRY||",
                       }));
  // One warning for each unreachable sentence, not one for the paragraph: two MOVEs, two equal
  // lines.
  std::string line = "UNREACHABLE CODE FOUND IN PARAGRAPH " + Pad30("P") + "\n";
  EXPECT_EQ(r.console, line + line);
}

// GO TO ... DEPENDING ON falls through when K selects none of the names, so its jumps are
// conditional and the MOVE after it is still live; Q is therefore entered with Y. The commas
// between the names, and the one before DEPENDING, must not end the list or become targets.
TEST(FlowAnalyserTest, DependingOnGivesConditionalGotosAndStaysReachable) {
  RunResult r = RunSentences({
      "@PROCEDURE DIVISION",
      "@P",
      "GO TO P1 , P2 , P3 , DEPENDING ON K",
      "MOVE 1 TO B",
      "@Q",
  });
  EXPECT_EQ(r.records, (Records{
                           "UNNAMED SECTION|P|_|ENTRY||",
                           "UNNAMED SECTION|P|C|GOTO|P1|",
                           "UNNAMED SECTION|P|C|GOTO|P2|",
                           "UNNAMED SECTION|P|C|GOTO|P3|",
                           "UNNAMED SECTION|Q|Y|ENTRY||",
                       }));
  EXPECT_EQ(r.console, "");
}

// One sentence in paragraph P of an unsectioned program: the records after P's ENTRY record,
// and the console.
struct SentenceCase {
  const char* sentence;
  // Given without the leading "UNNAMED SECTION|P|", which the loop cuts from what the analyser
  // returns.
  Records records;
  // The empty default makes a case that names no console text check that nothing was printed.
  std::string console = "";
};

// The message names the word that follows PERFORM, which is how an in-line PERFORM is told from a
// call of a paragraph.
std::string Inline(std::string_view word) {
  return "COBOL-85 INLINE PERFORM IGNORED " + Pad30(word) + "\n";
}

// The results are those FlowOptions describes for cobol85_scope off: THROUGH gives no range end,
// and an in-line PERFORM is reported on the console while statements in its body are still
// recorded. A count directly after PERFORM, or a name directly followed by TIMES, makes it
// in-line; in PERFORM P1 4 TIMES the name comes first, so P1 is a target. DEPENDING counts only as
// part of the GO TO itself, not after a following MOVE.
TEST(FlowAnalyserTest, StatementsGiveTheirRecords) {
  // 35 characters, so the cut to 30 leaves "A-NAME-OF-THIRTY-FIVE-CHARACTE".
  const std::string kLong = "A-NAME-OF-THIRTY-FIVE-CHARACTERS-X1";
  const SentenceCase cases[] = {
      {"PERFORM A PERFORM B", {"U|PERFORM|A|", "U|PERFORM|B|"}},
      {"PERFORM A UNTIL X", {"U|PERFORM|A|"}},
      {"PERFORM A THRU B", {"U|PERFORM|A|B"}},
      {"PERFORM A THROUGH B", {"U|PERFORM|A|"}},
      {"PERFORM UNTIL X > 1 MOVE 1 TO X END-PERFORM", {}, Inline("UNTIL")},
      {"PERFORM VARYING I FROM 1 BY 1 UNTIL I > 3", {}, Inline("VARYING")},
      {"PERFORM WITH TEST BEFORE UNTIL X", {}, Inline("WITH")},
      {"PERFORM DISPLAY X END-PERFORM", {}, Inline("DISPLAY")},
      {"PERFORM FOREVER/R", {}, Inline("FOREVER")},
      {"PERFORM 4 TIMES DISPLAY X END-PERFORM", {}, Inline("4")},
      {"PERFORM WS-COUNT TIMES ADD 1 TO N END-PERFORM", {}, Inline("WS-COUNT")},
      {"PERFORM 4 TIMES PERFORM B END-PERFORM", {"U|PERFORM|B|"}, Inline("4")},
      {"PERFORM P1 4 TIMES", {"U|PERFORM|P1|"}},
      {"PERFORM P1 THRU P2 N TIMES", {"U|PERFORM|P1|P2"}},
      {"GO P1", {"U|GOTO|P1|"}},
      {"GO TO", {"U|GOTO||"}},
      {"GO TO P1 DEPENDING ON K", {"C|GOTO|P1|"}},
      {"GO TO P1 MOVE DEPENDING TO X", {"U|GOTO|P1|"}},
      {"EXIT", {}},
      {"EXIT PARAGRAPH", {}},
      {"STOP 'HALTED'", {}},
      {"STOP RUN", {"U|STOP|STOP RUN|"}},
      {"EXIT PROGRAM", {"U|STOP|EXIT PROGRAM|"}},
      {"GOBACK", {"U|STOP|GOBACK|"}},
      {"IF A EXIT PROGRAM", {"C|STOP|EXIT PROGRAM|"}},
      {"IF A PERFORM B ELSE PERFORM C", {"C|PERFORM|B|", "C|PERFORM|C|"}},
      // After an unconditional GO TO or STOP the next record carries a blank flag.
      {"GO TO A PERFORM B", {"U|GOTO|A|", "_|PERFORM|B|"}},
      {"STOP RUN PERFORM B PERFORM C", {"U|STOP|STOP RUN|", "_|PERFORM|B|", "U|PERFORM|C|"}},
      {"IF X GO TO A ELSE PERFORM B", {"C|GOTO|A|", "C|PERFORM|B|"}},
      // Names are cut to 30 characters.
      {"PERFORM A-NAME-OF-THIRTY-FIVE-CHARACTERS-X1", {"U|PERFORM|" + kLong.substr(0, 30) + "|"}},
      // A sentence that already ends in a full stop is analysed as it is.
      {"PERFORM A .", {"U|PERFORM|A|"}},
  };
  for (const SentenceCase& c : cases) {
    // A fresh run for each case, so that a GO TO or STOP in one can't change the flags of the
    // next.
    RunResult r = RunSentences({"@PROCEDURE DIVISION", "@P", c.sentence});
    // An ASSERT and not an EXPECT: stepping past the first element of an empty list below would be
    // undefined.
    ASSERT_FALSE(r.records.empty()) << c.sentence;
    Records got(r.records.begin() + 1, r.records.end());
    // Drops the 18 characters of section, paragraph and their bars; only the length of the literal
    // is used, so the names themselves aren't compared here.
    for (std::string& g : got) g = g.substr(std::string("UNNAMED SECTION|P|").size());
    EXPECT_EQ(got, c.records) << c.sentence;
    EXPECT_EQ(r.console, c.console) << c.sentence;
  }
}

// The counterpart of the unreachable case: after a plain GO TO the flow is blank, not N, and no
// marker, DEAD CODE record or warning appears. PERFORM A takes the blank flag and the flow runs
// again, so GO TO Y is U. A header doesn't restart it: Q and R are both entered with a blank.
TEST(FlowAnalyserTest, GoToEndsTheFlowWithoutMakingCodeDead) {
  RunResult r = RunSentences({
      "@PROCEDURE DIVISION",
      "@P",
      "GO TO X",
      "PERFORM A",
      "GO TO Y",
      "@Q",
      "@R",
  });
  EXPECT_EQ(r.records, (Records{
                           "UNNAMED SECTION|P|_|ENTRY||",
                           "UNNAMED SECTION|P|U|GOTO|X|",
                           "UNNAMED SECTION|P|_|PERFORM|A|",
                           "UNNAMED SECTION|P|U|GOTO|Y|",
                           "UNNAMED SECTION|Q|_|ENTRY||",
                           "UNNAMED SECTION|R|_|ENTRY||",
                       }));
  EXPECT_EQ(r.console, "");
}

// The sentence directly after the division header gives no record, but the next one does, under
// two empty names. P1 then keeps the empty section name, whereas a paragraph that directly follows
// the division header is put under UNNAMED SECTION, as in the tests above. S2 has code but no
// paragraph header, hence UNNAMED PARAGRAPH.
TEST(FlowAnalyserTest, SectionsAndParagraphsNameTheRecords) {
  // Code before the first header of an unsectioned program is not analysed; names stay blank
  // until their headers.
  RunResult r = RunSentences({
      "DISPLAY 'HELLO'",
      "@PROCEDURE DIVISION USING X",
      "PERFORM NOT-RECORDED",
      "PERFORM A",
      "@P1",
      "PERFORM B",
      "@S1 SECTION",
      "@P2",
      "PERFORM C",
      "@S2 SECTION",
      "PERFORM D",
  });
  EXPECT_EQ(r.records, (Records{
                           "||U|PERFORM|A|",
                           "|P1|Y|ENTRY||",
                           "|P1|U|PERFORM|B|",
                           "S1|P2|Y|ENTRY||",
                           "S1|P2|U|PERFORM|C|",
                           "S2|UNNAMED PARAGRAPH|U|PERFORM|D|",
                       }));
}

// ERR is missing from the records because its one sentence, USE, gives none. The section name MAIN
// must not leak into the nested program: B is listed under UNNAMED SECTION. The STOP RUN of the
// outer program still shows in the blank flag of B.
TEST(FlowAnalyserTest, DeclarativesAndNestedProgramsGiveNoProcedureNames) {
  // DECLARATIVES, END DECLARATIVES, the divisions of a nested program and END PROGRAM stand in
  // area A but name no procedure; the nested program is analysed under its own names.
  RunResult r = RunSentences({
      "@PROCEDURE DIVISION",
      "@DECLARATIVES",
      "@ERR SECTION",
      "USE AFTER ERROR PROCEDURE ON F",
      "@END DECLARATIVES",
      "@MAIN SECTION",
      "PERFORM A",
      "@A",
      "STOP RUN",
      "@IDENTIFICATION DIVISION",
      "@PROGRAM-ID INNER",
      "@DATA DIVISION",
      "@PROCEDURE DIVISION",
      "@B",
      "EXIT PROGRAM",
      "@END PROGRAM INNER",
      "@END PROGRAM OUTER",
  });
  EXPECT_EQ(r.records, (Records{
                           "MAIN|UNNAMED PARAGRAPH|U|PERFORM|A|",
                           "MAIN|A|Y|ENTRY||",
                           "MAIN|A|U|STOP|STOP RUN|",
                           "UNNAMED SECTION|B|_|ENTRY||",
                           "UNNAMED SECTION|B|U|STOP|EXIT PROGRAM|",
                       }));
}

// PROCEDURE without DIVISION doesn't start the analysis, so the PERFORM, the header and the GO TO
// after it are passed over, and the run still counts as a success.
TEST(FlowAnalyserTest, ProgramWithoutProcedureDivisionGivesNoRecords) {
  RunResult r = RunSentences(
      {"@IDENTIFICATION DIVISION", "PROGRAM-ID X", "PROCEDURE X", "PERFORM A", "@P", "GO TO Q"});
  EXPECT_EQ(r.records, Records{});
  EXPECT_EQ(r.code, 0);
}

TEST(FlowAnalyserTest, EmptyEndBlockIsAnEmptySentence) {
  // After an unfinished sentence the collector sends a block with count 0 marked "$", which is
  // analysed as a sentence of one full stop; the end of input comes with the next block.
  MemoryConsole console;
  CallsRecordList sink;
  FlowAnalyser analyser(console, sink);
  // Taken before the first sentence, so it has to refer to the sink's own list, which grows with
  // each call.
  const std::vector<CallsRecord>& records = sink.records();
  for (const char* s : {"@PROCEDURE DIVISION", "@P", "IF A GO TO X ELSE GO TO Y"}) {
    analyser.Sentence(*MakeBlock(s));
  }
  auto empty_end = MakeBlock("$");
  empty_end->count = 0;
  EXPECT_EQ(analyser.Sentence(*empty_end), 0);
  // Treating the block as a sentence of one full stop must not show in the caller's block.
  EXPECT_EQ(empty_end->count, 0);
  EXPECT_EQ(records.size(), 6u);  // ENTRY, two GOTOs, marker, DEAD CODE, marker
  // The lone full stop stands behind an IF whose two branches both jump away, so it is reported as
  // unreachable like a real statement.
  EXPECT_EQ(records[4].Dump(), "UNNAMED SECTION|P|N|DEAD CODE||");
  EXPECT_EQ(analyser.Sentence(*MakeBlock("$")), 0);
  analyser.Sentence(*MakeBlock("@Q"));  // after the end: ignored
  EXPECT_EQ(records.size(), 6u);
}

// The block belongs to the caller and is reused for later sentences, so its count and items must
// read the same after the call, whether or not the sentence brought its own full stop.
TEST(FlowAnalyserTest, CallLeavesTheCountAndTheItemsAlone) {
  MemoryConsole console;
  CallsRecordList sink;
  FlowAnalyser analyser(console, sink);
  const std::vector<CallsRecord>& records = sink.records();
  analyser.Sentence(*MakeBlock("@PROCEDURE DIVISION"));
  auto block = MakeBlock("@P");
  analyser.Sentence(*block);
  auto with_stop = MakeBlock("PERFORM A .");
  // The slot just past the last item is where an added full stop would land, so a text planted
  // there shows any write beyond the sentence.
  with_stop->items[with_stop->count].text.Assign("UNTOUCHED");
  EXPECT_EQ(analyser.Sentence(*with_stop), 0);
  // The gaps between words take an item each: PERFORM, gap, A, gap and the full stop make five, so
  // the planted text is item 5. PERFORM B makes three in the same way, with B as item 2.
  EXPECT_EQ(with_stop->count, 5);
  EXPECT_EQ(with_stop->items[5].text, "UNTOUCHED");
  auto plain = MakeBlock("PERFORM B");
  analyser.Sentence(*plain);
  EXPECT_EQ(plain->count, 3);
  EXPECT_EQ(plain->items[0].text, "PERFORM");
  EXPECT_EQ(plain->items[2].text, "B");
  EXPECT_EQ(records.size(), 3u);
}

// A block of 500 items has no room left for a full stop. The analyser warns, goes on and returns
// 0, and the PERFORM at the very end of the block must still be recorded.
TEST(FlowAnalyserTest, OverlengthSentenceIsWarnedAndAnalysedWithoutAFullStop) {
  MemoryConsole console;
  CallsRecordList sink;
  FlowAnalyser analyser(console, sink);
  const std::vector<CallsRecord>& records = sink.records();
  analyser.Sentence(*MakeBlock("@PROCEDURE DIVISION"));
  analyser.Sentence(*MakeBlock("@P"));
  auto block = FullBlock("PERFORM A", "PERFORM B");
  EXPECT_EQ(analyser.Sentence(*block), 0);
  EXPECT_EQ(block->count, 500);
  EXPECT_EQ(console.output(), "Warning - overlength statementoutput may be incorrect\n");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].Dump(), "UNNAMED SECTION|P|U|PERFORM|B|");
}

// ---- The calls file itself.

class FlowAnalyserFileTest : public ::testing::Test, public ScratchDir {
 protected:
  // Runs the sentences through a file-writing analyser; `end` sends the end blocks.
  int Run(FlowAnalyser& analyser, const std::string& file,
          const std::vector<std::string>& sentences, bool end) {
    // Holds the code of the last call alone, so an earlier failure shows here only if the analyser
    // keeps returning it. The analyser comes from the test, which lets the test go on with more
    // blocks after Run returns.
    int code = 0;
    for (const std::string& s : sentences) code = analyser.Sentence(*MakeBlock(s, file));
    if (end) code = analyser.Sentence(*MakeBlock("$", file));
    return code;
  }
};

TEST_F(FlowAnalyserFileTest, WritesFixedColumnsWithCrLfAndPutsTheFileInPlaceAtTheEnd) {
  MemoryConsole console;
  CallsFileWriter calls(console);
  FlowAnalyser analyser(console, calls);
  std::string path = Path("PROG.TXT");
  EXPECT_EQ(Run(analyser, path, {"@PROCEDURE DIVISION", "@S SECTION", "PERFORM A THRU B"}, false),
            0);
  // A run that breaks off leaves no half-written file under the final name.
  EXPECT_FALSE(std::filesystem::exists(path));  // not before the end of the input
  EXPECT_EQ(analyser.Sentence(*MakeBlock("$", path)), 0);
  // The flag stands in column 61, the kind from 62, the target from 72 and the THRU end from 102.
  // The last field isn't padded: CR LF follows the B directly.
  std::string want = Pad("S", 30) + Pad("UNNAMED PARAGRAPH", 30) + "U" + Pad("PERFORM", 10) +
                     Pad("A", 30) + "B\r\n";
  EXPECT_EQ(Get(path), want);
  // Finish after a regular end must neither fail nor write the file a second time with other
  // contents.
  EXPECT_EQ(analyser.Finish(), 0);
  EXPECT_EQ(Get(path), want);
}

TEST_F(FlowAnalyserFileTest, FinishPutsTheFileInPlaceWhenTheEndNeverCame) {
  MemoryConsole console;
  std::string path = Path("PROG.TXT");
  {
    CallsFileWriter calls(console);
    FlowAnalyser analyser(console, calls);
    Run(analyser, path, {"@PROCEDURE DIVISION", "@P", "STOP RUN"}, false);
    // No "$" block was sent, so this call alone has to complete the file. The inner scope then
    // destroys analyser and writer before the contents are read.
    EXPECT_EQ(analyser.Finish(), 0);
  }
  // The blank flag is written as a real space in column 61, but trailing spaces are dropped, so
  // ENTRY isn't filled up to its ten columns.
  EXPECT_EQ(Get(path), Pad("UNNAMED SECTION", 30) + Pad("P", 30) + " ENTRY\r\n" +
                           Pad("UNNAMED SECTION", 30) + Pad("P", 30) + "U" + Pad("STOP", 10) +
                           "STOP RUN\r\n");
}

// Nothing to record still means a file: it must exist with no bytes in it, and both the end block
// and Finish report success.
TEST_F(FlowAnalyserFileTest, ProgramWithoutProcedureDivisionGivesAnEmptyFile) {
  MemoryConsole console;
  CallsFileWriter calls(console);
  FlowAnalyser analyser(console, calls);
  std::string path = Path("EMPTY.TXT");
  EXPECT_EQ(Run(analyser, path, {"@IDENTIFICATION DIVISION", "PERFORM A"}, true), 0);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(Get(path), "");
  EXPECT_EQ(analyser.Finish(), 0);
}

TEST_F(FlowAnalyserFileTest, BlankNameIsAskedFor) {
  std::string path = Path("ASKED.TXT");
  // The first answer is an empty line, which isn't taken as a name, so the prompt comes twice
  // before the path is accepted.
  MemoryConsole console("\n" + path + "\n");
  CallsFileWriter calls(console);
  FlowAnalyser analyser(console, calls);
  EXPECT_EQ(Run(analyser, "", {"@PROCEDURE DIVISION", "@P"}, true), 0);
  EXPECT_EQ(console.output(), "OUTPUT FILE NAME?\nOUTPUT FILE NAME?\n");
  EXPECT_EQ(analyser.file_name(), path);
  EXPECT_TRUE(std::filesystem::exists(path));
}

// Once the console has ended, the failure sticks: the second sentence and Finish return 1 as well,
// yet prompt and message appear a single time because the name isn't asked for again.
TEST_F(FlowAnalyserFileTest, ConsoleEndingBeforeANameFailsTheRun) {
  MemoryConsole console("");
  CallsFileWriter calls(console);
  FlowAnalyser analyser(console, calls);
  EXPECT_EQ(analyser.Sentence(*MakeBlock("@PROCEDURE DIVISION", "")), 1);
  EXPECT_EQ(analyser.Sentence(*MakeBlock("@P", "")), 1);
  EXPECT_EQ(analyser.Finish(), 1);
  EXPECT_EQ(console.output(), "OUTPUT FILE NAME?\n" + std::string(kConsoleEndedLine) + "\n");
}

// Three ways to fail: a directory that doesn't exist, a name that is itself a directory, and a
// device that can be opened but refuses the data with "no space". The error is printed once,
// although the end block, a sentence after it and Finish all return 1.
TEST_F(FlowAnalyserFileTest, OutputThatCannotBeCreatedOrWrittenFailsTheRun) {
  struct Case {
    std::string name;
    std::string line;
  };
  const std::string missing = Path("NO/P.TXT");
  const Case cases[] = {
      {missing, OutputErrorLine(missing, "No such file or directory")},
      {path(), OutputErrorLine(path(), "Is a directory")},
      {"/dev/full", OutputErrorLine("/dev/full", "No space left on device")},
  };
  for (const Case& c : cases) {
    MemoryConsole console;
    CallsFileWriter calls(console);
    FlowAnalyser analyser(console, calls);
    // The code is ignored here, since a write error may not show until the end block.
    Run(analyser, c.name, {"@PROCEDURE DIVISION", "@P", "PERFORM A"}, false);
    int end = analyser.Sentence(*MakeBlock("$", c.name));
    EXPECT_EQ(end, 1) << c.name;
    EXPECT_EQ(analyser.Sentence(*MakeBlock("@Q", c.name)), 1) << c.name;
    EXPECT_EQ(analyser.Finish(), 1) << c.name;
    EXPECT_EQ(console.output(), c.line + "\n") << c.name;
  }
}

TEST_F(FlowAnalyserFileTest, TheBlockNameIsUsedWholeAndATypedNameAsAtEveryPrompt) {
  // A completed name of a 40-character base and an extension: the translator confirms it, so
  // the calls file is written under it.
  const std::string base = Path(std::string(40 - path().size() - 1, 'N'));
  // 44 characters with the extension, four more than a typed name may have.
  const std::string whole = base + ".TXT";
  {
    MemoryConsole console;
    CallsFileWriter calls(console);
    FlowAnalyser analyser(console, calls);
    EXPECT_EQ(Run(analyser, whole, {"@PROCEDURE DIVISION", "@P"}, true), 0);
    EXPECT_EQ(console.output(), "");
    EXPECT_TRUE(std::filesystem::exists(whole));
  }
  // Typed at the prompt: the spaces before the name are dropped; a name longer than a name
  // field is refused.
  const std::string typed = Path("TYPED.TXT");
  {
    MemoryConsole console("   " + typed + "\n");
    CallsFileWriter calls(console);
    FlowAnalyser analyser(console, calls);
    EXPECT_EQ(Run(analyser, "", {"@PROCEDURE DIVISION", "@P"}, true), 0);
    EXPECT_EQ(analyser.file_name(), typed);
    EXPECT_TRUE(std::filesystem::exists(typed));
  }
  {
    // The same 44 characters that were accepted from the block are refused when typed, and the
    // message quotes the first 40 of them.
    MemoryConsole console(whole + "\n");
    CallsFileWriter calls(console);
    FlowAnalyser analyser(console, calls);
    EXPECT_EQ(analyser.Sentence(*MakeBlock("@PROCEDURE DIVISION", "")), 1);
    EXPECT_EQ(console.output(),
              "OUTPUT FILE NAME?\n" +
                  OutputErrorLine(whole.substr(0, 40), "name longer than 40 characters") + "\n");
  }
}

}  // namespace
}  // namespace kel
