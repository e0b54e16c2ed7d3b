// Letter case of COBOL words: words and names are the same in either case, and only the ASCII
// letters have a case (a byte above 127 is compared as it is).
#ifndef KEL_PLATFORM_LETTER_CASE_H_
#define KEL_PLATFORM_LETTER_CASE_H_

#include <cstddef>
#include <string_view>

namespace kel {

inline char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// True when `text` is `upper` (written in upper case) in any letter case.
inline bool EqualsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Upper(text[i]) != upper[i]) return false;
  }
  return true;
}

}  // namespace kel

#endif  // KEL_PLATFORM_LETTER_CASE_H_
