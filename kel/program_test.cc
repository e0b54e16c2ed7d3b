/*
 * Checks the analysis of a COBOL source and what is made from it: calls of other programs,
 * findings, figures, calls records, charts, boxes and the merged source. Most tests pass a small
 * program to Analyse, which puts it in a scratch folder and runs AnalyseProgram on it with the
 * shipped keyword tables. The results are then flattened to short strings, so that one comparison
 * covers a whole list, its order and its line numbers. The tables are loaded once and shared. One
 * test instead runs the classic programs on an example and compares their files with the outputs
 * made in memory, and a few call the small text helpers directly.
 */
#include "kel/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "boxes/frame.h"
#include "calls/calls_file.h"
#include "chart/kelchart.h"
#include "flow/flow_analyser.h"
#include "merge/weave.h"
#include "platform/console.h"
#include "platform/scratch_dir_test_util.h"
#include "translator/driver.h"

namespace kel {
namespace {

// Binary mode keeps CR LF as it stands, which the byte comparisons with the classic outputs depend
// on. A file that cannot be opened gives an empty string, not an error, so a wrong folder shows up
// only in a later expectation.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The name is appended to KEL_TABLE_DIR with nothing between them, so that macro has to end in a
// path separator.
TableText LoadTable(const std::string& name) {
  TableText t;
  t.name = name;
  std::istringstream in(ReadFile(std::string(KEL_TABLE_DIR) + name));
  std::string line;
  while (std::getline(in, line)) {
    // The CR has to go before the padding: left in place, it would end up inside the 80 columns as
    // part of the record.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Makes the record exactly 80 characters, both ways: a line of 30 gains 50 spaces, and a line
    // of 95 loses its last 15.
    line.resize(80, ' ');
    t.records.push_back(line);
  }
  return t;
}

// Auto hands out pointers to the two members, not copies, so a Tables object must outlive each
// AnalysisTables taken from it. It leaves the table choice at its default.
struct Tables {
  TableText structured = LoadTable("COBTABLE.TXT");
  TableText plain = LoadTable("PLAIN.TBL");
  AnalysisTables Auto() const {
    AnalysisTables t;
    t.structured = &structured;
    t.plain = &plain;
    return t;
  }
};

// The static is built on the first call and stays until the process ends, so the table files are
// read once and the pointers from Auto remain valid in all the tests.
const Tables& Shipped() {
  static const Tables tables;
  return tables;
}

// The lines as a file holds them: without trailing spaces, each ended by `end`.
std::string Joined(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string out;
  for (const std::string& l : lines) {
    // Trims trailing spaces only from the expected side; the file it is compared with is read back
    // untouched.
    out += TrimRight(l);
    out += end;
  }
  return out;
}

// Analyses `text` as the file `name` (in a scratch folder): the translator reads the file.
ProgramAnalysis Analyse(const std::string& name, std::string_view text,
                        const AnalysisTables& tables = Shipped().Auto()) {
  ScratchDir dir;
  // A name may carry a folder, as "src/proga.cbl" does, and that folder must exist before the file
  // is put there. For a bare name the parent is the scratch folder itself, and making it again is
  // no error.
  std::filesystem::create_directories(std::filesystem::path(dir.Path(name)).parent_path());
  // The file and the call below get the same text. They must agree, as line numbers in the result
  // are checked against that text.
  std::string path = dir.Put(name, text);
  return AnalyseProgram(path, text, tables);
}

// A program that CALLs three others: by a literal, by an identifier with a VALUE, through CICS.
constexpr std::string_view kCaller =
    "       IDENTIFICATION DIVISION.\n"
    "       PROGRAM-ID. PROGA.\n"
    "       DATA DIVISION.\n"
    "       WORKING-STORAGE SECTION.\n"
    "       01  WS-PGM  PIC X(8) VALUE 'PROGC'.\n"
    "       01  WS-ANY  PIC X(8).\n"
    "       PROCEDURE DIVISION.\n"
    "       MAIN-PARA.\n"
    "           CALL 'progb' USING WS-PGM\n"
    "           CALL WS-PGM\n"
    "           CALL WS-ANY\n"
    "           EXEC CICS LINK PROGRAM('PROGD') COMMAREA(X) END-EXEC\n"
    "           EXEC CICS XCTL\n"
    "                PROGRAM(WS-PGM) END-EXEC\n"
    "           PERFORM NOWHERE\n"
    "           IF WS-ANY = 'Y' GO TO DONE ELSE GO TO DONE.\n"
    "           DISPLAY 'NEVER'.\n"
    "       DONE.\n"
    "           STOP RUN.\n";

std::string Dump(const ProgramCall& c) {
  std::string out = std::string(ViaName(c.via)) + " " + (c.target.empty() ? "?" : c.target);
  if (c.dynamic()) out += " via " + c.identifier;
  return out + " @" + std::to_string(c.line);
}

// Kinds other than a message or dead code print as "undefined", so a new kind needs a branch of
// its own here to be told apart.
std::string Dump(const Finding& f) {
  std::string kind = f.kind == Finding::Kind::kMessage    ? "message"
                     : f.kind == Finding::Kind::kDeadCode ? "dead"
                                                          : "undefined";
  return kind + " " + f.code + " " + f.severity + " @" + std::to_string(f.line);
}

// The three numbers after "messages=" are errors, warnings and comments, in that order.
std::string Dump(const ProgramFigures& f) {
  std::ostringstream out;
  out << "lines=" << f.lines << " sections=" << f.sections << " paragraphs=" << f.paragraphs
      << " performs=" << f.performs << " gotos=" << f.gotos << " dead=" << f.dead_code
      << " undefined=" << f.undefined_targets << " messages=" << f.errors << "/" << f.warnings
      << "/" << f.comments;
  return out.str();
}

TEST(AnalyseProgram, CallsOfOtherProgramsWithTheirLines) {
  ProgramAnalysis a = Analyse("src/proga.cbl", kCaller, Shipped().Auto());
  ASSERT_TRUE(a.ok()) << a.error;
  EXPECT_EQ(a.program_id, "PROGA");
  EXPECT_FALSE(a.structured);
  std::vector<std::string> calls;
  for (const ProgramCall& c : a.calls) calls.push_back(Dump(c));
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "CALL PROGB @9",
                       "CALL PROGC via WS-PGM @10",
                       "CALL ? via WS-ANY @11",
                       "EXEC CICS LINK PROGD @12",
                       "EXEC CICS XCTL PROGC via WS-PGM @13",
                   }));
}

