// The one pass of ScanFixedText() in AVX2 (see line_scan.h), for line_scan.cc and for the
// preprocessor, which runs it inline for every line of a fixed-format source.
#ifndef KEL_SOURCE_LINE_SCAN_AVX2_H_
#define KEL_SOURCE_LINE_SCAN_AVX2_H_

#include "platform/bytes.h"
#include "source/line_scan.h"

#if defined(KEL_HAVE_AVX2_PATH)
#include <immintrin.h>

#include <array>
#include <bit>
#include <cstdint>

namespace kel {

namespace line_scan_avx2 {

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
inline constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

}  // namespace line_scan_avx2

// Thirty-two copies of each character the pass compares with, used from memory by the
// comparisons. Neither const nor local to this file: the compiler would fold a table it can see
// whole back into three instructions that build each vector on every call.
struct alignas(32) LineScanBroadcast {
  char c[32];
};
inline constexpr LineScanBroadcast LineScanSplat(char c) {
  LineScanBroadcast b{};
  for (char& x : b.c) x = c;
  return b;
}
inline constexpr size_t kLineScanBroadcastCount = 9;
// ' ', 'Z', '*', '"', '\'', 'P', 'Y', 'L', '.' (line_scan.cc).
extern LineScanBroadcast kLineScanBroadcasts[kLineScanBroadcastCount];

// ScanFixedTextAvx2(), inline where it runs for every line.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline bool ScanFixedTextAvx2Inline(
    std::string_view text, FixedTextScan* s) {
  using namespace line_scan_avx2;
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
  bool settled_star = false;
  if (((m_other & valid) | (last & kOther)) != 0) [[unlikely]] {
#define KEL_MASK(expr_of_c)                                                            \
  (static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(expr_of_c(c0)))) | \
   static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(expr_of_c(c1)))) << 32)
    // Most texts that are not settled hold a lower-case letter or a tab, which alone keeps them
    // from the plain path: told here, they need no scan of their own.
    const __m256i before_a = _mm256_set1_epi8('a' - 1), after_z = _mm256_set1_epi8('z' + 1);
    const __m256i tab = _mm256_set1_epi8('\t');
#define KEL_LOWER_OR_TAB(c)                                                                        \
  _mm256_or_si256(_mm256_and_si256(_mm256_cmpgt_epi8(c, before_a), _mm256_cmpgt_epi8(after_z, c)), \
                  _mm256_cmpeq_epi8(c, tab))
    const char c64 = n > 64 ? text[64] : ' ';
    if ((KEL_MASK(KEL_LOWER_OR_TAB) & valid) != 0 || (c64 >= 'a' && c64 <= 'z') || c64 == '\t') {
      s->lower_star_or_tab = true;
      return false;
    }
#undef KEL_LOWER_OR_TAB
    // An asterisk that no `>` follows within the text starts no `*>` comment: a text whose only
    // such characters are those (COMPUTE A = B * C) is settled here too, with its star trait.
    const __m256i gt = _mm256_set1_epi8('>');
#define KEL_BELOW_OR_ABOVE(c) \
  _mm256_or_si256(_mm256_cmpgt_epi8(space, c), _mm256_cmpgt_epi8(c, above))
#define KEL_STAR(c) _mm256_cmpeq_epi8(c, star)
#define KEL_GT(c) _mm256_cmpeq_epi8(c, gt)
    const uint64_t m_star = KEL_MASK(KEL_STAR) & valid;
    if ((KEL_MASK(KEL_BELOW_OR_ABOVE) & valid) != 0 || ((last & kOther) != 0 && c64 != '*')) {
      s->lower_star_or_tab = m_star != 0 || c64 == '*';
      return false;
    }
    // The character after each one, the one after the 64th being column 72 (an asterisk there
    // is followed by column 73, outside the text).
    const uint64_t gt_after = (KEL_MASK(KEL_GT) >> 1) | (uint64_t{n > 64 && c64 == '>'} << 63);
#undef KEL_BELOW_OR_ABOVE
#undef KEL_STAR
#undef KEL_GT
#undef KEL_MASK
    if ((m_star & gt_after) != 0) {
      s->lower_star_or_tab = true;
      return false;
    }
    settled_star = true;
  }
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
  t.star = settled_star;
  // A P before a Y or L, a full stop before a space, both within the text.
  const uint64_t y_or_l_after = (m_y_or_l >> 1) | (uint64_t{(last & kYOrL) != 0} << 63);
  const uint64_t space_after = (m_space >> 1) | (uint64_t{(last & kSpace) != 0} << 63);
  s->may_copy = (m_p & y_or_l_after & valid) != 0;
  const uint64_t before_last = t.last > 0 ? (uint64_t{1} << (t.last - 1) << 1) - 1 : 0;
  s->may_stop = (m_dot & space_after & valid & before_last) != 0;
  return true;
}

}  // namespace kel

#endif  // KEL_HAVE_AVX2_PATH
#endif  // KEL_SOURCE_LINE_SCAN_AVX2_H_
