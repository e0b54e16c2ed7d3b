/*
 * Checks the eight-characters-at-once helpers against tables of texts, and two of them
 * exhaustively over a small range. Eight and Text copy in the machine's own byte order, which
 * suits helpers whose answer does not depend on places. BytesEqual is tested through LoadEight
 * instead, because its marks are read back by place, the first character lowest.
 */
#include "platform/bytes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kel {
namespace {

uint64_t Eight(const std::string& s) {
  uint64_t v;
  std::memcpy(&v, s.data(), sizeof v);
  return v;
}

std::string Text(uint64_t v) {
  std::string s(8, ' ');
  std::memcpy(s.data(), &v, sizeof v);
  return s;
}

TEST(BytesTest, HasByteFindsTheCharacterAtEveryPlace) {
  struct Case {
    std::string eight;
    char c;
    bool found;
  } cases[] = {
      {"ABCDEFGH", 'A', true},
      {"ABCDEFGH", 'H', true},
      {"ABCDEFGH", 'D', true},
      {"ABCDEFGH", 'I', false},
      {"abcdefgh", 'A', false},
      {"\"       ", '"', true},
      {"       '", '\'', true},
      {"\x80\x81\xff\x01    ", '\x7f', false},
      {"\x80\x81\xff\x01    ", '\xff', true},
      {std::string(8, '\0'), '\x01', false},
      {std::string("\0\0\0\0\0\0\0\x01", 8), '\x01', true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasByte(Eight(c.eight), c.c), c.found) << c.eight << " " << c.c;
  }
}

// The case with C followed by B (\x43\x42) needs exact marks. After the XOR with C these bytes are
// 0 and 1; the subtraction in HasByte would borrow from the 1 and mark B as well, which is
// harmless for a yes or no but wrong for places.
TEST(BytesTest, BytesEqualMarksEveryPlaceOfTheCharacter) {
  struct Case {
    std::string eight;
    char c;
    std::string marks;  // x where the character stands
  } cases[] = {
      {"CRCRCRCR", 'C', "x.x.x.x."},
      {"CRCRCRCR", 'R', ".x.x.x.x"},
      {"COPY..CC", 'C', "x.....xx"},
      {"\x80\xc3\x43\x42    ", 'C', "..x....."},  // C and C + 128 differ
      {"\1\1\1\2\1\1\1\2", '\1', "xxx.xxx."},
      {"        ", 'A', "........"},
  };
  for (const Case& c : cases) {
    uint64_t m = BytesEqual(LoadEight(c.eight.data()), c.c);
    std::string marks;
    for (int k = 0; k < 8; ++k) {
      uint64_t bit = 0x80ULL << (8 * k);
      marks += (m & bit) != 0 ? 'x' : '.';
      // Taking out each expected bit leaves m at 0 unless a stray bit was set.
      m &= ~bit;
    }
    EXPECT_EQ(marks, c.marks) << c.eight;
    EXPECT_EQ(m, 0u) << c.eight << ": bits outside the high bits";
  }
}

TEST(BytesTest, UpperLettersChangesOnlyTheSmallLetters) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"move-a b", "MOVE-A B"},
      {"`az{@AZ[", "`AZ{@AZ["},  // the neighbours of both alphabets stay
      {"\xe1\xfa\x80\xff"
       "abcd",
       "\xe1\xfa\x80\xff"
       "ABCD"},  // 128 and above stay
      {"PERFORM.", "PERFORM."},
      {"0123-_;,", "0123-_;,"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(UpperLetters(Eight(c.in))), c.out) << c.in;
    EXPECT_EQ(SmallLetters(Eight(c.in)) != 0, c.in != c.out) << c.in;
  }
  // Every character in every place, against the one-character rule.
  for (int ch = 0; ch < 256; ++ch) {
    // The other seven characters mix cases, digits and signs, so a carry from one character into
    // its neighbour would show.
    for (int at = 0; at < 8; ++at) {
      std::string in = "xY0 .zA-";
      in[static_cast<size_t>(at)] = static_cast<char>(ch);
      std::string want = in;
      for (char& w : want) {
        if (w >= 'a' && w <= 'z') w = static_cast<char>(w - 'a' + 'A');
      }
      ASSERT_EQ(Text(UpperLetters(Eight(in))), want) << ch << " at " << at;
    }
  }
}

}  // namespace
}  // namespace kel

namespace kel {
namespace {

TEST(BytesTest, LoadShortTellsApartEveryTextOfOneLength) {
  // Every text of up to seven characters from three letters: no two of one length share a value.
  const std::string letters = "AB.";
  for (size_t n = 0; n < 8; ++n) {
    // The set starts afresh for each length, since texts of different lengths may share a value:
    // A, AA and AAA all load as 0x414141.
    std::set<uint64_t> seen;
    size_t count = 1;
    for (size_t i = 0; i < n; ++i) count *= letters.size();
    for (size_t k = 0; k < count; ++k) {
      std::string text;
      // The base-three digits of k spell the text, lowest first: for n = 2, k = 5 gives digits 2
      // and 1, so the text is ".B". Length 7 makes 2187 texts.
      for (size_t i = 0, v = k; i < n; ++i, v /= letters.size()) {
        text.push_back(letters[v % letters.size()]);
      }
      EXPECT_TRUE(seen.insert(LoadShort(text.data(), n)).second) << '"' << text << '"';
    }
  }
}

}  // namespace
}  // namespace kel