TEST(AnalyseProgram, FindingsAndFigures) {
  ProgramAnalysis a = Analyse("src/proga.cbl", kCaller, Shipped().Auto());
  ASSERT_TRUE(a.ok()) << a.error;
  std::vector<std::string> findings;
  for (const Finding& f : a.findings) findings.push_back(Dump(f));
  EXPECT_EQ(findings, (std::vector<std::string>{
                          "message 0202 W @3",
                          "undefined NOWHERE E @15",
                          "dead MAIN-PARA W @17",
                      }));
  EXPECT_EQ(Dump(a.figures),
            "lines=19 sections=0 paragraphs=2 performs=1 gotos=2 dead=1 undefined=1 "
            "messages=0/1/0");
  std::vector<std::string> records;
  for (size_t i = 0; i < a.records.size(); ++i) {
    records.push_back(a.records[i].Dump() + " @" + std::to_string(a.record_lines[i]));
  }
  // A flag-only record gets the line of the sentence it is written in.
  EXPECT_EQ(records, (std::vector<std::string>{
                         "UNNAMED SECTION|MAIN-PARA|_|ENTRY|| @8",
                         "UNNAMED SECTION|MAIN-PARA|U|STOP|EXEC CICS XCTL| @13",
                         "UNNAMED SECTION|MAIN-PARA|_|PERFORM|NOWHERE| @15",
                         "UNNAMED SECTION|MAIN-PARA|C|GOTO|DONE| @16",
                         "UNNAMED SECTION|MAIN-PARA|C|GOTO|DONE| @16",
                         "UNNAMED SECTION|MAIN-PARA|N||| @9",
                         "UNNAMED SECTION|MAIN-PARA|N|DEAD CODE|| @17",
                         "UNNAMED SECTION|MAIN-PARA|N||| @17",
                         "UNNAMED SECTION|DONE|N|ENTRY|| @18",
                         "UNNAMED SECTION|DONE|U|STOP|STOP RUN| @19",
                     }));
}

