#include "source/line_scan.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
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
  for (; i + 16 <= n; i += 16) {
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    // a-z: c - 'a' is at most 25 as an unsigned byte.
    lower = _mm_or_si128(lower, _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(c, a), span), zero));
    quotes =
        _mm_or_si128(quotes, _mm_or_si128(_mm_cmpeq_epi8(c, dquote), _mm_cmpeq_epi8(c, squote)));
    stars = _mm_or_si128(stars, _mm_cmpeq_epi8(c, star));
    tabs = _mm_or_si128(tabs, _mm_cmpeq_epi8(c, tab));
    unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, space))) & 0xFFFF;
    if (other != 0) {
      if (t.first < 0) t.first = static_cast<int>(i) + std::countr_zero(other);
      t.last = static_cast<int>(i) + 31 - std::countl_zero(other);
    }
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

void UpperCaseAll(std::string* text) {
  char* p = text->data();
  const size_t n = text->size();
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i a = _mm_set1_epi8('a');
  const __m128i span = _mm_set1_epi8(25);
  const __m128i zero = _mm_setzero_si128();
  const __m128i bit = _mm_set1_epi8(0x20);
  for (; i + 16 <= n; i += 16) {
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i is_lower = _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(c, a), span), zero);
    c = _mm_sub_epi8(c, _mm_and_si128(is_lower, bit));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), c);
  }
#endif
  for (; i < n; ++i) {
    if (p[i] >= 'a' && p[i] <= 'z') p[i] = static_cast<char>(p[i] - 'a' + 'A');
  }
}

}  // namespace kel
