#include "source/line_scan.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "platform/bytes.h"
#include "source/copy_expander.h"
#include "source/line_scan_avx2.h"
#if defined(KEL_HAVE_AVX2_PATH)
#include <immintrin.h>
#endif

namespace kel {
namespace {

void ScanTail(std::string_view text, size_t i, LineTraits* t) {
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ') continue;
    if (t->first < 0) t->first = static_cast<int>(i);
    t->last = static_cast<int>(i);
    t->lower |= c >= 'a' && c <= 'z';
    t->quote |= c == '"' || c == '\'';
    t->star |= c == '*';
    t->tab |= c == '\t';
  }
}

}  // namespace

LineTraits ScanLine(std::string_view text) {
  LineTraits t;
  const size_t n = text.size();
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i a = _mm_set1_epi8('a');
  const __m128i span = _mm_set1_epi8(25);
  const __m128i zero = _mm_setzero_si128();
  const __m128i dquote = _mm_set1_epi8('"');
  const __m128i squote = _mm_set1_epi8('\'');
  const __m128i star = _mm_set1_epi8('*');
  const __m128i tab = _mm_set1_epi8('\t');
  __m128i lower = zero;
  __m128i quotes = zero;
  __m128i stars = zero;
  __m128i tabs = zero;
  // Sixteen characters from `at`.
  auto step = [&](const char* chars, size_t at) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars));
    // a-z: c - 'a' is at most 25 as an unsigned byte.
    lower = _mm_or_si128(lower, _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(c, a), span), zero));
    quotes =
        _mm_or_si128(quotes, _mm_or_si128(_mm_cmpeq_epi8(c, dquote), _mm_cmpeq_epi8(c, squote)));
    stars = _mm_or_si128(stars, _mm_cmpeq_epi8(c, star));
    tabs = _mm_or_si128(tabs, _mm_cmpeq_epi8(c, tab));
    unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, space))) & 0xFFFF;
    if (other != 0) {
      if (t.first < 0) t.first = static_cast<int>(at) + std::countr_zero(other);
      t.last = static_cast<int>(at) + 31 - std::countl_zero(other);
    }
  };
  for (; i + 16 <= n; i += 16) step(text.data() + i, i);
  if (i < n) {
    // The last characters in a block of spaces, which count for nothing: one more step rather
    // than one test per character (most lines are not a multiple of 16 long).
    alignas(16) char last[16];
    std::memset(last, ' ', sizeof last);
    std::memcpy(last, text.data() + i, n - i);
    step(last, i);
    i = n;
  }
  t.lower = _mm_movemask_epi8(lower) != 0;
  t.quote = _mm_movemask_epi8(quotes) != 0;
  t.star = _mm_movemask_epi8(stars) != 0;
  t.tab = _mm_movemask_epi8(tabs) != 0;
#endif
  ScanTail(text, i, &t);
  return t;
}

bool MayHoldCopyOrReplace(std::string_view text) {
  return text.find("COPY") != std::string_view::npos ||
         text.find("REPLACE") != std::string_view::npos;
}

#if defined(KEL_HAVE_AVX2_PATH)
LineScanBroadcast kLineScanBroadcasts[kLineScanBroadcastCount] = {
    LineScanSplat(' '), LineScanSplat('Z'),  LineScanSplat('*'),
    LineScanSplat('"'), LineScanSplat('\''), LineScanSplat('P'),
    LineScanSplat('Y'), LineScanSplat('L'),  LineScanSplat('.')};

__attribute__((target("avx2"))) bool ScanFixedTextAvx2(std::string_view text, FixedTextScan* s) {
  return ScanFixedTextAvx2Inline(text, s);
}
#endif

bool IsHeaderOpeningWord(std::string_view word) {
  return word == "IDENTIFICATION" || word == "ID" || word == "ENVIRONMENT" || word == "DATA" ||
         word == "PROCEDURE" || word == "DECLARATIVES" || word == "END";
}

bool MayStartHeader(std::string_view text, size_t first) {
  size_t end = first;
  while (end < text.size() && text[end] != ' ' &&
         !(text[end] == '.' && (end + 1 == text.size() || text[end + 1] == ' '))) {
    ++end;
  }
  std::string_view word = text.substr(first, end - first);
  if (!word.empty() && StartsWithHeaderOpeningLetter(word[0]) && IsHeaderOpeningWord(word)) {
    return true;
  }
  // Past the first word: a full stop, SECTION or the end of the line may make it a header.
  while (end < text.size() && text[end] == ' ') ++end;
  return end >= text.size() || text[end] == '.' || text.substr(end, 7) == "SECTION";
}

