// What one pass over a line of program text finds: lower-case letters, quotes, asterisks, tabs, the
// first and the last character that is not a space; and the letter-case fold of a line without
// literals. Sixteen characters at a time where SSE2 is there: every line of a source in
// real-world mode passes here, and most need nothing more. Tested by line_scan_test.cc.
#ifndef KEL_SOURCE_LINE_SCAN_H_
#define KEL_SOURCE_LINE_SCAN_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace kel {

struct LineTraits {
  bool lower = false;  // a letter a-z
  bool quote = false;  // " or '
  bool star = false;   // '*' (a `*>` comment may start)
  bool tab = false;    // a tab character
  int first = -1;      // index of the first character that is not a space; -1 for none
  int last = -1;       // index of the last one
};

LineTraits ScanLine(std::string_view text);

// False when `text` (upper case) holds neither COPY nor REPLACE.
bool MayHoldCopyOrReplace(std::string_view text);

// Puts the letters a-z of `text` in upper case: for a text without literals.
void UpperCaseAll(std::string* text);

}  // namespace kel

#endif  // KEL_SOURCE_LINE_SCAN_H_
