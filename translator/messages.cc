/*
 * Turns message codes into finished report lines and builds a few fixed texts around them. A code,
 * given as an enum value or as text, is looked up in a constant table; the severity letter and
 * text of its row go through one formatter, which adds the edited line number and cuts the result
 * to the line width. Codes that are not found give a "NOT IN TABLE" text instead of failing.
 * Nothing is printed here: the functions return strings, except the one that fills in a comment
 * item for its caller.
 */
#include "translator/messages.h"

#include <algorithm>
#include <iterator>

#include "platform/field.h"

namespace kel {
namespace {

// The message table: one row per code, in the order of the codes, with the severity letter
// (E error, W warning, C comment) and the text.
struct MessageRow {
  MessageCode code;
  // A letter other than E or W is printed as COMMENT.
  char severity;
  std::string_view text;
};
constexpr MessageRow kMessageRows[] = {
    {MessageCode::kTableFull, 'E', "Too many entries in format table. Limit 600"},
    {MessageCode::kLiteralTooLong, 'E', "Non numeric literal too long. Limit 1000 chars"},
    {MessageCode::kTooManyProcedures, 'E', "Too many procedures. Limit is 36"},
    {MessageCode::kNestingTooDeep, 'E', "Nesting too deep. Stack limit 36 levels"},
    {MessageCode::kTooManyStructures, 'E', "Too many structures at one level. Limit 36"},
    {MessageCode::kCopyMemberMissing, 'W', "COPY member not found, left out:"},
    {MessageCode::kCopyMemberCycle, 'W', "COPY member copies itself, left out:"},
    {MessageCode::kCopyTooDeep, 'W', "COPY members too deep or too many, left out:"},
    {MessageCode::kCopyUnended, 'W', "COPY or REPLACE without its full stop, left out"},
    {MessageCode::kNoIdentificationDivision, 'W', "No ID or IDENTIFICATION DIVISION"},
    {MessageCode::kNoEnvironmentDivision, 'W', "No ENVIRONMENT DIVISION"},
    {MessageCode::kNoDataDivision, 'W', "No DATA DIVISION"},
    {MessageCode::kNoProcedureDivision, 'W', "No PROCEDURE DIVISION"},
    {MessageCode::kToInserted, 'W', "'TO' inserted after 'GO'"},
    {MessageCode::kFullStopInserted, 'W', "Full stop inserted before paragraph or section"},
    {MessageCode::kNameTooLong, 'E', "Dataname or paragraph name too long. Limit 30"},
    {MessageCode::kStructureOutsideProcedure, 'E', "Structure command found outside procedure"},
    {MessageCode::kEndOfInputInProcedure, 'E', "End of input file before end of procedure"},
    {MessageCode::kNoPsvName, 'W', "No PSV in inverted routine. Default generated"},
    {MessageCode::kNoStackPointer, 'W', "No stack ptr in recursive routine. Default used"},
    {MessageCode::kUnexpectedEndOfProcedure, 'E', "Unexpected end of procedure"},
    {MessageCode::kInvalidHeaderItem, 'E', "Invalid item in procedure header"},
    {MessageCode::kUnexpectedEndOfInput, 'E', "Unexpected end of input"},
    {MessageCode::kEndOfInputInStructure, 'E', "End of input before end of structure"},
    {MessageCode::kEndOfProcedureInStructure, 'E', "End of procedure before end of structure"},
    {MessageCode::kConditionEndExpected, 'E', "End of condition expected here"},
    {MessageCode::kEndOfFileInCondition, 'E', "End of file before end of COBOL condition"},
    {MessageCode::kMisplacedSubcommand, 'W', "Misplaced stucture subcommand"},
    {MessageCode::kSelectionConditionExpected, 'E', "Start of selection condition expected here"},
    {MessageCode::kSecondUnconditionalCase, 'E', "More than one unconditional case (ELSE rule)"},
    {MessageCode::kNoAdmit, 'W', "No ADMIT found in this ASSUME/POSIT stucture"},
    {MessageCode::kQuitOutsidePosit, 'W', "Quit found outside a POSIT/ASSUME. Quit ignored"},
    {MessageCode::kPseudoIoNotInverted, 'E', "Pseudo I-O found in Non-inverted procedure"},
    {MessageCode::kNotRecognised, 'E', "Item above not recognised. Ignored"},
    {MessageCode::kStructureAbandoned, 'E', "Processing of current structure abandoned"},
    {MessageCode::kOptionNewlineAfterFullStop, 'C', "Option 1  'Newline after full stop' selected"},
    {MessageCode::kOptionTwoUnused, 'C', "Option 2 not used at present"},
    {MessageCode::kOptionNewlineAfterComma, 'C', "Option 3  'Newline after comma' selected"},
    {MessageCode::kOptionTraceCode, 'C', "Option 4  'Insert path/trace code ' selected"},
    {MessageCode::kOptionRemoveComments, 'C', "Option 5A 'Remove comments' selected"},
    {MessageCode::kOptionExtraDiagnostics, 'C', "Option 5B 'Extra diagnostics' selected"},
};

// Rows without a text that no code of the program uses but the table holds: four spaces (a
// blank row) and 9999 (code and letter only).
constexpr MessageRow kTextlessRows[] = {
    {static_cast<MessageCode>(9999), 'E', ""},
};

// Every code has its row: the rows stand in the order of the codes, one each.
constexpr bool RowsInCodeOrder() {
  for (size_t i = 1; i < std::size(kMessageRows); ++i) {
    // Using >= rejects a repeated code as well as one out of order.
    if (kMessageRows[i - 1].code >= kMessageRows[i].code) return false;
  }
  return true;
}
static_assert(RowsInCodeOrder());
// Order alone would not notice a missing row, so the count is checked too. A new row must go in at
// its place in the order and kMessageCodeCount must match, or the build stops.
static_assert(std::size(kMessageRows) == kMessageCodeCount);

constexpr size_t kLineWidth = 132;

}  // namespace

// The result is 10 characters wide, filled with spaces on the left. The sign is dropped and only
// the last eight digits are kept: 123456789 gives "23,456,789" and 0 gives nine spaces and "0".
std::string EditLineNumber(int64_t line) {
  // ZZ,ZZZ,ZZ9: eight digits at most, as a numeric move into the edited field keeps them.
  uint64_t n = static_cast<uint64_t>(line < 0 ? -line : line) % 100000000u;
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: 1234 gets it at i =
    // 1, with three left. The test on i keeps 123456 from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  // Eight digits and two commas make at most 10 characters, so this unsigned subtraction cannot
  // wrap.
  return std::string(10 - out.size(), ' ') + out;
}

namespace {

// The severity words are all eight characters wide, so with a four-character code the message text
// starts at column 38 and has 95 columns before the cut.
std::string FormatLine(std::string_view padded_code, char severity_letter, std::string_view text,
                       int64_t line) {
  std::string_view severity;
  switch (severity_letter) {
    case 'E':
      severity = "ERROR   ";
      break;
    case 'W':
      severity = "WARNING ";
      break;
    default:
      severity = "COMMENT ";
      break;
  }
  std::string out = "** ";
  out.append(padded_code);
  out.push_back(' ');
  out.append(severity);
  out.append(" at line ");
  out.append(EditLineNumber(line));
  out.append("  ");
  out.append(text);
  // Cuts a line that is too long; the spaces added to a shorter one are trimmed again below.
  out.resize(kLineWidth, ' ');
  return std::string(TrimRight(out));
}

}  // namespace

std::string CodeText(MessageCode code) {
  std::string digits = std::to_string(static_cast<int>(code));
  // The min stops the subtraction from wrapping for a code of more than four digits, which is then
  // written in full. 101 becomes "0101".
  return std::string(4 - std::min<size_t>(digits.size(), 4), '0') + digits;
}

// Searches only the rows that have a text, so 9999 is reported as not in the table here, although
// the overload taking text finds it.
std::string MessageLine(MessageCode code, int64_t line) {
  for (const MessageRow& row : kMessageRows) {
    if (row.code == code) return FormatLine(CodeText(code), row.severity, row.text, line);
  }
  return "ERROR CODE " + CodeText(code) + " NOT IN TABLE ";
}

// Codes are compared as text after padding on the right, so "0101" matches but "101" becomes "101
// " and does not.
std::string MessageLine(std::string_view code, int64_t line) {
  std::string padded_code = Pad(code, 4);
  // An empty code also ends up here, as four spaces, and gives a COMMENT line with the line number
  // and no text.
  if (IsBlank(padded_code)) return FormatLine(padded_code, ' ', "", line);  // the blank row
  for (const MessageRow& row : kMessageRows) {
    if (CodeText(row.code) == padded_code)
      return FormatLine(padded_code, row.severity, row.text, line);
  }
  for (const MessageRow& row : kTextlessRows) {
    if (CodeText(row.code) == padded_code) return FormatLine(padded_code, row.severity, "", line);
  }
  return "ERROR CODE " + padded_code + " NOT IN TABLE ";
}

std::string InvalidItemText(std::string_view item_text) {
  return "******  INVALID ITEM " + Pad(item_text, 30) + " IGNORED";
}

std::array<std::string, 4> NotRecognisedTexts(std::string_view item_text,
                                              std::string_view keyword) {
  return {"***", "***** " + Pad(item_text, 30) + " NOT RECOGNISED",
          "*****   IN THE CURRENT CONTEXT: " + Pad(keyword, 20), "***"};
}

std::array<std::string, 3> EndOfFileTexts() {
  return {"*", "*     ERROR   UNEXPECTED END OF FILE", "*"};
}

// Overwrites the caller's item, which must not be null, with a full comment line: the asterisk in
// column 7 and text up to column 72, 66 characters in all.
void MakeCommentItem(std::string_view prepared, Item* item) {
  item->Clear();
  item->type = ItemType::kComment;
  item->column = 7;
  item->indent = 7;
  item->length = 66;
  // The text is built by appending, so it relies on Clear having emptied the item first.
  item->text.push_back('*');
  // With the asterisk, 65 characters fill the item; the rest of a longer text is dropped, and an
  // empty one leaves the asterisk and spaces.
  item->text.append(prepared.substr(0, 65));
  item->text.resize(66, ' ');
}

}  // namespace kel
