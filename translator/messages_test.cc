/*
 * Checks message text and comment items character by character, so a change in padding, spelling
 * or field width shows up as a failure. The message line is tested through its free functions
 * first and then through Messages, which adds the bound line counter and the console. Comment
 * group texts are compared as plain strings, while the comment item is checked field by field. No
 * test shares state with another.
 */
#include "translator/messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace kel {
namespace {

TEST(Messages, LineNumberEditing) {
  // Numbers are right-aligned in ten characters, so 1234 gives five spaces and "1,234". The last
  // row loses its leading 1, because 123456789 has nine digits.
  const std::vector<std::pair<int64_t, std::string>> cases = {
      {0, "         0"},         {12, "        12"},      {999, "       999"},
      {1234, "     1,234"},      {1000000, " 1,000,000"}, {99999999, "99,999,999"},
      {123456789, "23,456,789"},  // the edited field holds eight digits
  };
  for (const auto& [line, shown] : cases) EXPECT_EQ(EditLineNumber(line), shown) << line;
}

TEST(Messages, MessageLines) {
  struct Case {
    std::string code;
    int64_t line;
    std::string shown;
  };
  // Trailing spaces are cut from a table row's line, so code 9999, which has no text, ends at the
  // line number. The line for an unknown code keeps its final space.
  const std::vector<Case> cases = {
      {"0201", 12, "** 0201 WARNING  at line         12  No ID or IDENTIFICATION DIVISION"},
      {"0101", 0,
       "** 0101 ERROR    at line          0  Too many entries in format table. Limit 600"},
      {"0314", 1234, "** 0314 WARNING  at line      1,234  Misplaced stucture subcommand"},
      {"0404", 7,
       "** 0404 COMMENT  at line          7  Option 4  'Insert path/trace code ' selected"},
      // Row 39: code and letter only.
      {"9999", 5, "** 9999 ERROR    at line          5"},
      // Four spaces find the blank row 38.
      {"    ", 5, "**      COMMENT  at line          5"},
      {"0999", 5, "ERROR CODE 0999 NOT IN TABLE "},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageLine(c.code, c.line), c.shown) << c.code;
}

TEST(Messages, CodesShowTheirRows) {
  // A code is shown with its four digits, its severity and its text.
  struct Case {
    MessageCode code;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {MessageCode::kTableFull,
       "** 0101 ERROR    at line          3  Too many entries in format table. Limit 600"},
      {MessageCode::kNoProcedureDivision,
       "** 0204 WARNING  at line          3  No PROCEDURE DIVISION"},
      {MessageCode::kNoAdmit,
       "** 0317 WARNING  at line          3  No ADMIT found in this ASSUME/POSIT stucture"},
      {MessageCode::kStructureAbandoned,
       "** 0399 ERROR    at line          3  Processing of current structure abandoned"},
      {MessageCode::kOptionExtraDiagnostics,
       "** 0406 COMMENT  at line          3  Option 5B 'Extra diagnostics' selected"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageLine(c.code, 3), c.shown);
    // The code's four digits, such as "0101" for 101, must find the same row as the enum value
    // does.
    EXPECT_EQ(MessageLine(CodeText(c.code), 3), c.shown);
  }
}

TEST(Messages, MessageLineColumns) {
  // Columns 1-35 are fixed; the text starts in column 38 and the line never passes column 132.
  std::string line = MessageLine("0121", 99999999);
  // The widest line number fills its ten columns, so the two spaces before the text, columns 36
  // and 37, are easy to see.
  EXPECT_EQ(line.substr(0, 37), "** 0121 ERROR    at line 99,999,999  ");
  EXPECT_EQ(line.substr(37), "Nesting too deep. Stack limit 36 levels");
  EXPECT_LE(line.size(), 132u);
}

TEST(Messages, IssueUsesTheBoundCounter) {
  MemoryConsole console;
  Messages messages(console);
  messages.Issue(MessageCode::kNoProcedureDivision);
  // Messages keeps the address and reads the counter at each Issue, so this variable must live as
  // long as messages are issued.
  int64_t records = 41;
  messages.BindLineCounter(&records);
  messages.Issue(MessageCode::kNoProcedureDivision);
  EXPECT_EQ(console.output(),
            "** 0204 WARNING  at line          0  No PROCEDURE DIVISION\n"
            "** 0204 WARNING  at line         41  No PROCEDURE DIVISION\n");
}

TEST(Messages, CommentGroupsCutTextsToTheirFields) {
  // These 36 characters overrun the 30-character item field, which ends after "0123".
  const std::string long_text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  EXPECT_EQ(InvalidItemText(long_text),
            "******  INVALID ITEM ABCDEFGHIJKLMNOPQRSTUVWXYZ0123 IGNORED");
  // A short name is padded to 30 characters, which keeps IGNORED in the same column.
  EXPECT_EQ(InvalidItemText("ENDSEQ"),
            "******  INVALID ITEM ENDSEQ                         IGNORED");
  auto report = NotRecognisedTexts(long_text, "SELECT-THE-CASE-WORD-LONG");
  EXPECT_EQ(report[0], "***");
  EXPECT_EQ(report[1], "***** ABCDEFGHIJKLMNOPQRSTUVWXYZ0123 NOT RECOGNISED");
  EXPECT_EQ(report[2], "*****   IN THE CURRENT CONTEXT: SELECT-THE-CASE-WORD");
  EXPECT_EQ(report[3], "***");
  auto eof = EndOfFileTexts();
  EXPECT_EQ(eof[1], "*     ERROR   UNEXPECTED END OF FILE");
}

TEST(Messages, CommentItem) {
  Item item;
  item.cls = ItemClass::kVerb;
  // The class and text are filled beforehand to show that both are replaced.
  item.text = "OLD TEXT THAT IS LONGER";
  // Of these 74 characters the first 65 are kept, so TAIL is lost.
  MakeCommentItem(std::string(70, '*') + "TAIL", &item);
  EXPECT_EQ(Letter(item.type), '*');
  EXPECT_EQ(Letter(item.cls), ' ');
  EXPECT_EQ(item.column, 7);
  EXPECT_EQ(item.indent, 7);
  EXPECT_EQ(item.length, 66);
  // One asterisk more than the prepared text, cut to 66 characters.
  EXPECT_EQ(item.text, std::string(66, '*'));
}

}  // namespace
}  // namespace kel
