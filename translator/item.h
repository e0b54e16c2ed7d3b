// The item record: the one current item shared by the reader, the structure translation, the
// statement handler and the sentence collector. Tested through reader_test.cc and the others.
#ifndef KEL_TRANSLATOR_ITEM_H_
#define KEL_TRANSLATOR_ITEM_H_

#include <string>
#include <string_view>

#include "platform/field.h"

namespace kel {

inline constexpr size_t kItemTextWidth = 1000;

struct Item {
  int length = 0;  // significant characters of the text, 0 to 1000
  int column = 0;  // column of the logical line where the item starts
  int indent = 0;  // layout column
  int level = 0;   // nesting indentation
  char mark = ' ';
  char type = ' ';  // "W" "P" "L" "." "," ";" "(" ")" "=" " " "X" "*" "$" "T" (and "Z")
  char cls = ' ';   // "J" "V" "L" "D" "P" "R" or space
  // The text as a space-filled field of 1000 characters: characters past text.size() are
  // spaces. Never longer than 1000.
  std::string text;

  // The first 30 characters of the text, as a space-filled field would hold them, without
  // trailing spaces.
  std::string_view Text30() const {
    return TrimRight(std::string_view(text).substr(0, 30));
  }
  // True when the first 30 characters of the text equal `word` followed by spaces.
  bool Is(std::string_view word) const { return Text30() == word; }
  void SetText(std::string_view t) {
    size_t n = t.size() < kItemTextWidth ? t.size() : kItemTextWidth;
    text.resize(n);
    if (n > 0) t.copy(text.data(), n);
  }
  // Clears the record to spaces and zeros.
  void Clear() {
    length = column = indent = level = 0;
    mark = type = cls = ' ';
    text.clear();
  }
};

}  // namespace kel

#endif  // KEL_TRANSLATOR_ITEM_H_
