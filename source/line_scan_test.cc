#include "source/line_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/text_file.h"

namespace kel {
namespace {

// The traits as "lq*t first last"; lengths around the 16-character steps.
std::string Dump(const std::string& text) {
  LineTraits t = ScanLine(text);
  return std::string(t.lower ? "l" : "-") + (t.quote ? "q" : "-") + (t.star ? "*" : "-") +
         (t.tab ? "t" : "-") + " " + std::to_string(t.first) + " " + std::to_string(t.last);
}

TEST(ScanLine, Traits) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "---- -1 -1"},
      {"                                   ", "---- -1 -1"},
      {"    MOVE A TO B.", "---- 4 15"},
      {"    MOVE A TO B.                   X", "---- 4 35"},
      {"                 'X'", "-q-- 17 19"},
      {"                                 \"", "-q-- 33 33"},
      {"           *> NOTE", "--*- 11 17"},
      {"  move", "l--- 2 5"},
      {"MOVE A TO B                      z", "l--- 0 33"},
      {"{}`~@[\\]^_", "---- 0 9"},  // the characters next to the letters are no letters
      {"MOVE A TO B                     \tX", "---t 0 33"},
  };
  for (const auto& [text, dump] : cases) EXPECT_EQ(Dump(text), dump) << text;
}

TEST(ScanLine, AgreesWithACharacterByCharacterLookOnRandomTexts) {
  // Texts of every length up to 100 from the characters each trait looks for, and others.
  const std::string alphabet = " \t\"'*azAZ09.-{`";
  std::mt19937 random(17);
  for (int round = 0; round < 3000; ++round) {
    const size_t n = random() % 101;
    std::string text;
    for (size_t i = 0; i < n; ++i) {
      // Mostly spaces, as in program text, so that first and last move about.
      text.push_back(random() % 3 == 0 ? alphabet[random() % alphabet.size()] : ' ');
    }
    LineTraits want;
    for (size_t i = 0; i < n; ++i) {
      const char c = text[i];
      if (c == ' ') continue;
      if (want.first < 0) want.first = static_cast<int>(i);
      want.last = static_cast<int>(i);
      want.lower |= c >= 'a' && c <= 'z';
      want.quote |= c == '"' || c == '\'';
      want.star |= c == '*';
      want.tab |= c == '\t';
    }
    const LineTraits got = ScanLine(text);
    EXPECT_EQ(got.first, want.first) << text;
    EXPECT_EQ(got.last, want.last) << text;
    EXPECT_EQ(got.lower, want.lower) << text;
    EXPECT_EQ(got.quote, want.quote) << text;
    EXPECT_EQ(got.star, want.star) << text;
    EXPECT_EQ(got.tab, want.tab) << text;
  }
}