TEST(AnalyseProgram, MessagesPointAtTheLineTheyAreAbout) {
  // The log's line numbers count the records read, one ahead of the line in hand; the findings
  // give the line itself: the misplaced WHILE's, and the last line's.
  ProgramAnalysis a = Analyse("p.cbl",
                              "       IDENTIFICATION DIVISION.\n"
                              "       PROGRAM-ID. P.\n"
                              "       ENVIRONMENT DIVISION.\n"
                              "       DATA DIVISION.\n"
                              "       WORKING-STORAGE SECTION.\n"
                              "       01  A PIC X.\n"
                              "       PROCEDURE DIVISION.\n"
                              "       MAIN-PARA.\n"
                              "           WHILE A = 'X'.\n"
                              "           DISPLAY A.\n"
                              "           STOP RUN.\n"
                              "       LAST-PARA.\n"
                              "           BEGIN.\n");
  ASSERT_TRUE(a.ok()) << a.error;
  std::vector<std::string> findings;
  for (const Finding& f : a.findings) findings.push_back(Dump(f));
  EXPECT_EQ(findings, (std::vector<std::string>{"message 0301 E @9", "message 0301 E @13"}));
  EXPECT_NE(a.log.find("** 0301 ERROR    at line         10"), std::string::npos) << a.log;
}

TEST(AnalyseProgram, SectionsThatNoRecordShowsAreDefined) {
  // LONE-SECTION has no paragraph and no PERFORM or GO TO, so no calls record names it; its
  // header follows a comment line, which the header's sentence holds. NOWHERE is undefined.
  ProgramAnalysis a = Analyse("s.cbl",
                              "       IDENTIFICATION DIVISION.\n"
                              "       PROGRAM-ID. S.\n"
                              "       ENVIRONMENT DIVISION.\n"
                              "       DATA DIVISION.\n"
                              "       WORKING-STORAGE SECTION.\n"
                              "       01  A PIC X.\n"
                              "       PROCEDURE DIVISION.\n"
                              "       MAIN-SECTION SECTION.\n"
                              "           PERFORM lone-section\n"
                              "           PERFORM NOWHERE\n"
                              "           STOP RUN.\n"
                              "      * the section below has no record of its own\n"
                              "       lone-section SECTION.\n"
                              "           DISPLAY A.\n");
  ASSERT_TRUE(a.ok()) << a.error;
  std::vector<std::string> findings;
  for (const Finding& f : a.findings) findings.push_back(Dump(f));
  EXPECT_EQ(findings, (std::vector<std::string>{"undefined NOWHERE E @10"}));
  EXPECT_EQ(a.figures.sections, 2);
  EXPECT_EQ(a.figures.undefined_targets, 1);
}

// The source has no PROGRAM-ID, so the id is made from the file name: folder and extension are
// dropped and the rest is put in upper case, with its space kept.
TEST(AnalyseProgram, ProgramIdFallsBackToTheFileStem) {
  ProgramAnalysis a =
      Analyse("dir/my prog.cob", "       PROCEDURE DIVISION.\n       P1.\n           STOP RUN.\n",
              Shipped().Auto());
  ASSERT_TRUE(a.ok()) << a.error;
  EXPECT_EQ(a.program_id, "MY PROG");
}

// The first PROGRAM-ID names the analysis; a later one goes to other_ids and does not replace it.
TEST(AnalyseProgram, NestedProgramIdsAreKept) {
  ProgramAnalysis a = Analyse("x.cbl",
                              "       PROGRAM-ID. OUTER.\n"
                              "       PROCEDURE DIVISION.\n"
                              "           STOP RUN.\n"
                              "       PROGRAM-ID. INNER.\n"
                              "       PROCEDURE DIVISION.\n"
                              "           EXIT PROGRAM.\n",
                              Shipped().Auto());
  EXPECT_EQ(a.program_id, "OUTER");
  EXPECT_EQ(a.other_ids, std::vector<std::string>{"INNER"});
}

