// The translator's diagnostics: the message table and line, the diagnostic comment groups.
// Takes message codes and item texts; writes console lines and fills comment items.
// Tested by messages_test.cc.
#ifndef KEL_TRANSLATOR_MESSAGES_H_
#define KEL_TRANSLATOR_MESSAGES_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "translator/item.h"

namespace kel {

// The codes of the messages; messages.cc holds their severity and text, one row per code (the
// build fails when a code has no row).
enum class MessageCode : int {
  kTableFull = 101,
  kLiteralTooLong = 110,
  kTooManyProcedures = 120,
  kNestingTooDeep = 121,
  kTooManyStructures = 122,
  kCopyMemberMissing = 130,  // real-world mode: the COPY problems, each naming the member
  kCopyMemberCycle = 131,
  kCopyTooDeep = 132,
  kCopyUnended = 133,
  kNoIdentificationDivision = 201,
  kNoEnvironmentDivision = 202,
  kNoDataDivision = 203,
  kNoProcedureDivision = 204,
  kToInserted = 210,
  kFullStopInserted = 211,
  kNameTooLong = 230,
  kStructureOutsideProcedure = 301,
  kEndOfInputInProcedure = 302,
  kNoPsvName = 303,
  kNoStackPointer = 304,
  kUnexpectedEndOfProcedure = 305,
  kInvalidHeaderItem = 306,
  kUnexpectedEndOfInput = 307,
  kEndOfInputInStructure = 310,
  kEndOfProcedureInStructure = 311,
  kConditionEndExpected = 312,
  kEndOfFileInCondition = 313,
  kMisplacedSubcommand = 314,
  kSelectionConditionExpected = 315,
  kSecondUnconditionalCase = 316,
  kNoAdmit = 317,
  kQuitOutsidePosit = 318,
  kPseudoIoNotInverted = 320,
  kNotRecognised = 321,
  kStructureAbandoned = 399,
  kOptionNewlineAfterFullStop = 401,
  kOptionTwoUnused = 402,
  kOptionNewlineAfterComma = 403,
  kOptionTraceCode = 404,
  kOptionRemoveComments = 405,
  kOptionExtraDiagnostics = 406,
};
inline constexpr size_t kMessageCodeCount = 41;

// The four digits of a code, as the message line shows them.
std::string CodeText(MessageCode code);

// The source line number as the message line shows it: ten characters, leading zeros
// suppressed, a comma between thousands (99,999,999 at most; higher digits are dropped).
std::string EditLineNumber(int64_t line);

// The console line for `code` issued while source line `line` is read: the 132-column message
// line without its trailing spaces.
std::string MessageLine(MessageCode code, int64_t line);
// The same for a code given as four characters, as the table's rows are found by their text;
// the "ERROR CODE" line for a code the table does not hold.
std::string MessageLine(std::string_view code, int64_t line);

// Writes message lines to the console with the line number of a counter it is bound to
// (the source reader's record counter; 0 until one is bound).
// A message line as written, and the source line it is about.
struct IssuedMessage {
  std::string text;
  int64_t source_line = 0;
};

class Messages {
 public:
  explicit Messages(Console& console) : console_(console) {}
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;

  void BindLineCounter(const int64_t* counter) { line_ = counter; }
  // The first record of the logical line in hand: the line a message is about. The counter the
  // message line shows is one record ahead of it but on the last line (the reader reads ahead).
  void BindSourceLine(const int64_t* line) { source_line_ = line; }
  // Every message issued from now on is also noted in `issued` (null for none), which outlives
  // this: for tools that point at the line itself.
  void NoteIssued(std::vector<IssuedMessage>* issued) { issued_ = issued; }
  // Writes the message line for `code`. Never stops the run.
  void Issue(MessageCode code) {
    std::string text = MessageLine(code, *line_);
    console_.WriteLine(text);
    if (issued_ != nullptr) issued_->push_back({std::move(text), *source_line_});
  }
  int64_t line() const { return *line_; }

 private:
  static constexpr int64_t kNoLine = 0;
  Console& console_;
  const int64_t* line_ = &kNoLine;
  const int64_t* source_line_ = &kNoLine;
  std::vector<IssuedMessage>* issued_ = nullptr;
};

// Prepared texts of the diagnostic comment groups. Item texts are taken as 30-character fields
// and keywords as 20-character fields.
std::string InvalidItemText(std::string_view item_text);
std::array<std::string, 4> NotRecognisedTexts(std::string_view item_text, std::string_view keyword);
std::array<std::string, 3> EndOfFileTexts();

// Makes `item` the comment line of a prepared text: type "*", blank class, column and indent 7,
// length 66, text an asterisk followed by the first 65 characters of `prepared`.
void MakeCommentItem(std::string_view prepared, Item* item);

}  // namespace kel

#endif  // KEL_TRANSLATOR_MESSAGES_H_
