#include "source/line_scan.h"

#include <gtest/gtest.h>

#include <string>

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
}

TEST(UpperCaseAll, EveryLetter) {
  std::string text = "perform init-para thru init-exit. {`az@[AZ]}";
  UpperCaseAll(&text);
  EXPECT_EQ(text, "PERFORM INIT-PARA THRU INIT-EXIT. {`AZ@[AZ]}");
}

}  // namespace
}  // namespace kel
