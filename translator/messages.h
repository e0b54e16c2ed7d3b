// The translator's diagnostics: the message table and line, the diagnostic comment groups.
// Takes message codes and item texts; writes console lines and fills comment items.
// Tested by messages_test.cc.
#ifndef KEL_TRANSLATOR_MESSAGES_H_
#define KEL_TRANSLATOR_MESSAGES_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "translator/item.h"

namespace kel {

// The source line number as the message line shows it: ten characters, leading zeros
// suppressed, a comma between thousands (99,999,999 at most; higher digits are dropped).
std::string EditLineNumber(int64_t line);

// The console line for `code` (four characters) issued while source line `line` is read:
// the 132-column message line without its trailing spaces, or the "ERROR CODE" line.
std::string MessageLine(std::string_view code, int64_t line);

// Writes message lines to the console with the line number of a counter it is bound to
// (the source reader's record counter; 0 until one is bound).
class Messages {
 public:
  explicit Messages(Console& console) : console_(console) {}
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;

  void BindLineCounter(const int64_t* counter) { line_ = counter; }
  // Writes the message line for `code`. Never stops the run.
  void Issue(std::string_view code) { console_.WriteLine(MessageLine(code, *line_)); }
  int64_t line() const { return *line_; }

 private:
  static constexpr int64_t kNoLine = 0;
  Console& console_;
  const int64_t* line_ = &kNoLine;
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
