/*
 * Checks how physical source lines become program lines in fixed, variable, free and auto format,
 * along with the format names, tab expansion and sequence-area test. Most reader cases go through
 * one helper that runs a text to its end and renders the result as a single string, so that a
 * table row can state a whole source and its outcome. The file-backed reader is instead run in
 * step with a reader over the same text in memory. The sequence-area test is compared with a slow,
 * obvious version of the same rule.
 */
#include "source/format_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/scratch_dir_test_util.h"

namespace kel {
namespace {

// One line per program line: "C " code, "- " continuation, "* " comment, then the text
// without trailing spaces; "free" marks lines read without columns.
std::string Dump(std::string text, SourceFormat format, bool* debugging = nullptr) {
  TextPhysicalLines lines(std::move(text));
  FormatState state;
  // Set before the reader is built on this state. The state is new for each call, so a format
  // switch or DEBUGGING MODE in one text cannot reach the next.
  state.format = format;
  FormatReader reader(lines, state);
  ProgramLine line;
  std::string out;
  while (reader.Next(&line)) {
    out += line.kind == ProgramLine::Kind::kCode           ? "C "
           : line.kind == ProgramLine::Kind::kContinuation ? "- "
                                                           : "* ";
    // Trimmed in a copy, since columns that are padded or cut at column 72 would otherwise make
    // the expected text depend on trailing spaces.
    std::string t = line.text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    out += t;
    // Marked line by line, because a directive or auto detection can change the format in the
    // middle of a text.
    if (!line.columns) out += " (free)";
    out += "\n";
  }
  // Read only after the loop: the flag is set by lines met on the way.
  if (debugging != nullptr) *debugging = state.debugging;
  return out;
}

struct Case {
  const char* name;
  SourceFormat format;
  const char* text;
  const char* dump;
};

// A directive line is itself reported in the format in force before it, and the new format holds
// from the next line. So in the part-way case `>>source fixed` is still marked free, while the
// MOVE after it is not.
TEST(FormatReader, Formats) {
  // In the tab row the first tab fills indexes 0-7 and PERFORM takes 8-14, so the second tab, at
  // 15, becomes one space. The text starts at index 7, which leaves one space before PERFORM
  // besides the one in "C ".
  const Case cases[] = {
      {"fixed columns", SourceFormat::kFixed,
       "000100 PARA-1.                                                          IDENT\n"
       "000200*A COMMENT\n"
       "000300/PAGE\n"
       "000400-    \"CONTINUED\"\n"
       "\n"
       "000500     MOVE A TO B. *> NOTE\n",
       "C PARA-1.\n* A COMMENT\n* PAGE\n-     \"CONTINUED\"\n* \nC     MOVE A TO B.\n"},
      {"a comment mark inside a literal stays", SourceFormat::kFixed,
       "           DISPLAY '*> NOT' \"*>\".\n", "C     DISPLAY '*> NOT' \"*>\".\n"},
      {"variable runs to 250", SourceFormat::kVariable,
       "           MOVE A TO B                                                      "
       "  C D.\n",
       "C     MOVE A TO B                                                        C D.\n"},
      {"free format", SourceFormat::kFree,
       "procedure division.\n  *> comment\nmain.\n    display 'x' *> trailing\n",
       "C procedure division. (free)\n* *> comment (free)\nC main. (free)\n"
       "C     display 'x' (free)\n"},
      {"directives switch part-way", SourceFormat::kFixed,
       "       >>SOURCE FORMAT IS FREE\nmove a to b.\n>>source fixed\n"
       "       MOVE C TO D.\n      $SET SOURCEFORMAT\"FREE\"\nx.\n",
       "* >>SOURCE FORMAT IS FREE\nC move a to b. (free)\n* >>source fixed (free)\n"
       "C MOVE C TO D.\n* $SET SOURCEFORMAT\"FREE\"\nC x. (free)\n"},
      {"variable by directive", SourceFormat::kFixed,
       "      >>SOURCE FORMAT VARIABLE\n"
       "           MOVE A TO B                                                      "
       "  C D.\n",
       "* >>SOURCE FORMAT VARIABLE\n"
       "C     MOVE A TO B                                                        C D.\n"},
      {"auto: fixed stays fixed", SourceFormat::kAuto,
       "000100 IDENTIFICATION DIVISION.\n000200*COMMENT\nABCDEF-    \"X\"\n",
       "C IDENTIFICATION DIVISION.\n* COMMENT\n-     \"X\"\n"},
      {"auto: division header in column 1", SourceFormat::kAuto,
       "identification division.\nprogram-id. x.\n",
       "C identification division. (free)\nC program-id. x. (free)\n"},
      {"auto: *> before column 8", SourceFormat::kAuto,
       "       IDENTIFICATION DIVISION.\n*> free from here\n   move a to b.\n",
       "C IDENTIFICATION DIVISION.\n* *> free from here (free)\nC    move a to b. (free)\n"},
      {"auto: a letter in column 7", SourceFormat::kAuto, "  data division.\n",
       "C   data division. (free)\n"},
      {"tabs to the next stop of 8", SourceFormat::kFixed, "\tPERFORM\tP2.\n", "C  PERFORM P2.\n"},
      {"debugging lines are comments without DEBUGGING MODE", SourceFormat::kFixed,
       "      D    DISPLAY X.\n      d    DISPLAY Y.\n", "*     DISPLAY X.\n*     DISPLAY Y.\n"},
      {"debugging lines are code with it", SourceFormat::kFixed,
       "       SOURCE-COMPUTER. X WITH Debugging MODE.\n      D    DISPLAY X.\n"
       "       >>D DISPLAY Y.\n",
       "C SOURCE-COMPUTER. X WITH Debugging MODE.\nC     DISPLAY X.\nC  DISPLAY Y.\n"},
      {"free debugging line", SourceFormat::kFree, ">>D display x.\n", "* >>D display x. (free)\n"},
  };
  // The row's name goes into the message because all rows share this one check; EXPECT lets the
  // remaining rows run after a mismatch.
  for (const Case& c : cases) EXPECT_EQ(Dump(c.text, c.format), c.dump) << c.name;
}

TEST(FormatReader, DebuggingModeIsNoted) {
  bool debugging = false;
  Dump("       SOURCE-COMPUTER. X WITH DEBUGGING MODE.\n", SourceFormat::kFixed, &debugging);
  EXPECT_TRUE(debugging);
  // The flag is still true from the call above, so this also shows that false is written back, and
  // that a comment line does not turn the mode on.
  Dump("      *SOURCE-COMPUTER. X WITH DEBUGGING MODE.\n", SourceFormat::kFixed, &debugging);
  EXPECT_FALSE(debugging);
  // Hides the outer Case within this test. The line is a std::string so that the loop can append
  // the line end with `+`.
  struct Case {
    std::string line;
    bool noted;
  } cases[] = {
      {"       SOURCE-COMPUTER. BIG-BOX WITH DEBUGGING MODE.", true},
      {"       source-computer. big-box with debugging mode.", true},
      {"       SOURCE-COMPUTER. X WITH Debugging Mode.", true},
      {"       SOURCE-COMPUTER. X WITH DEBUGGING.", false},          // no MODE
      {"       SOURCE-COMPUTER. X WITH REBUGGING MODE.", false},     // not D
      {"       SOURCE-COMPUTER. BEBUGGING DEBUGGING MODE.", false},  // only the first counts
      {"       SOURCE-COMPUTER. X WITH DEBUGGIN MODE.", false},
      {"       SOURCE-COMPUTER. B B B B WITH DEBUGGING MODE.", true},  // many B before it
  };
  for (const Case& c : cases) {
    Dump(c.line + "\n", SourceFormat::kFixed, &debugging);
    EXPECT_EQ(debugging, c.noted) << c.line;
  }
}

TEST(FormatReader, ParseSourceFormat) {
  // Starts at a value that none of the names below gives, and each expected format differs from
  // the one before, so a call that left `f` alone would be noticed.
  SourceFormat f = SourceFormat::kAuto;
  EXPECT_TRUE(ParseSourceFormat("Free", &f));
  EXPECT_EQ(f, SourceFormat::kFree);
  EXPECT_TRUE(ParseSourceFormat("variable", &f));
  EXPECT_EQ(f, SourceFormat::kVariable);
  EXPECT_TRUE(ParseSourceFormat("FIXED", &f));
  EXPECT_EQ(f, SourceFormat::kFixed);
  EXPECT_FALSE(ParseSourceFormat("loose", &f));
  EXPECT_EQ(SourceFormatName(SourceFormat::kFree), "free");
}

// The spaces a tab gives depend on where it stands: six at index 2, one at index 7, and a full
// eight at index 8, which is already a stop.
TEST(FormatReader, ExpandTabs) {
  const std::pair<const char*, const char*> cases[] = {{"\tA", "        A"},
                                                       {"AB\tC", "AB      C"},
                                                       {"1234567\t8", "1234567 8"},
                                                       {"12345678\t9", "12345678        9"},
                                                       {"none", "none"}};
  for (auto [in, out] : cases) {
    std::string line = in;
    ExpandTabs(&line);
    EXPECT_EQ(line, out) << in;
  }
}

// The main source is read from its file's buffer directly (not through PhysicalLines::Read()):
// the same physical lines, line numbers and program lines as the text read in memory, for every
// kind of line end, a line longer than the limit, a last line without an end, and lines that
// cross the reader's buffer.
TEST(FormatReader, FileLinesAreReadAsTheTextGivesThem) {
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    // The X moves from column 19 to column 108 as the padding grows from 0 to 89 spaces, so from
    // `i % 90` = 54 on it stands past column 72.
    std::string line = "000100 MOVE A TO B" + std::string(static_cast<size_t>(i % 90), ' ') + "X";
    text += line + (i % 3 == 0 ? "\r\n" : "\n");
    if (i % 500 == 7) text += std::string(5000, 'L') + "\n";
    if (i % 700 == 9) text += "\n\r\n      * COMMENT\n";
  }
  text += "000200 LAST LINE";
  // Declared before the file reader and therefore destroyed after it.
  ScratchDir dir;
  FilePhysicalLines file;
  ASSERT_EQ(file.Open(dir.Put("A.CBL", text)), OpenStatus::kOk);
  TextPhysicalLines memory(text);
  // Each reader needs a state of its own: reading changes it, and a shared one would let one
  // reader influence the other.
  FormatState file_state, memory_state;
  FormatReader from_file(file, file_state), from_memory(memory, memory_state);
  ProgramLine a, b;
  int64_t lines = 0;
  for (;;) {
    const bool more = from_memory.Next(&b);
    // Both readers must end on the same call. ASSERT stops at the first difference, as every later
    // line would likely differ too once the two are out of step.
    ASSERT_EQ(from_file.Next(&a), more) << "line " << lines;
    if (!more) break;
    // Counted before the checks below, so the line numbers compared start at 1.
    ++lines;
    ASSERT_EQ(from_file.physical(), from_memory.physical()) << "line " << lines;
    ASSERT_EQ(from_file.line_number(), lines);
    ASSERT_EQ(a.text, b.text) << "line " << lines;
  }
  // Guards against both readers stopping early together, which the loop would accept. The text
  // holds 3022 lines: 3000 from the loop, 6 long ones, 15 from the blank and comment groups, and
  // the last.
  EXPECT_GT(lines, 3000);
  EXPECT_FALSE(from_file.failed());
}

// The sequence-area test, eight columns at a time, against a look at each column: every byte
// value in each of columns 1-7 of a line of digits and spaces, and random lines of the
// characters around the digits and the indicators.
bool SequenceAreaByColumns(std::string_view line) {
  // A line shorter than six characters is judged by those it has, so an empty line passes.
  for (char c : line.substr(0, 6)) {
    if (c != ' ' && (c < '0' || c > '9')) return false;
  }
  // A missing column 7 counts as a plain one. Other indicators, such as D, do not pass.
  return line.size() < 7 || line[6] == ' ' || line[6] == '*' || line[6] == '-' || line[6] == '/';
}

TEST(PlainSequenceArea, AgreesWithALookAtEachColumn) {
  for (size_t col = 0; col < 7; ++col) {
    // An int, because a byte counter could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
      std::string line = "001 00 MOVE A TO B.";
      line[col] = static_cast<char>(b);
      EXPECT_EQ(PlainSequenceArea(line), SequenceAreaByColumns(line)) << col << " " << b;
    }
  }
  // A '!' after a space is no sequence number (a borrow from the space's byte took it for one).
  EXPECT_FALSE(PlainSequenceArea("00 !00 MOVE A TO B."));
  // The same line with a digit in place of the '!', showing that this character alone causes the
  // refusal above.
  EXPECT_TRUE(PlainSequenceArea("00 000 MOVE A TO B."));
  // '/' and ':' are the neighbours of the digits in ASCII, '!' follows the space, and \x80 has the
  // high bit set: the places where arithmetic on whole bytes is most easily off by one.
  const std::string alphabet = " !09/:*-+D\x80";
  // A fixed seed gives the same lines on every run, so a failure can be repeated.
  std::mt19937 random(29);
  for (int k = 0; k < 20000; ++k) {
    // Lengths run from 0 to 10, to cover lines that end inside the sequence area and those with
    // fewer than eight characters to load.
    std::string line(random() % 11, ' ');
    for (char& c : line) c = alphabet[random() % alphabet.size()];
    EXPECT_EQ(PlainSequenceArea(line), SequenceAreaByColumns(line)) << line;
  }
}

}  // namespace
}  // namespace kel
