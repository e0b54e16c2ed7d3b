/*
 * Checks kelpra's driver from three sides, with a console held in memory and a sink that records
 * its calls, so no flow analyser takes part. The name dialogue runs through AskNames alone and
 * compares the settled names and the exact console text. Whole runs go through RunKelpra on files
 * in a scratch folder and look at the exit status, the closing lines and what reached the sink.
 * The main loop is driven directly through Translator on sources in memory, where one helper loads
 * the shipped table and runs the translation before the test looks at the results.
 */
#include "translator/driver.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/field.h"
#include "platform/scratch_dir_test_util.h"
#include "translator/recording_sink.h"

namespace kel {
namespace {

// A source line with `text` from column 8 and `indicator` in column 7.
std::string Line(std::string_view text, char indicator = ' ') {
  // The six digits fill columns 1 to 6, which is what puts the indicator in column 7. Each line
  // gets the same number, so tests that look for a line number rely on the position of the record,
  // not on this field.
  return "000100" + std::string(1, indicator) + std::string(text) + "\n";
}

// The name is joined to KEL_TABLE_DIR without a separator, so the macro has to end in a slash.
// KelpraStages joins the installed folder and the table name in the same way.
std::string ShippedTable() { return std::string(KEL_TABLE_DIR) + "COBTABLE.TXT"; }

// A file that cannot be opened reads as an empty string, without a failure here; the test then
// fails at what it expects of the contents.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, std::string_view what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// ---- Names ----

TEST(Driver, NameDialogue) {
  struct Case {
    std::string tail;
    // What is typed at the prompts, one answer per line. An empty line accepts the offered output
    // name; at the input prompt, which offers none, it brings the question again.
    std::string answers;
    std::string input, output, table;
    std::vector<std::string> prompts;  // the lines between the confirmation and the names
  };
  // The prompt arrives padded to the 70 columns set in the declaration of OUT, so the expected
  // line needs the same trailing blanks.
  const std::string prompt = Pad("Enter output source file name [PROG.TXT]", 70);
  // An extension is completed on names from the command tail: RESULT becomes RESULT.TXT, and .LST
  // borrows the input's base to give PROG.LST. TAB has two defaults: COBTABLE.TXT when it is
  // absent, and STRTABLE, completed to STRTABLE.TBL, when it is given empty.
  const std::vector<Case> cases = {
      {"IN=PROG", "\n", "PROG.CBL", "PROG.TXT", "COBTABLE.TXT", {prompt}},
      {"IN=PROG", "MINE\n", "PROG.CBL", "MINE", "COBTABLE.TXT", {prompt}},  // taken as typed
      {"IN=PROG OUT=RESULT", "", "PROG.CBL", "RESULT.TXT", "COBTABLE.TXT", {}},
      {"IN=PROG OUT=RES.DATA", "", "PROG.CBL", "RES.DATA", "COBTABLE.TXT", {}},
      {"IN=PROG OUT=.LST", "", "PROG.CBL", "PROG.LST", "COBTABLE.TXT", {}},
      {"IN=lib/PROG.COB",
       "\n",
       "lib/PROG.COB",
       "lib/PROG.TXT",
       "COBTABLE.TXT",
       {Pad("Enter output source file name [lib/PROG.TXT]", 70)}},
      {"IN=PROG OUT=X TAB=MYTAB", "", "PROG.CBL", "X.TXT", "MYTAB.TBL", {}},
      {"IN=PROG OUT=X TAB=", "", "PROG.CBL", "X.TXT", "STRTABLE.TBL", {}},
      {"PROG X.OUT MY.TAB", "", "PROG.CBL", "X.OUT", "MY.TAB", {}},
      // The input name is asked for until it is not blank.
      {"",
       "\n  \nPROG\n\n",
       "PROG.CBL",
       "PROG.TXT",
       "COBTABLE.TXT",
       {"Enter input source file name  ", "Enter input source file name  ",
        "Enter input source file name  ", prompt}},
      // The default for a TXT source is the source itself: refused until another name is typed.
      {"IN=PROG.TXT",
       "\n\nOTHER.TXT\n",
       "PROG.TXT",
       "OTHER.TXT",
       "COBTABLE.TXT",
       {prompt, "ERROR - OUTPUT FILE NAME SAME AS INPUT",
        "(NOTE - Do not use TXT as input extension)", prompt,
        "ERROR - OUTPUT FILE NAME SAME AS INPUT", "(NOTE - Do not use TXT as input extension)",
        prompt}},
      // The prompt after a refusal offers the given name again; another must be typed.
      {"IN=PROG OUT=PROG.CBL",
       "\nNEW\n",
       "PROG.CBL",
       "NEW",
       "COBTABLE.TXT",
       {"ERROR - OUTPUT FILE NAME SAME AS INPUT", "(NOTE - Do not use TXT as input extension)",
        Pad("Enter output source file name [PROG.CBL]", 70),
        "ERROR - OUTPUT FILE NAME SAME AS INPUT", "(NOTE - Do not use TXT as input extension)",
        Pad("Enter output source file name [PROG.CBL]", 70)}},
  };
  for (const Case& c : cases) {
    MemoryConsole console(c.answers);
    KelpraNames names;
    ASSERT_TRUE(AskNames(c.tail, console, &names)) << c.tail;
    EXPECT_EQ(names.input, c.input) << c.tail;
    EXPECT_EQ(names.output, c.output) << c.tail;
    EXPECT_EQ(names.table, c.table) << c.tail;
    std::string expected;
    for (const std::string& line : c.prompts) expected += line + "\n";
    // The three confirmation lines close the dialogue, followed by the line of one blank that
    // AskNames writes once all names are settled.
    expected += "Input file is  " + c.input + "\n" + "Output file is " + c.output + "\n" +
                "Table file is  " + c.table + "\n \n";
    const std::string& out = console.output();
    // The parameter listing comes first and TAB is its last line, so the dialogue starts after the
    // line break that follows. Without the check for npos, a missing listing would make the search
    // wrap round to position 0 and compare the whole output.
    size_t after_params = out.find("  TAB     =");
    ASSERT_NE(after_params, std::string::npos);
    EXPECT_EQ(out.substr(out.find('\n', after_params) + 1), expected) << c.tail;
  }
}

TEST(Driver, NameDialogueFailures) {
  struct Case {
    std::string tail;
    std::string answers;
    std::string last_line;
  };
  // The input can end at the first question, after a blank answer, at the output prompt, or after
  // a refusal: accepting the default for PROG.TXT names the source itself, and the second prompt
  // then finds nothing to read. The last case is one character over the limit of 40.
  const std::vector<Case> cases = {
      {"", "", std::string(kConsoleEndedLine)},
      {"", "\n", std::string(kConsoleEndedLine)},
      {"IN=PROG", "", std::string(kConsoleEndedLine)},
      {"IN=PROG.TXT", "\n", std::string(kConsoleEndedLine)},
      {"", std::string(41, 'A') + "\n",
       "ERROR - PARAMETER LONGER THAN 40 CHARACTERS: " + std::string(41, 'A')},
  };
  for (const Case& c : cases) {
    MemoryConsole console(c.answers);
    KelpraNames names;
    EXPECT_FALSE(AskNames(c.tail, console, &names)) << c.tail;
    std::string out = console.output();
    ASSERT_GE(out.size(), 1u);
    // With the final line break removed, the last one left stands just before the last line. If
    // there is none, npos + 1 is 0 and the whole text is taken.
    out.pop_back();
    EXPECT_EQ(out.substr(out.rfind('\n') + 1), c.last_line) << c.tail;
  }
}

// A folder of its own for the runs that touch files.
class DriverFiles : public ::testing::Test, public ScratchDir {
 protected:
  // Runs kelpra with the shipped tables as the installed ones.
  int Run(const std::string& tail, RecordingSink& sink, std::string* console_out) {
    // The console holds no answers, so a tail has to give both IN and OUT; a prompt would end the
    // run.
    MemoryConsole console;
    int status = RunKelpra(tail, console, sink, std::string(KEL_TABLE_DIR));
    *console_out = console.output();
    return status;
  }
};

// Seven records with no structure command among them, so a line appended by a test is record 8.
// The PROCEDURE DIVISION header keeps the warning about a missing one out of those tests.
const std::string kSmallProgram = Line("IDENTIFICATION DIVISION.") + Line("PROGRAM-ID. P.") +
                                  Line("ENVIRONMENT DIVISION.") + Line("DATA DIVISION.") +
                                  Line("PROCEDURE DIVISION.") + Line("MAIN.") +
                                  Line("    PERFORM A. STOP RUN.");

TEST_F(DriverFiles, RunEndsOkAndFindsTheInstalledTable) {
  std::string in = Put("PROG.CBL", kSmallProgram);
  RecordingSink sink;
  std::string out;
  // No COBTABLE.TXT in the current folder: the installed one is used.
  EXPECT_EQ(Run("IN=" + path() + "/PROG OUT=" + path() + "/PROG.TXT", sink, &out), 0);
  EXPECT_NE(out.find("Table file is  COBTABLE.TXT\n \nKELPRA: COBOL structure charting tool\n"
                     "VERSION 1.11\n \n"),
            std::string::npos)
      << out;
  // The two closing lines are 21 and 15 characters long with their line breaks, 36 together.
  EXPECT_EQ(out.substr(out.size() - 36), "END OF INPUT REACHED\nKELPRA ENDS OK\n");
  EXPECT_EQ(sink.finishes, 1);
  EXPECT_EQ(sink.calls.back().items[0].type, '$');
  // A table given with a folder is not looked for elsewhere.
  EXPECT_EQ(
      Run("IN=" + path() + "/PROG OUT=" + path() + "/PROG.TXT TAB=" + path() + "/COBTABLE.TXT",
          sink, &out),
      1);
  EXPECT_NE(out.find("ERROR - CANNOT OPEN TABLE FILE " + path() +
                     "/COBTABLE.TXT (FILE STATUS 35: NOT FOUND)\n"),
            std::string::npos)
      << out;
}

TEST_F(DriverFiles, FailedRunsEndWithStatusOne) {
  std::string in = Put("PROG.CBL", kSmallProgram);
  std::string table = Put("T.TBL", ReadFile(ShippedTable()));
  // A folder under the name of a source exists but cannot be read as a file, which separates
  // status 30 from status 35.
  ASSERT_EQ(::mkdir((path() + "/SUB.CBL").c_str(), 0700), 0);
  const std::string names = "IN=" + path() + "/PROG OUT=" + path() + "/PROG.TXT TAB=" + table;
  struct Case {
    std::string tail;
    int code;         // what the sink answers
    int finish_code;  // what Finish() answers
    std::string line;
  };
  // The cases follow the order of the stages. The table is opened before the source, so the two
  // input failures first need the installed table to be found. The clash with the table shows up
  // once the table's path is known, before the source is opened. The last two run the translation
  // to its end and fail on the code of a sentence call or of Finish() alone.
  const std::vector<Case> cases = {
      {"IN=" + path() + "/NONE OUT=" + path() + "/X.TXT", 0, 0,
       "ERROR - CANNOT OPEN INPUT FILE " + path() + "/NONE.CBL (FILE STATUS 35: NOT FOUND)"},
      {"IN=" + path() + "/SUB.CBL OUT=" + path() + "/X.TXT", 0, 0,
       "ERROR - CANNOT OPEN INPUT FILE " + path() +
           "/SUB.CBL (FILE STATUS 30: NOT A READABLE FILE)"},
      {"IN=" + path() + "/PROG OUT=" + path() + "/PROG.TXT TAB=" + path() + "/NONE", 0, 0,
       "ERROR - CANNOT OPEN TABLE FILE " + path() + "/NONE.TBL (FILE STATUS 35: NOT FOUND)"},
      // The calls file over the keyword table would destroy it.
      {"IN=" + path() + "/PROG OUT=" + table + " TAB=" + table, 0, 0, std::string(kSameFileLine)},
      // The flow analyser could not write the calls file (it says why itself).
      {names, 1, 1, "END OF INPUT REACHED"},
      {names, 0, 1, "END OF INPUT REACHED"},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    sink.code = c.code;
    sink.finish_code = c.finish_code;
    std::string out;
    EXPECT_EQ(Run(c.tail, sink, &out), 1) << c.tail;
    EXPECT_EQ(out.find("KELPRA ENDS OK"), std::string::npos) << c.tail;
    ASSERT_FALSE(out.empty());
    out.pop_back();
    EXPECT_EQ(out.substr(out.rfind('\n') + 1), c.line) << c.tail;
  }
}

TEST_F(DriverFiles, InputUnderAnotherSpellingIsRefusedAsOutput) {
  Put("PROG.CBL", kSmallProgram);
  MemoryConsole console("NEW.TXT\n");
  KelpraNames names;
  ASSERT_TRUE(AskNames("IN=" + path() + "/PROG OUT=" + path() + "/./PROG.CBL", console, &names));
  EXPECT_EQ(names.output, "NEW.TXT");
  EXPECT_NE(console.output().find("ERROR - OUTPUT FILE NAME SAME AS INPUT\n"), std::string::npos);
}

// ---- The main loop, on sources in memory ----

struct Translation {
  // Loads the table and runs the whole translation, so a test just reads the results. SetRealWorld
  // is not called, unlike in KelpraStages, whatever the table asks for. Empty options leave the
  // built-in string in place.
  explicit Translation(std::string source_text, std::string options = "")
      : source(std::move(source_text)), translator(console, sink, source) {
    TextRecordSource table(ReadFile(ShippedTable()));
    translator.LoadTable(table);
    if (!options.empty()) translator.SetOptions(options);
    translator.Run();
  }
  // The translator keeps references to the console, the sink and the source, so these have to be
  // declared before it: members are built in this order and destroyed in reverse.
  MemoryConsole console;
  RecordingSink sink;
  TextRecordSource source;
  Translator translator;
};

TEST(Translator, EmptySourceStillSignalsTheEnd) {
  Translation t("");
  // Run() leaves its loop at the end of the input before it checks the division, so an empty
  // source brings no warning about a missing PROCEDURE DIVISION.
  EXPECT_EQ(t.console.output(), "END OF INPUT REACHED\n");
  ASSERT_EQ(t.sink.calls.size(), 1u);
  EXPECT_EQ(t.sink.Dump(0), "1 $:");
}

TEST(Translator, EndOfInputReachedOnceAlsoInsideAProcedure) {
  // The input ends outside a procedure, inside an unfinished sentence of one, and right after PROC
  // with no name. Run() leaves its loop from different places in these cases, but all of them lead
  // to the same closing line.
  for (const std::string& tail :
       {std::string(""), Line("    PROC DOIT.") + Line("    MOVE A TO B"), Line("    PROC")}) {
    Translation t(kSmallProgram + tail);
    EXPECT_EQ(Count(t.console.output(), "END OF INPUT REACHED"), 1) << tail;
    EXPECT_EQ(t.sink.calls.back().items[0].type, '$') << tail;
    // An unfinished sentence is followed by an end block of count 0 and then one of count 1; the
    // latter has to be the last.
    EXPECT_EQ(t.sink.calls.back().count, 1) << tail;
  }
}

TEST(Translator, StructureCommandsBeforeTheProcedureDivision) {
  Translation t(Line("    PROC A.") + Line("    EPROC") + Line("    PROC B.") + Line("    EPROC"));
  const std::string& out = t.console.output();
  // Two procedures but one report: after the first, Run() sets the division to PROCEDURE, so the
  // check passes for the second.
  EXPECT_EQ(Count(out, "** 0204 WARNING"), 1);
  EXPECT_EQ(Count(out, "Warning: No PROCEDURE DIVISION found\n"), 1);
  // The message comes first, then the warning line.
  EXPECT_LT(out.find("0204"), out.find("Warning: No PROCEDURE"));
}

TEST(Translator, StructureWordOutsideAProcedure) {
  Translation t(kSmallProgram + Line("    ENDSEQ MOVE A TO B."));
  EXPECT_EQ(Count(t.console.output(),
                  "** 0301 ERROR    at line          8  Structure command "
                  "found outside procedure"),
            1);
  std::string words = t.sink.Words();
  EXPECT_NE(words.find("*******  INVALID ITEM ENDSEQ"), std::string::npos) << words;
  EXPECT_NE(words.find("MOVE A TO B |"), std::string::npos) << words;
}

// The blank after "$" is the context in column 9. The key fills columns 10 to 39, the class V
// stands in column 40 and the layout 12 in columns 41 and 42, which is why the item must arrive
// with class V and indent 12.
TEST(Translator, SourceTableLinesDefineEntries) {
  // "$" in column 8 of a comment line: context, key, class, layout from column 9 on.
  Translation t(kSmallProgram + Line("$ " + Pad("DOIT", 30) + "V12", '*') + Line("    DOIT X."));
  bool found = false;
  for (const RecordingSink::Call& call : t.sink.calls) {
    for (const BlockItem& item : call.items) {
      if (item.text.trimmed() == "DOIT" && item.cls == 'V' && item.indent == 12) found = true;
    }
  }
  EXPECT_TRUE(found);
  // The size takes in the entries loaded from COBTABLE.TXT, so it has to follow a change to the
  // shipped table.
  EXPECT_EQ(t.translator.table().size(), 181);
}

// The text is padded to 61 characters from column 8 on, which ends in column 68, so ELSE takes
// columns 69 to 72.
TEST(Translator, CommentBetweenBranchesKeepsTheWordOnce) {
  // The marker before a comment line carries no text: ELSE (ending in column 72, so nothing
  // follows it on its line) reaches the flow analyser once.
  Translation t(kSmallProgram + Line(Pad("    IF A MOVE B TO C", 61) + "ELSE") +
                Line(" BRANCH", '*') + Line("    MOVE D TO E."));
  int seen = 0;
  for (const RecordingSink::Call& call : t.sink.calls) {
    // Counts within call.count, since a block can hold a free entry after its last item that is no
    // part of the sentence.
    for (int k = 0; k < call.count; ++k) seen += call.items[k].text.trimmed() == "ELSE";
  }
  EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace kel
