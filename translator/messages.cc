#include "translator/messages.h"

#include "platform/field.h"

namespace kel {
namespace {

// The message table: code (4), severity letter (1), text (55, starting with a space).
// Row 38 is blank; rows 39 and 40 hold only the code and the letter.
constexpr std::array<std::string_view, 40> kRows = {
    "0101E Too many entries in format table. Limit 600",
    "0110E Non numeric literal too long. Limit 1000 chars",
    "0120E Too many procedures. Limit is 36",
    "0121E Nesting too deep. Stack limit 36 levels",
    "0122E Too many structures at one level. Limit 36",
    "0201W No ID or IDENTIFICATION DIVISION",
    "0202W No ENVIRONMENT DIVISION",
    "0203W No DATA DIVISION",
    "0204W No PROCEDURE DIVISION",
    "0210W 'TO' inserted after 'GO'",
    "0211W Full stop inserted before paragraph or section",
    "0230E Dataname or paragraph name too long. Limit 30",
    "0301E Structure command found outside procedure",
    "0302E End of input file before end of procedure",
    "0303W No PSV in inverted routine. Default generated",
    "0304W No stack ptr in recursive routine. Default used",
    "0305E Unexpected end of procedure",
    "0306E Invalid item in procedure header",
    "0307E Unexpected end of input",
    "0310E End of input before end of structure",
    "0311E End of procedure before end of structure",
    "0312E End of condition expected here",
    "0313E End of file before end of COBOL condition",
    "0314W Misplaced stucture subcommand",
    "0315E Start of selection condition expected here",
    "0316E More than one unconditional case (ELSE rule)",
    "0317W No ADMIT found in this ASSUME/POSIT stucture",
    "0318W Quit found outside a POSIT/ASSUME. Quit ignored",
    "0320E Pseudo I-O found in Non-inverted procedure",
    "0321E Item above not recognised. Ignored",
    "0399E Processing of current structure abandoned",
    "0401C Option 1  'Newline after full stop' selected",
    "0402C Option 2 not used at present",
    "0403C Option 3  'Newline after comma' selected",
    "0404C Option 4  'Insert path/trace code ' selected",
    "0405C Option 5A 'Remove comments' selected",
    "0406C Option 5B 'Extra diagnostics' selected",
    "",
    "9999E",
    "9999E",
};

constexpr size_t kRowWidth = 60;
constexpr size_t kLineWidth = 132;

}  // namespace

std::string EditLineNumber(int64_t line) {
  // ZZ,ZZZ,ZZ9: eight digits at most, as a numeric move into the edited field keeps them.
  uint64_t n = static_cast<uint64_t>(line < 0 ? -line : line) % 100000000u;
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return std::string(10 - out.size(), ' ') + out;
}

std::string MessageLine(std::string_view code, int64_t line) {
  std::string padded_code = Pad(code, 4);
  for (std::string_view row : kRows) {
    std::string full = Pad(row, kRowWidth);
    if (std::string_view(full).substr(0, 4) != padded_code) continue;
    std::string_view severity;
    switch (full[4]) {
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
    out.push_back(' ');
    out.append(std::string_view(full).substr(5));
    out.resize(kLineWidth, ' ');
    return std::string(TrimRight(out));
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

void MakeCommentItem(std::string_view prepared, Item* item) {
  item->Clear();
  item->type = '*';
  item->column = 7;
  item->indent = 7;
  item->length = 66;
  item->text.push_back('*');
  item->text.append(prepared.substr(0, 65));
  item->text.resize(66, ' ');
}

}  // namespace kel