namespace {

// Whether the last text word, which ends in a full stop, is one, once the literals are followed
// to it and one is still open there: by the text words.
bool FullStopAfterOpenLiteral(std::string_view text) {
  TextWord w;
  size_t pos = 0;
  bool stop = false;
  while (NextTextWord(text, pos, &w)) {
    stop = !w.literal && w.end - w.start == 1 && text[w.start] == '.';
    pos = w.end;
  }
  return stop;
}

}  // namespace

bool EndsWithFullStop(std::string_view text, const LineTraits& traits) {
  if (traits.last < 0 || text[traits.last] != '.') return false;
  if (!traits.quote) return true;
  // The full stop ends a sentence unless a literal is open there.
  char open = 0;
  for (int i = 0; i < traits.last; ++i) {
    char c = text[i];
    if (open != 0) {
      if (c == open) open = 0;  // a doubled quote closes and reopens: the same in the end
    } else if (c == '"' || c == '\'') {
      open = c;
    }
  }
  return open == 0 || FullStopAfterOpenLiteral(text);
}

// EndsWithFullStop() of a text with quotes whose last text word is a full stop.
bool FullStopAfterQuotes(std::string_view text, const FixedTextScan& scan) {
  const LineTraits& t = scan.traits;
  if (!scan.masks) return EndsWithFullStop(text, t);
  // The quotes before the full stop (it stands at most at 64, the mask's end).
  uint64_t quotes = t.last > 0 ? scan.quotes & ((uint64_t{1} << (t.last - 1) << 1) - 1) : 0;
  char open = 0;
  for (; quotes != 0; quotes &= quotes - 1) {
    const char c = text[static_cast<size_t>(std::countr_zero(quotes))];
    if (open == 0) {
      open = c;
    } else if (c == open) {
      open = 0;
    }
  }
  return open == 0 || FullStopAfterOpenLiteral(text);
}

size_t FindPair(std::string_view text, size_t from, char a, char b, char fold) {
  size_t i = from;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(a);
  const __m128i second = _mm_set1_epi8(b);
  const __m128i bits = _mm_set1_epi8(fold);
  // The places from `at` on (sixteen of them, each with the character after it) that hold the pair.
  const auto hits_at = [&](size_t at) {
    const __m128i c0 =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at)), bits);
    const __m128i c1 =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + 1)), bits);
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(c0, first), _mm_cmpeq_epi8(c1, second))));
  };
  for (; i + 17 <= text.size(); i += 16) {
    if (const unsigned hits = hits_at(i); hits != 0) {
      return i + static_cast<size_t>(std::countr_zero(hits));
    }
  }
  if (i + 1 < text.size() && text.size() >= 17) {
    // The rest in the last sixteen places of the text, those before `i` left out.
    const size_t last = text.size() - 17;
    const unsigned hits = hits_at(last) >> (i - last);
    return hits != 0 ? i + static_cast<size_t>(std::countr_zero(hits)) : std::string_view::npos;
  }
#endif
  for (; i + 1 < text.size(); ++i) {
    if ((text[i] | fold) == a && (text[i + 1] | fold) == b) return i;
  }
  return std::string_view::npos;
}

void UpperCaseAll(std::string* text) { UpperCaseAll(text->data(), text->size()); }

#if defined(__SSE2__)
namespace {
// The small letters among `c` in capitals, where `in_text` is set; the other characters as they
// are.
inline __m128i UpperSixteen(__m128i c, __m128i in_text) {
  const __m128i is_lower = _mm_and_si128(
      _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(c, _mm_set1_epi8('a')), _mm_set1_epi8(25)),
                     _mm_setzero_si128()),
      in_text);
  return _mm_sub_epi8(c, _mm_and_si128(is_lower, _mm_set1_epi8(0x20)));
}
}  // namespace
#endif

bool UpperCaseAllWithoutQuotes(char* p, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i dquote = _mm_set1_epi8('"');
  const __m128i squote = _mm_set1_epi8('\'');
  const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (; i < n; i += 16) {
    // The places of the text in this step: all sixteen but in the last.
    const size_t left = n - i;
    const __m128i in_text = left >= 16
                                ? _mm_cmpeq_epi8(zero, zero)
                                : _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(left)), places);
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i quotes =
        _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(c, dquote), _mm_cmpeq_epi8(c, squote)), in_text);
    if (_mm_movemask_epi8(quotes) != 0) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), UpperSixteen(c, in_text));
  }
  return true;
#else
  for (; i < n; ++i) {
    if (p[i] == '"' || p[i] == '\'') return false;
  }
  UpperCaseAll(p, n);
  return true;
#endif
}

void UpperCaseAll(char* p, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i all = _mm_set1_epi8(static_cast<char>(0xFF));
  for (; i + 16 <= n; i += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), UpperSixteen(c, all));
  }
#endif
  for (; i < n; ++i) {
    if (p[i] >= 'a' && p[i] <= 'z') p[i] = static_cast<char>(p[i] - 'a' + 'A');
  }
}

}  // namespace kel
