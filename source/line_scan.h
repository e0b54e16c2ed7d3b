// What one pass over a line of program text finds: lower-case letters, quotes, asterisks, tabs, the
// first and the last character that is not a space; and the letter-case fold of a line without
// literals. Sixteen characters at a time where SSE2 is there: every line of a source in
// real-world mode passes here, and most need nothing more. Tested by line_scan_test.cc.
#ifndef KEL_SOURCE_LINE_SCAN_H_
#define KEL_SOURCE_LINE_SCAN_H_

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The program text (columns 8-72) of a fixed-format line as one pass sees it: its traits and two
// hints that spare the closer looks most lines do not need.
struct FixedTextScan {
  LineTraits traits;  // ScanLine() of the text
  // Set when the one pass settled the text: it holds no `*>`, and bit i of `used` is set when
  // character i (i < 64) of the text is no space,
  // bit i of `quotes` when character i is a quote.
  bool masks = false;
  uint64_t used = 0;
  uint64_t quotes = 0;
  bool may_copy = true;  // false: the text holds neither COPY nor REPLACE (a P before a Y or L)
  // false: no full stop followed by a space stands before the last character that is not a
  // space (where a sentence could start inside the line)
  bool may_stop = true;
  // Set by a pass that did not settle the text (ScanFixedTextAvx2() false) when the text holds a
  // lower-case letter, an asterisk or a tab: the traits would only tell that it is no plain
  // line, and the preprocessor passes it on without them.
  bool lower_star_or_tab = false;
};
// `line` is a whole physical line followed by kLineSlack readable bytes (see TextReader).
// A text of spaces, quotes and the characters '!' to 'Z' (nearly every line of an upper-case
// program), where no '>' follows an asterisk (a `*>` comment), is settled in the one pass; any
// other text is scanned again by ScanLine, with both hints left true.
inline FixedTextScan ScanFixedText(std::string_view line);

// False when `text` from `first` (its first character that is not a space) cannot start with a
// header, seen from its first characters: most lines start with a verb followed by another word,
// and need no closer look. True for a division word, DECLARATIVES or END, and for a first word
// followed by a full stop, SECTION or the end of the text.
bool MayStartHeader(std::string_view text, size_t first);
// The same for the text of a fixed-format line that ScanFixedText() gave `scan` for: from the
// masks where it has them. Inline: it runs for every line that starts a sentence.
inline bool MayStartHeader(std::string_view text, const FixedTextScan& scan);

// True for the first words of the headers that need no full stop after them: IDENTIFICATION,
// ID, ENVIRONMENT, DATA, PROCEDURE, DECLARATIVES and END.
bool IsHeaderOpeningWord(std::string_view word);
inline bool StartsWithHeaderOpeningLetter(char c) {
  return c == 'I' || c == 'E' || c == 'D' || c == 'P';
}

// True when the last text word of `text` (with `traits`) is a full stop: a full stop that no
// open literal holds.
bool EndsWithFullStop(std::string_view text, const LineTraits& traits);
// The same for the text of a fixed-format line that ScanFixedText() gave `scan` for: the
// literals are followed from quote to quote of its mask. Inline for the line without quotes.
bool FullStopAfterQuotes(std::string_view text, const FixedTextScan& scan);
inline bool EndsWithFullStop(std::string_view text, const FixedTextScan& scan) {
  const LineTraits& t = scan.traits;
  if (t.last < 0 || text[t.last] != '.') return false;
  return !t.quote || FullStopAfterQuotes(text, scan);
}

// The first place from `from` on where `text` holds `a` followed by `b`, each character taken
// with the bits of `fold` set (0x20 and lower-case letters: either letter case), or npos. Sixteen
// places at a time: the searches for a word that is rarely there run over many lines.
size_t FindPair(std::string_view text, size_t from, char a, char b, char fold);

// Puts the letters a-z of `text` in upper case: for a text without literals.
void UpperCaseAll(std::string* text);
// The same for the `n` characters at `text`.
void UpperCaseAll(char* text, size_t n);
// UpperCaseAll() of the `n` characters at `text` when they hold no quote or apostrophe (no
// literal), true; false when they hold one, and the text is then partly changed. Sixteen
// characters at a time, in one pass: the `n` characters are followed by 16 readable bytes,
// which stay as they are.
bool UpperCaseAllWithoutQuotes(char* text, size_t n);

// False when `text` (at most 65 characters, followed by 16 readable bytes) holds no "GG", as
// DEBUGGING does: the search for WITH DEBUGGING MODE, which every line before the PROCEDURE
// DIVISION needs, is spared most of them. True may also be told of a text without the pair.
inline bool MayHoldDoubleG(std::string_view text) {
  constexpr size_t kWidth = 65;
  if (text.size() > kWidth) return true;
#if defined(__SSE2__)
  // Bit i for character i < 64, and beyond the text what the readable bytes there hold.
  const __m128i g = _mm_set1_epi8('G');
  uint64_t m = 0;
  for (size_t i = 0; i < text.size() && i < 64; i += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    m |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, g)))) << i;
  }
  const bool last_pair = text.size() == kWidth && text[64] == 'G' && text[63] == 'G';
  return (m & (m >> 1)) != 0 || last_pair;
#else
  return text.find("GG") != std::string_view::npos;
#endif
}

#if defined(KEL_HAVE_AVX2_PATH)
// The one pass of ScanFixedText() in AVX2, over the text of columns 8-72 followed by readable
// bytes: false when the text holds a character it does not settle (then with
// `lower_star_or_tab` set as the text holds one of those or not, and nothing else set).
bool ScanFixedTextAvx2(std::string_view text, FixedTextScan* scan);
#endif

inline FixedTextScan ScanFixedText(std::string_view line) {
  FixedTextScan s;
  constexpr size_t kTextStart = 7;
  constexpr size_t kTextEnd = 72;
  if (line.size() <= kTextStart) {
    s.may_copy = s.may_stop = false;
    return s;
  }
  const std::string_view text = line.substr(kTextStart, kTextEnd - kTextStart);
#if defined(KEL_HAVE_AVX2_PATH)
  if (kHasAvx2 && ScanFixedTextAvx2(text, &s)) return s;
#endif
  s.traits = ScanLine(text);
  return s;
}

[[gnu::always_inline]] inline bool MayStartHeader(std::string_view text,
                                                  const FixedTextScan& scan) {
  const size_t first = static_cast<size_t>(scan.traits.first);
  if (!scan.masks || first >= 64) return MayStartHeader(text, first);
  // The first word runs to the next space; only a full stop right before it can end the word
  // sooner (one further left is followed by a character that is no space).
  const uint64_t spaces_from_first = ~scan.used >> first;
  if (spaces_from_first == 0) return MayStartHeader(text, first);  // a word up to column 72
  const size_t end = first + static_cast<size_t>(std::countr_zero(spaces_from_first));
  if (text[end - 1] == '.') return true;  // the word is followed by a full stop
  if (StartsWithHeaderOpeningLetter(text[first]) &&
      IsHeaderOpeningWord(text.substr(first, end - first))) {
    return true;
  }
  // Past the first word: a full stop, SECTION or the end of the line may make it a header.
  size_t next;
  if (const uint64_t after = scan.used >> end; after != 0) {
    next = end + static_cast<size_t>(std::countr_zero(after));
  } else if (text.size() > 64 && text[64] != ' ') {
    next = 64;
  } else {
    return true;
  }
  return text[next] == '.' || (text[next] == 'S' && text.substr(next, 7) == "SECTION");
}

}  // namespace kel

#endif  // KEL_SOURCE_LINE_SCAN_H_