// Comment lines and blank lines stand between the words of a sentence, not among them.
TEST(AnalyseProgram, CommentLinesBetweenTheWordsOfASentence) {
  ProgramAnalysis a = Analyse("x.cbl",
                              "       IDENTIFICATION DIVISION.\n"
                              "       PROGRAM-ID.\n"
                              "\n"
                              "      * the program's name follows\n"
                              "           NAMED.\n"
                              "       PROCEDURE DIVISION.\n"
                              "       P1.\n"
                              "           CALL\n"
                              "      * the target on the next line\n"
                              "               'SUB'.\n"
                              "           STOP RUN.\n",
                              Shipped().Auto());
  ASSERT_TRUE(a.ok()) << a.error;
  EXPECT_EQ(a.program_id, "NAMED");
  // An ASSERT, not an EXPECT, because the next lines index calls[0], which must not happen on an
  // empty list.
  ASSERT_EQ(a.calls.size(), 1u);
  EXPECT_EQ(a.calls[0].target, "SUB");
  // An empty identifier marks a call by literal.
  EXPECT_EQ(a.calls[0].identifier, "");
}

TEST(AnalyseProgram, BinaryFileIsAnError) {
  // The length 10 is given because the literal holds NUL bytes; without it the string would end
  // after 7. The literal is split after \x7f because the E of ELF would otherwise be read as
  // another hex digit.
  ProgramAnalysis a = Analyse("b.cbl",
                              std::string("\x7f"
                                          "ELF\x02\x01\x01\0\0\0",
                                          10),
                              Shipped().Auto());
  EXPECT_FALSE(a.ok());
  EXPECT_NE(a.error.find("binary"), std::string::npos);
}

// Area A is columns 8 to 11: nine spaces put RPROC in column 10, which counts, while eleven put
// PROC in column 12, which does not. The keyword must be a whole word, so PROCESS-CARDS and
// PROCEDURE do not match, but it needs no name after it and may be in lower case.
TEST(UsesProcedureHeaders, AreaAOfCodeLines) {
  struct Case {
    std::string_view source;
    bool expected;
  };
  const Case cases[] = {
      {"       PROC MAIN-LINE.\n", true},
      {"       IPROC READER.\n", true},
      {"         RPROC WALK.\n", true},  // column 10: still area A
      {"       proc main.\n", true},
      {"           PROC MAIN.\n", false},  // area B
      {"      *PROC MAIN.\n", false},      // a comment
      {"      /IPROC MAIN.\n", false},
      {"       PROCESS-CARDS SECTION.\n", false},
      {"       PROCEDURE DIVISION.\n", false},
      {"       PROC\n", true},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UsesProcedureHeaders(c.source), c.expected) << c.source;
  }
}

// LF, CR LF and a lone CR each end one line. An end at the very end of the text starts no further
// line, so "\r\n" gives one empty line and an empty text gives none.
TEST(SplitLines, LineEndsAsTheReaderTakesThem) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(SplitLines("a\nb\r\nc\rd"), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\n\nb\n"), (V{"a", "", "b"}));
  EXPECT_EQ(SplitLines("\r\n"), (V{""}));
  EXPECT_EQ(SplitLines(""), V{});
}

TEST(LooksBinary, TextAndBinary) {
  EXPECT_FALSE(LooksBinary("       PROCEDURE DIVISION.\r\n\tTAB\f\n"));
  EXPECT_FALSE(LooksBinary("caf\xc3\xa9 \xe9\n"));  // characters above 127 are text
  // The explicit length keeps the NUL and what follows it; a plain literal would pass just "ab",
  // which has nothing binary in it.
  EXPECT_TRUE(LooksBinary(std::string("ab\0cd", 5)));
  EXPECT_TRUE(LooksBinary("\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f"));
  EXPECT_FALSE(LooksBinary(""));
}