TEST(MayHoldCopyOrReplace, AnywhereInTheLine) {
  // At every position of a line.
  for (const char* word : {"COPY", "REPLACE"}) {
    for (size_t at = 0; at < 90; ++at) {
      std::string text = std::string(at, ' ') + word;
      EXPECT_TRUE(MayHoldCopyOrReplace(text)) << word << " at " << at;
      text += std::string(20, ' ');
      EXPECT_TRUE(MayHoldCopyOrReplace(text)) << word << " at " << at;
    }
  }
  for (const char* text : {"MOVE CO TO PY", "COMPUTE X = RECORD-CT + REPL", "COP Y"}) {
    EXPECT_FALSE(MayHoldCopyOrReplace(text)) << text;
  }
  // Random texts of the letters around the words, against a search for each word.
  const std::string alphabet = "COPYRELACPP ";
  std::mt19937 random(31);
  for (int k = 0; k < 20000; ++k) {
    std::string text(random() % 40, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    const bool want =
        text.find("COPY") != std::string::npos || text.find("REPLACE") != std::string::npos;
    EXPECT_EQ(MayHoldCopyOrReplace(text), want) << text;
  }
}

// A physical line as a reader gives it: followed by kLineSlack bytes that may be read (here
// bytes that would count if the scan read them as part of the text).
struct HeldLine {
  explicit HeldLine(const std::string& line) : bytes(line + std::string(kLineSlack, 'a')) {
    view = std::string_view(bytes).substr(0, line.size());
  }
  std::string bytes;
  std::string_view view;
};

// Whatever path a text takes, the traits are those of ScanLine and each hint is false only
// where the text holds no COPY / REPLACE, no full stop before a space ahead of its last word.
void ExpectSound(const std::string& line) {
  HeldLine held(line);
  const FixedTextScan s = ScanFixedText(held.view);
  const std::string text = line.size() > 7 ? line.substr(7, 65) : "";
  const LineTraits want = ScanLine(text);
  EXPECT_EQ(s.traits.lower, want.lower) << line;
  EXPECT_EQ(s.traits.quote, want.quote) << line;
  EXPECT_EQ(s.traits.star, want.star) << line;
  EXPECT_EQ(s.traits.tab, want.tab) << line;
  EXPECT_EQ(s.traits.first, want.first) << line;
  EXPECT_EQ(s.traits.last, want.last) << line;
  if (MayHoldCopyOrReplace(text)) {
    EXPECT_TRUE(s.may_copy) << line;
  }
  if (size_t stop = text.find(". "); stop != std::string::npos && stop < size_t(want.last)) {
    EXPECT_TRUE(s.may_stop) << line;
  }
#if defined(KEL_HAVE_AVX2_PATH)
  // A text the one pass does not settle is marked when it holds a lower-case letter, an asterisk
  // or a tab, and only then.
  if (kHasAvx2 && held.view.size() > 7) {
    FixedTextScan pass;
    if (!ScanFixedTextAvx2(held.view.substr(7, 65), &pass)) {
      EXPECT_EQ(pass.lower_star_or_tab, want.lower || want.star || want.tab) << line;
    }
  }
#endif
}

// The scan as "first last quote copy stop" ('c' / 's' where a hint is up).
std::string ScanDump(const std::string& line) {
  HeldLine held(line);
  const FixedTextScan s = ScanFixedText(held.view);
  return std::to_string(s.traits.first) + " " + std::to_string(s.traits.last) +
         (s.traits.quote ? " q" : " -") + (s.may_copy ? "c" : "-") + (s.may_stop ? "s" : "-");
}

TEST(ScanFixedText, EveryPositionTheFastPathHandsOn) {
  const std::string seq = "000100";
  const std::pair<std::string, const char*> cases[] = {
      {"", "-1 -1 ---"},
      {"000100", "-1 -1 ---"},
      {seq + " ", "-1 -1 ---"},
      {seq + " MOVE A TO B.", "0 11 ---"},
      {seq + "     MOVE A TO B.                                                  SEQ00100",
       "4 15 ---"},
      {seq + " " + std::string(64, ' ') + "X", "64 64 ---"},  // column 72 alone
      {seq + " X" + std::string(63, ' ') + "Y", "0 64 ---"},
      {seq + " " + std::string(65, ' ') + "XXXXXXXX", "-1 -1 ---"},  // columns 73-80 only
      {seq + "     DISPLAY 'A'.", "4 15 qc-"},
      {seq + "     DISPLAY \"A\".", "4 15 qc-"},
      {seq + "     COPY X.", "4 10 -c-"},
      {seq + "     REPLACE ==A== BY ==B==.", "4 26 -c-"},
      {seq + " " + std::string(61, ' ') + "COPY", "61 64 -c-"},  // ends in column 72
      {seq + " " + std::string(62, ' ') + "COPY", "62 64 ---"},  // Y in column 73
      {seq + "     DISPLAY X.", "4 13 -c-"},                     // PL: looked at closer
      {seq + "     MOVE WS-KEY TO WS-LINE.", "4 26 ---"},
      {seq + "     PERFORM P-1. MOVE A TO B.", "4 28 --s"},
      {seq + " P1.", "0 2 ---"},  // a full stop at the end
      {seq + " " + std::string(63, ' ') + ".X", "63 64 ---"},
      {seq + " " + std::string(62, ' ') + ". X", "62 64 --s"},
      {seq + " " + std::string(63, ' ') + ". X", "63 63 ---"},  // space in column 73
  };
  for (const auto& [line, dump] : cases) {
    EXPECT_EQ(ScanDump(line), dump) << line;
    ExpectSound(line);
  }
  // Characters the one pass hands to ScanLine, in every column of the text.
  for (const char c : {'a', 'z', '*', '\t', '\x80', '\xff', '[', '_', '~', '\0'}) {
    for (size_t col = 8; col <= 80; ++col) {
      std::string line = seq + " " + std::string(73, ' ');
      line[col - 1] = c;
      ExpectSound(line);
      line.resize(col);
      ExpectSound(line);
    }
  }
}

#if defined(KEL_HAVE_AVX2_PATH)
// An asterisk settles with the text unless a `>` follows it within columns 8-72 (where a `*>`
// comment would start); the star trait is set either way.
TEST(ScanFixedText, AnAsteriskIsSettledWhereNoCommentCanStart) {
  const std::string seq = "000100 ";
  const std::pair<std::string, bool> cases[] = {
      {seq + "    COMPUTE A = B * C.", true},     {seq + "    COMPUTE A = B ** 2.", true},
      {seq + "    MOVE A TO B *> NOTE", false},   {seq + "    MOVE A TO B * >", true},
      {seq + std::string(63, ' ') + "*>", false},  // columns 71-72
      {seq + std::string(64, ' ') + "*>", true},   // the > in column 73
      {seq + std::string(64, ' ') + "*", true},    // column 72
      {seq + "    COMPUTE A = B * c.", false},     // a lower-case letter
      {seq + "    COMPUTE A = B * C.\t", false},   // a tab
      {seq + "    COMPUTE A = B * C. ~", false},   // a character the pass does not take
  };
  if (!kHasAvx2) GTEST_SKIP() << "no AVX2";
  for (const auto& [line, settled] : cases) {
    HeldLine held(line);
    FixedTextScan scan;
    EXPECT_EQ(ScanFixedTextAvx2(held.view.substr(7, 65), &scan), settled) << line;
    EXPECT_TRUE(settled ? scan.traits.star : scan.lower_star_or_tab) << line;
    ExpectSound(line);
  }
}
#endif

TEST(ScanFixedText, AgreesWithScanLineOnRandomLines) {
  // Lines of the characters that decide something, of every length up to 80.
  const std::string alphabet = "   AAACOPYREPLYL..\"'a*\t\x90-9>";
  std::mt19937 random(17);
  for (int k = 0; k < 20000; ++k) {
    std::string line(random() % 81, ' ');
    for (char& c : line) c = alphabet[random() % alphabet.size()];
    ExpectSound(line);
  }
}

TEST(MayStartHeader, WordsAndWhatFollowsThem) {
  const std::pair<const char*, bool> cases[] = {
      {"MOVE A TO B.", false},
      {"P1.", true},
      {"P1 .", true},
      {"EXIT.", true},  // OpeningOf tells the statements alone
      {"MAIN SECTION.", true},
      {"MAIN SECTION 10.", true},
      {"NAME", true},
      {"NAME   ", true},
      {"DATA DIVISION.", true},
      {"PROCEDURE", true},
      {"END PROGRAM X.", true},
      {"DECLARATIVES.", true},
      {"A.B TO C", false},
      {"A.B. C", true},
      {"IF A = B", false},
      {"DISPLAY X", false},
      {".", true},
      {"PERFORM X.", false},
  };
  for (const auto& [text, may] : cases) {
    EXPECT_EQ(MayStartHeader(text, 0), may) << text;
    const std::string line = "000100 " + std::string(text);
    HeldLine held(line);
    const FixedTextScan scan = ScanFixedText(held.view);
    EXPECT_EQ(MayStartHeader(std::string_view(line).substr(7), scan), may) << text;
  }
}

TEST(MayStartHeader, TheMasksAgreeWithTheCharacterWalk) {
  // Words of every length at every column, a full stop or SECTION after them or not, up to and
  // across column 72.
  const char* const words[] = {
      "A",  "P1",  "MOVE", "SECTION", ".",
      "X.", "A.B", "DATA", "END",     "0100-MAIN-PARAGRAPH-WITH-A-LONG-NAME"};
  std::mt19937 random(72);
  for (int k = 0; k < 20000; ++k) {
    std::string text(random() % 8, ' ');
    while (text.size() < 80 && random() % 5 != 0) {
      text += words[random() % std::size(words)];
      text += std::string(random() % 3, ' ');
    }
    const std::string line = "000100 " + text;
    HeldLine held(line);
    const FixedTextScan scan = ScanFixedText(held.view);
    if (scan.traits.first < 0) continue;
    const std::string_view in_text = std::string_view(line).substr(7, 65);
    EXPECT_EQ(MayStartHeader(in_text, scan),
              MayStartHeader(in_text, static_cast<size_t>(scan.traits.first)))
        << line;
  }
}

TEST(EndsWithFullStop, LiteralsFollowedFromQuoteToQuote) {
  const std::pair<const char*, bool> cases[] = {
      {"MOVE A TO B.", true},
      {"MOVE A TO B", false},
      {"DISPLAY 'A.'", false},
      {"DISPLAY 'A'.", true},
      {"DISPLAY \"IT'S\".", true},
      {"DISPLAY 'IT''S'.", true},
      {"DISPLAY 'OPEN.", false},
      {"DISPLAY 'OPEN .", false},
      {"DISPLAY \"A\" 'B' \"C.", false},
      {".", true},
  };
  for (const auto& [text, ends] : cases) {
    const std::string line = "000100 " + std::string(text);
    HeldLine held(line);
    const FixedTextScan scan = ScanFixedText(held.view);
    const std::string_view in_text = std::string_view(line).substr(7);
    EXPECT_EQ(EndsWithFullStop(in_text, scan), ends) << text;
    EXPECT_EQ(EndsWithFullStop(in_text, scan.traits), ends) << text;
  }
}

TEST(EndsWithFullStop, TheMasksAgreeWithTheCharacterWalk) {
  const std::string alphabet = "  AB..\"\"''";
  std::mt19937 random(7);
  for (int k = 0; k < 20000; ++k) {
    std::string line = "000100 " + std::string(random() % 74, ' ');
    for (size_t i = 7; i < line.size(); ++i) line[i] = alphabet[random() % alphabet.size()];
    HeldLine held(line);
    const FixedTextScan scan = ScanFixedText(held.view);
    const std::string_view in_text = std::string_view(line).substr(7, 65);
    EXPECT_EQ(EndsWithFullStop(in_text, scan), EndsWithFullStop(in_text, scan.traits)) << line;
  }
}

// FindPair() against a walk over every place, on random texts of every length around the
// sixteen-place steps, from every start, in both letter cases.
TEST(FindPair, AgreesWithTheWalkOverEveryPlace) {
  const std::string alphabet = "PRpr EBeb\x90\xd0";
  std::mt19937 random(5);
  for (int k = 0; k < 3000; ++k) {
    std::string text(random() % 70, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    for (const char fold : {'\0', '\x20'}) {
      const char a = fold != 0 ? 'p' : 'E';
      const char b = fold != 0 ? 'r' : 'B';
      for (size_t from = 0; from <= text.size(); ++from) {
        size_t want = std::string_view::npos;
        for (size_t i = from; i + 1 < text.size(); ++i) {
          if ((text[i] | fold) == a && (text[i + 1] | fold) == b) {
            want = i;
            break;
          }
        }
        ASSERT_EQ(FindPair(text, from, a, b, fold), want) << text << " from " << from;
      }
    }
  }
}

// MayHoldDoubleG() is never false where a text holds GG: random texts of every length up to 65,
// followed by readable bytes that hold G too, and the pair at every place.
TEST(MayHoldDoubleG, NeverFalseWhereThePairIs) {
  const std::string alphabet = "GGGAB ";
  std::mt19937 random(3);
  for (int k = 0; k < 20000; ++k) {
    std::string text(random() % 66, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    const HeldLine held(text);
    if (text.find("GG") != std::string::npos) {
      EXPECT_TRUE(MayHoldDoubleG(held.view)) << text;
    }
  }
  for (size_t at = 0; at + 2 <= 65; ++at) {
    std::string text(65, 'A');
    text[at] = text[at + 1] = 'G';
    EXPECT_TRUE(MayHoldDoubleG(HeldLine(text).view)) << at;
    EXPECT_FALSE(MayHoldDoubleG(HeldLine(std::string(65, 'A')).view));
  }
}

// UpperCaseAllWithoutQuotes() against UpperCaseAll() and a look for quotes, on random texts of
// every length around the sixteen-character steps; the bytes after the text stay as they are.
TEST(UpperCaseAllWithoutQuotes, AgreesWithTheFoldOfEveryLetter) {
  const std::string alphabet = "azAZ{`@[ -9'\"\x90\xe1";
  std::mt19937 random(23);
  for (int k = 0; k < 20000; ++k) {
    std::string text(random() % 70, ' ');
    for (char& c : text) {
      c = alphabet[random() % alphabet.size()];
      if (random() % 4 == 0 && (c == '\'' || c == '"')) c = 'q';  // more texts without quotes
    }
    std::string held = text + std::string(16, 'a');
    const bool no_quotes = text.find_first_of("\"'") == std::string::npos;
    ASSERT_EQ(UpperCaseAllWithoutQuotes(held.data(), text.size()), no_quotes) << text;
    EXPECT_EQ(held.substr(text.size()), std::string(16, 'a')) << text;
    if (no_quotes) {
      std::string want = text;
      UpperCaseAll(&want);
      EXPECT_EQ(held.substr(0, text.size()), want) << text;
    }
  }
}

TEST(UpperCaseAll, EveryLetter) {
  std::string text = "perform init-para thru init-exit. {`az@[AZ]}";
  UpperCaseAll(&text);
  EXPECT_EQ(text, "PERFORM INIT-PARA THRU INIT-EXIT. {`AZ@[AZ]}");
}

}  // namespace
}  // namespace kel
