/*
 * Checks the COBOL text the translator writes, at three levels. Two tests send small source
 * programs through the whole translation, with the table read from disk, and look at the resulting
 * text: one compares all of it, the other searches it for whole lines. Two call the naming
 * functions directly with tables of cases. The last one drives a writer by hand, item by item, and
 * gives its text to the program's own line reader and tokenizer to see that literals survive the
 * round trip. The tests share no state: each translation or writer starts afresh.
 */
#include "translator/cobol_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "translator/item_script_test_util.h"
#include "translator/messages.h"
#include "translator/pipeline.h"
#include "translator/reader.h"
#include "translator/translated_program.h"

namespace kel {
namespace {

std::string Table() {
  // The file name is appended to KEL_TABLE_DIR as it stands, so the macro has to end in a path
  // separator. Binary mode keeps the bytes of the table as they are on disk, line ends included.
  std::ifstream in(std::string(KEL_TABLE_DIR) + "COBTABLE.TXT", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Puts a newline after each line, the last one too, so {"A", "B"} gives "A\nB\n" and an empty list
// gives an empty string. Sources and expected programs both go through here, so a comparison also
// covers the final newline.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Uses a new console for each call and drops it on return: what the translation reports there is
// not checked, only the program text it returns.
std::string Translate(const std::vector<std::string>& source) {
  MemoryConsole console;
  return TranslateProgram(Join(source), Table(), console);
}

// Each fixture shows one group of the layout rules on a small program; the expected text is
// the whole translated program.
TEST(CobolWriter, Layout) {
  struct Case {
    // Printed when the comparison fails, as the fixtures have no other name.
    const char* rule;
    std::vector<std::string> source;
    // The fixtures show how a test is turned round. WHILE A = 1 has to leave the loop when the
    // condition is false, so it becomes IF A = 1 THEN NEXT SENTENCE ELSE GO TO ABA-END; UNTIL
    // leaves when it is true and needs only THEN GO TO ABA-END. The first structure of a procedure
    // is labelled ABA here and the second ABB.
    std::vector<std::string> program;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"area A names at 8, statements at 12, a statement carried on at 16; copied lines keep "
       "their columns; sequence numbers and columns 73-80 are not written",
       {"000100 PROCEDURE DIVISION.                                              TAG00100",
        "000200 PROC P                                                           TAG00200",
        "000300     WHILE A = 1 BEGIN                                            TAG00300",
        "000400        MOVE 1 TO B   MOVE 2 TO C                                 TAG00400",
        "000500     ENDITER                                                      TAG00500",
        "000600 EPROC                                                            TAG00600"},
       {"       PROCEDURE DIVISION.",
        "      /",
        "       P SECTION.",
        "       AAA-START.",
        "       ABA.",
        "           IF A = 1 THEN NEXT SENTENCE ELSE",
        "               GO TO ABA-END.",
        "              MOVE 1 TO B   MOVE 2 TO C.",
        "           GO TO ABA.",
        "       ABA-END.",
        "       AAA-EPROC.",
        "           EXIT.",
        "      **",
        "      *"}},
      {"nothing passes column 72: what would goes on at column 16; a condition keeps the "
       "source's line break",
       {"       PROCEDURE DIVISION.",
        "       PROC P",
        "           WHILE A-VERY-LONG-CONDITION-NAME = 1 OR",
        "                 A-VERY-LONG-CONDITION-NAME = 2 BEGIN",
        "              MOVE 1 TO A-VERY-LONG-CONDITION-NAME ENDITER",
        "           SELECT CASE A = 3 BEGIN",
        "              DISPLAY \"A LITERAL PLACED AFTER GENERATED WORDS\" ENDSELECT",
        "       EPROC"},
       {"       PROCEDURE DIVISION.",
        "      /",
        "       P SECTION.",
        "       AAA-START.",
        "       ABA.",
        "           IF A-VERY-LONG-CONDITION-NAME = 1 OR",
        "                 A-VERY-LONG-CONDITION-NAME = 2 THEN NEXT SENTENCE ELSE",
        "               GO TO ABA-END.",
        "              MOVE 1 TO A-VERY-LONG-CONDITION-NAME.",
        "           GO TO ABA.",
        "       ABA-END.",
        "       ABB.",
        "           IF A = 3 THEN NEXT SENTENCE ELSE",
        "               GO TO ABB-TEST-0001.",
        "       ABB-CASE-0001.",
        "              DISPLAY \"A LITERAL PLACED AFTER GENERATED WORDS\".",
        "       ABB-TEST-0001.",
        "       ABB-END.",
        "       AAA-EPROC.",
        "           EXIT.",
        "      **",
        "      *"}},
      {"comment lines keep their place with \"*\" in column 7, blank lines stay blank, the "
       "diagnostic groups are comment lines, a full stop put after a comment goes on the line "
       "before it",
       {"       PROCEDURE DIVISION.",
        "      * THE SOURCE'S OWN COMMENT",
        "       MAIN.",
        "           PERFORM P.",
        "",
        "      D    DISPLAY \"A DEBUGGING LINE\".",
        "           STOP RUN.",
        "           QUIT.",
        "       PROC P",
        "           SEQUENCE",
        "              DISPLAY \"X\"",
        "      * A COMMENT BEFORE THE END OF THE STRUCTURE",
        "           ENDSEQ",
        "           WHILE A = 1 BEGIN",
        "              DISPLAY \"Y\"",
        "           EPROC",
        "           ENDITER",
        "       EPROC"},
       {"       PROCEDURE DIVISION.",
        "      * THE SOURCE'S OWN COMMENT",
        "       MAIN.",
        "           PERFORM P.",
        "",
        "      *    DISPLAY \"A DEBUGGING LINE\".",
        "           STOP RUN.",
        "      *******  INVALID ITEM QUIT                           IGNORED",
        "               .",
        "      /",
        "       P SECTION.",
        "       AAA-START.",
        "       ABA.",
        "              DISPLAY \"X\".",
        "      * A COMMENT BEFORE THE END OF THE STRUCTURE",
        "       ABA-END.",
        "       ABB.",
        "           IF A = 1 THEN NEXT SENTENCE ELSE",
        "               GO TO ABB-END.",
        "              DISPLAY \"Y\".",
        "      ****",
        "      ****** EPROC                          NOT RECOGNISED",
        "      ******   IN THE CURRENT CONTEXT: WHILE",
        "      ****",
        "       AAA-EPROC.",
        "           EXIT.",
        "      **",
        "      *"}},
      {"a literal continued in the source is continued again, the part on each line reaching "
       "column 72 and a quote reopening it in area B; one placed elsewhere than in the source is "
       "cut where its part does not end in a quote",
       {"       PROCEDURE DIVISION.",
        "       PROC P",
        "           UNTIL MSG = \"THE ANSWER IS QUOTED AS FOLLOWS, WITH A PAIR HER",
        "      -    \"E \"\"FORTY-TWO\"\" AND THAT IS ALL.\" BEGIN",
        "              DISPLAY \"THE ANSWER IS QUOTED AS FOLLOWS, WITH A PAIR HERE",
        "      -    \" \"\"FORTY-TWO\"\" AND THAT IS ALL.\"",
        "           ENDITER",
        "       EPROC"},
       {"       PROCEDURE DIVISION.",
        "      /",
        "       P SECTION.",
        "       AAA-START.",
        "       ABA.",
        "           IF MSG =  \"THE ANSWER IS QUOTED AS FOLLOWS, WITH A PAIR HERE",
        "      -    \"\"\"FORTY-TWO\"\" AND THAT IS ALL.\" THEN",
        "               GO TO ABA-END.",
        "              DISPLAY \"THE ANSWER IS QUOTED AS FOLLOWS, WITH A PAIR HERE",
        "      -    \" \"\"FORTY-TWO\"\" AND THAT IS ALL.\".",
        "           GO TO ABA.",
        "       ABA-END.",
        "       AAA-EPROC.",
        "           EXIT.",
        "      **",
        "      *"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    // In the last fixture the UNTIL literal opens at column 24 in the source, and its first part
    // ends in HER at column 72. Written after IF it opens at column 22, so two more characters
    // fit: the E at column 71 and the blank at 72, which does not show in the expected line. The
    // next line therefore starts with three quotes, one reopening the literal and two being the
    // pair before FORTY-TWO. The DISPLAY literal keeps its column, and so its cut.
    EXPECT_EQ(Translate(c.source), Join(c.program)) << c.rule;
  }
}

TEST(CobolWriter, ShortReservedWords) {
  for (const char* word : {"ADD", "XML", "NOT", "EOS", "SET"})
    EXPECT_TRUE(IsShortReservedWord(word)) << word;
  // Near misses: one letter off a reserved word (ADE, XMM), a letter short or over (AD, ADDS),
  // lower case, and the empty string, which has to be answered as well.
  for (const char* word : {"ADE", "ACD", "XMM", "AAA", "ZZZ", "AD", "ADDS", "add", ""}) {
    EXPECT_FALSE(IsShortReservedWord(word)) << word;
  }
}

TEST(CobolWriter, StructureLabelNames) {
  struct Case {
    const char* label;
    const char* role;
    // Names already in use by the program, which the result must not repeat.
    std::unordered_set<std::string> avoid;
    const char* name;
  };
  // The names are tried in order: the bare label for a start, then label and role, then a number
  // from 2 upwards. With ABA-END and ABA-END-2 both taken, the end of ABA becomes ABA-END-3.
  const std::vector<Case> cases = {
      {"ABA", "WHILE", {}, "ABA"},          // a start keeps the bare label
      {"ABA", "END", {}, "ABA-END"},        // the end and the ADMIT part have their role
      {"ABA", "ADMIT", {}, "ABA-ADMIT"},    //
      {"ANB", "POSIT", {}, "ANB"},          //
      {"AND", "UNTIL", {}, "AND-UNTIL"},    // a reserved word is never bare
      {"END", "SELECT", {}, "END-SELECT"},  //
      {"SET", "SEQUENCE", {}, "SET-SEQUENCE"},
      {"999", "WHILE", {}, "999-WHILE"},       // nor a name of digits only
      {"ABA", "WHILE", {"ABA"}, "ABA-WHILE"},  // nor one the program has
      {"ABA", "END", {"ABA-END"}, "ABA-END-2"},
      {"ABA", "END", {"ABA-END", "ABA-END-2"}, "ABA-END-3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StructureLabelName(c.label, c.role, c.avoid), c.name) << c.label << " " << c.role;
  }
}

// Labels that the program's own names would make ambiguous are written under other names,
// also when the program's name comes after the label.
TEST(CobolWriter, LabelsKeepClearOfTheProgramsNames) {
  // Two clashes are set up. The data item ABA comes before the WHILE that would be labelled ABA;
  // the paragraph ABB-END comes after the SEQUENCE whose end would have that name, so it can be
  // avoided only if the program's later names are known when the label is written.
  std::string program = Translate({
      "       DATA DIVISION.",
      "       WORKING-STORAGE SECTION.",
      "       01  ABA                     PIC 9 VALUE 0.",
      "       PROCEDURE DIVISION.",
      "       PROC P",
      "           WHILE ABA < 2 BEGIN",
      "              ADD 1 TO ABA",
      "           ENDITER",
      "           SEQUENCE",
      "              DISPLAY ABA",
      "           ENDSEQ",
      "       EPROC",
      "       LATER SECTION.",
      "       ABB-END.",
      "           STOP RUN.",
  });
  // Only the clashing names change: ABA-END and ABB stay as they are, and the GO TO has to follow
  // its renamed label. The program's own ABB-END must still be there, unaltered.
  for (const char* line :
       {"       ABA-WHILE.", "           GO TO ABA-WHILE.", "               GO TO ABA-END.",
        "       ABB.", "       ABB-END-2.", "       ABB-END."}) {
    // The newlines on both sides make this a match of a whole line, so ABB-END-2 cannot pass for
    // ABB-END.
    EXPECT_NE(program.find(std::string("\n") + line + "\n"), std::string::npos) << line << "\n"
                                                                                << program;
  }
  EXPECT_EQ(program.find("\n       ABA.\n"), std::string::npos) << program;
}

// Written anywhere on a line and of any length, a literal is read back as the same literal.
TEST(CobolWriter, ContinuedLiteralsReadBackWhole) {
  std::vector<std::string> literals;
  for (int length : {1, 2, 40, 49, 50, 51, 52, 53, 59, 60, 61, 62, 100, 119, 120, 121, 300}) {
    literals.push_back("\"" + std::string(static_cast<size_t>(length), 'X') + "\"");
    std::string quoted(static_cast<size_t>(length), 'Q');
    // Puts a pair of quotes at every seventh character, so that some cuts fall beside or inside a
    // pair. Two characters replace two, which keeps the length; the bound skips a place with one
    // character left. For length 50 the pairs start at 0, 7 and so on to 42, and 49 is left out.
    for (size_t i = 0; i + 1 < quoted.size(); i += 7) quoted.replace(i, 2, "\"\"");
    literals.push_back("\"" + quoted + "\"");
  }
  for (const std::string& literal : literals) {
    // The word before the literal grows by one letter each time, which moves the place where the
    // literal starts and so where it is cut.
    for (size_t lead = 1; lead <= 12; ++lead) {
      CobolWriter writer;
      for (const Item& item : ScriptItems("P:MAIN . _ W:DISPLAY/V _ W:" + std::string(lead, 'W'))) {
        writer.Take(item);
      }
      writer.Take(MakeItem(' ', " "));
      writer.Take(MakeItem('L', literal));
      writer.Take(MakeItem('.', "."));
      writer.Take(MakeItem('$'));
      // The end item must have completed the text before it is read back; if not, the whole test
      // stops here.
      ASSERT_TRUE(writer.finished());

      MemoryConsole console;
      Messages messages(console);
      int64_t no_line = 0;
      messages.BindLineCounter(&no_line);
      TextRecordSource records{std::string(writer.text())};
      LineReader lines(records, messages);
      RunState state;
      // The script has no division header, so the tokenizer is told by hand that it is reading
      // procedure text.
      state.sentence.division = Division::kProcedure;
      Tokenizer tokenizer(lines, state);
      std::vector<std::string> read;
      // The comma reads the next item before its type is tested, so the end item stops the loop
      // without reaching the body. The one item is filled again each time, hence the copy of its
      // text.
      for (Item item; tokenizer.Next(item), item.type != ItemType::kEnd;) {
        if (item.type == ItemType::kLiteral)
          read.push_back(item.text.substr(0, static_cast<size_t>(item.length)));
      }
      // Comparing the whole list also catches a literal that comes back in two pieces, twice or
      // not at all.
      EXPECT_EQ(read, std::vector<std::string>{literal}) << writer.text();
      // Steps from newline to newline, relying on the text ending in one. A line from 100 with its
      // newline at 172 has 72 characters and just passes; the next starts at 173.
      for (size_t pos = 0, end; pos < writer.text().size(); pos = end + 1) {
        end = writer.text().find('\n', pos);
        EXPECT_LE(end - pos, 72u) << writer.text();
      }
    }
  }
}

}  // namespace
}  // namespace kel