// The outputs made in memory are byte for byte those of the classic programs.
TEST(AnalyseProgram, OutputsMatchTheClassicPrograms) {
  // The classic programs are given bare names such as PAYROLL and their outputs are read back with
  // dir.Get, so those names have to resolve inside this folder.
  ScratchDir dir(true);
  const std::string source = ReadFile(std::string(KEL_EXAMPLES_DIR) + "PAYROLL.CBL");
  dir.Put("PAYROLL.CBL", source);
  {
    // The writer and the analyser refer to the console, so they are declared after it and
    // destroyed before it. The block ends before PAYROLL.TXT is read back. This run is told to use
    // the plain table, while AnalyseProgram below picks one from the source.
    MemoryConsole console;
    CallsFileWriter calls(console);
    FlowAnalyser flow(console, calls);
    ASSERT_EQ(RunKelpra("IN=PAYROLL OUT=PAYROLL.TXT TAB=PLAIN", console, flow,
                        std::string(KEL_TABLE_DIR)),
              0)
        << console.output();
  }
  MemoryConsole console;
  ASSERT_EQ(RunProgram(kKelchartProgram, console, "IN=PAYROLL OUT=PAYROLL.PRN"), 0)
      << console.output();
  ASSERT_EQ(RunProgram(kKelframeProgram, console, "IN=PAYROLL OUT=PAYROLL.BOX"), 0)
      << console.output();

  ProgramAnalysis a = AnalyseProgram(dir.Path("PAYROLL.CBL"), source, Shipped().Auto());
  ASSERT_TRUE(a.ok()) << a.error;
  // Calls and boxes are compared with CR LF line ends, the default of Joined; the chart comes as
  // finished bytes and is compared as it is.
  EXPECT_EQ(Joined(CallsLines(a)), dir.Get("PAYROLL.TXT"));
  std::string chart;
  std::string error;
  ASSERT_TRUE(ChartBytes(a, "text", &chart, &error)) << error;
  EXPECT_EQ(chart, dir.Get("PAYROLL.PRN"));
  EXPECT_EQ(Joined(BoxLines(a)), dir.Get("PAYROLL.BOX"));

  ASSERT_EQ(RunProgram(kKelweaveProgram, console, "IN=PAYROLL SRC=PAYROLL OUT=PAYROLL.NEW"), 0)
      << console.output();
  std::vector<std::string> merged;
  // Starts as the opposite of what is expected, so the check below passes only if MergedLines
  // really sets it.
  bool crlf = true;
  std::string why;
  ASSERT_TRUE(MergedLines(a, source, &merged, &crlf, &why)) << why;
  EXPECT_FALSE(crlf);
  EXPECT_EQ(Joined(merged, "\n"), dir.Get("PAYROLL.NEW"));
}

TEST(MergedLines, ParagraphBoxesWithoutSectionsAndAFailedMerge) {
  const std::string source =
      "       PROCEDURE DIVISION.\n       P1.\n           PERFORM P2.\n       P2.\n"
      "           STOP RUN.\n";
  ProgramAnalysis a = Analyse("p.cbl", source);
  std::vector<std::string> merged;
  bool crlf = false;
  std::string why;
  ASSERT_TRUE(MergedLines(a, source, &merged, &crlf, &why)) << why;
  std::string text = Joined(merged, "\n");
  // The seven spaces and the line end make this find the paragraph header, not the "PERFORM P2."
  // above it. Searching on from here shows that the box naming P1 as caller comes after the header
  // of P2.
  size_t p2 = text.find("       P2.\n");
  ASSERT_NE(p2, std::string::npos) << text;
  EXPECT_NE(text.find("CALLED BY  :   P1", p2), std::string::npos) << text;

  // Boxes made for one source do not fit another without its sections.
  ProgramAnalysis sections = Analyse("s.cbl",
                                     "       PROCEDURE DIVISION.\n       S1 SECTION.\n"
                                     "       P1.\n           PERFORM S2.\n       S2 SECTION.\n"
                                     "       P2.\n           STOP RUN.\n");
  // The analysis has sections and paragraphs, but the text passed with it has no PROCEDURE
  // DIVISION, so there is no place for the boxes: the merge returns false and gives the reason.
  EXPECT_FALSE(MergedLines(sections, "       IDENTIFICATION DIVISION.\n", &merged, &crlf, &why));
  EXPECT_EQ(why, "no PROCEDURE DIVISION header");
}

// PROC in area A makes the automatic choice take the structured table; an explicit kPlain
// overrides that for the same source.
TEST(AnalyseProgram, StructuredTableForProcedureHeaders) {
  const std::string source =
      "       PROCEDURE DIVISION.\n"
      "       PROC MAIN-LINE.\n"
      "           DISPLAY 'X'\n"
      "       END-PROC.\n";
  ProgramAnalysis a = Analyse("s.cbl", source, Shipped().Auto());
  EXPECT_TRUE(a.structured);
  // This is a copy, so changing the choice does not affect other tests, while its pointers still
  // lead to the shared tables.
  AnalysisTables plain = Shipped().Auto();
  plain.choice = TableChoice::kPlain;
  EXPECT_FALSE(Analyse("s.cbl", source, plain).structured);
}

}  // namespace
}  // namespace kel
