#include "source/line_scan.h"

#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "platform/bytes.h"
#include "source/copy_expander.h"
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

#if defined(KEL_HAVE_AVX2_PATH)
namespace {

// What the one pass looks for in each character, as bits of one byte per character.
enum : uint8_t {
  kOther = 1,  // not a space, a quote or '!' to 'Z' but '*': the text needs ScanLine
  kQuote = 2,
  kP = 4,
  kYOrL = 8,
  kDot = 16,
  kSpace = 32,
};

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    uint8_t k = 0;
    if (c < ' ' || c > 'Z' || c == '*') k |= kOther;
    if (c == '"' || c == '\'') k |= kQuote;
    if (c == 'P') k |= kP;
    if (c == 'Y' || c == 'L') k |= kYOrL;
    if (c == '.') k |= kDot;
    if (c == ' ') k |= kSpace;
    t[static_cast<size_t>(c)] = k;
  }
  return t;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

}  // namespace

// Thirty-two copies of each character the pass compares with, used from memory by the
// comparisons. Neither const nor local to this file: the compiler would fold a table it can see
// whole back into three instructions that build each vector on every call.
struct alignas(32) LineScanBroadcast {
  char c[32];
};
constexpr LineScanBroadcast LineScanSplat(char c) {
  LineScanBroadcast b{};
  for (char& x : b.c) x = c;
  return b;
}
LineScanBroadcast kLineScanBroadcasts[] = {
    LineScanSplat(' '), LineScanSplat('Z'),  LineScanSplat('*'),
    LineScanSplat('"'), LineScanSplat('\''), LineScanSplat('P'),
    LineScanSplat('Y'), LineScanSplat('L'),  LineScanSplat('.')};

__attribute__((target("avx2"))) bool ScanFixedTextAvx2(std::string_view text, FixedTextScan* s) {
#define splat(k) _mm256_load_si256(reinterpret_cast<const __m256i*>(kLineScanBroadcasts[k].c))
  const __m256i space = splat(0), above = splat(1), star = splat(2), dquote = splat(3),
                squote = splat(4), letter_p = splat(5), letter_y = splat(6), letter_l = splat(7),
                dot = splat(8);
#undef splat
  // Columns 8-71 as masks of 64 bits, the first character in the lowest bit (what stands past
  // the text does not count); column 72 on its own.
  const __m256i c0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text.data()));
  const __m256i c1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text.data() + 32));
#define KEL_MASK(expr_of_c)                                                            \
  (static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(expr_of_c(c0)))) | \
   static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(expr_of_c(c1)))) << 32)
  // Signed compares: below the space is also 128 and above.
#define KEL_OTHER(c)                                                                         \
  _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi8(space, c), _mm256_cmpgt_epi8(c, above)), \
                  _mm256_cmpeq_epi8(c, star))
#define KEL_QUOTE(c) _mm256_or_si256(_mm256_cmpeq_epi8(c, dquote), _mm256_cmpeq_epi8(c, squote))
#define KEL_Y_OR_L(c) \
  _mm256_or_si256(_mm256_cmpeq_epi8(c, letter_y), _mm256_cmpeq_epi8(c, letter_l))
#define KEL_SPACE(c) _mm256_cmpeq_epi8(c, space)
#define KEL_P(c) _mm256_cmpeq_epi8(c, letter_p)
#define KEL_DOT(c) _mm256_cmpeq_epi8(c, dot)
  const uint64_t m_other = KEL_MASK(KEL_OTHER);
  const uint64_t m_space = KEL_MASK(KEL_SPACE);
  const uint64_t m_quote = KEL_MASK(KEL_QUOTE);
  const uint64_t m_p = KEL_MASK(KEL_P);
  const uint64_t m_y_or_l = KEL_MASK(KEL_Y_OR_L);
  const uint64_t m_dot = KEL_MASK(KEL_DOT);
#undef KEL_MASK
#undef KEL_OTHER
#undef KEL_QUOTE
#undef KEL_Y_OR_L
#undef KEL_SPACE
#undef KEL_P
#undef KEL_DOT
  const size_t n = text.size();
  const uint64_t valid = n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
  const uint8_t last = n > 64 ? kClasses[static_cast<unsigned char>(text[64])] : uint8_t{kSpace};
  if (((m_other & valid) | (last & kOther)) != 0) return false;
  const uint64_t used = ~m_space & valid;
  const bool used_last = (last & kSpace) == 0;
  s->masks = true;
  s->used = used;
  s->quotes = m_quote & valid;
  LineTraits& t = s->traits;
  if (used != 0) {
    t.first = std::countr_zero(used);
    t.last = used_last ? 64 : 63 - std::countl_zero(used);
  } else if (used_last) {
    t.first = t.last = 64;
  }
  t.quote = ((m_quote & valid) | (last & kQuote)) != 0;
  // A P before a Y or L, a full stop before a space, both within the text.
  const uint64_t y_or_l_after = (m_y_or_l >> 1) | (uint64_t{(last & kYOrL) != 0} << 63);
  const uint64_t space_after = (m_space >> 1) | (uint64_t{(last & kSpace) != 0} << 63);
  s->may_copy = (m_p & y_or_l_after & valid) != 0;
  const uint64_t before_last = t.last > 0 ? (uint64_t{1} << (t.last - 1) << 1) - 1 : 0;
  s->may_stop = (m_dot & space_after & valid & before_last) != 0;
  return true;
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
