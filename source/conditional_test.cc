/*
 * Feeds short lists of source lines to ConditionalText and checks which program lines come out
 * compiled. The table cases share one helper that builds a fresh object per call, so no definition
 * or open branch leaks between cases.
 */
#include "source/conditional.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kel {
namespace {

// Feeds the lines: a line starting with ">>" is a directive, any other a program line. Gives
// the program lines that are compiled, joined by spaces.
std::string Compiled(const std::vector<std::string>& lines) {
  ConditionalText c;
  std::string out;
  for (const std::string& line : lines) {
    if (line.starts_with(">>")) {
      // Must be true even for a stray `>>END-IF` and for a `>>DEFINE` in a branch not taken.
      EXPECT_TRUE(c.Directive(line.substr(2))) << line;
    } else if (c.active()) {
      out += (out.empty() ? "" : " ") + line;
    }
  }
  return out;
}

TEST(ConditionalText, Branches) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* compiled;
  };
  // In "nested, outer false", Z is undefined, so the inner condition alone would hold; the outer
  // branch still keeps out both "a" and "b", leaving "c".
  const Case cases[] = {
      {"not defined", {">>IF docpass NOT DEFINED", "a", ">>ELSE", "b", ">>END-IF", "c"}, "a c"},
      {"defined",
       {">>DEFINE DOCPASS", ">>IF docpass DEFINED", "a", ">>ELSE", "b", ">>END-IF"},
       "a"},
      {"compare values and ELIF",
       {">>DEFINE X AS 2", ">>IF X = 1", "a", ">>ELIF X = 2", "b", ">>ELSE", "c", ">>END-IF"},
       "b"},
      {"literal values", {">>DEFINE OS AS 'unix'", ">> IF OS = 'unix'", "a", ">> END-IF"}, "a"},
      {"an undefined name compares false", {">>IF Y = 1", "a", ">>ELSE", "b", ">>END-IF"}, "b"},
      {"nested, outer false",
       {">>IF Z DEFINED", ">>IF Z NOT DEFINED", "a", ">>ELSE", "b", ">>END-IF", ">>ELSE", "c",
        ">>END-IF"},
       "c"},
      {"DEFINE inside a branch not taken",
       {">>IF Q DEFINED", ">>DEFINE W", ">>END-IF", ">>IF W DEFINED", "a", ">>END-IF"},
       ""},
      {"DEFINE OFF", {">>DEFINE W", ">>DEFINE W OFF", ">>IF W DEFINED", "a", ">>END-IF"}, ""},
      {"a stray END-IF or ELSE", {">>END-IF", "a", ">>ELSE", "b"}, "a b"},
  };
  // EXPECT_EQ lets the loop go on after a failure, so the name tells which case failed.
  for (const Case& c : cases) EXPECT_EQ(Compiled(c.lines), c.compiled) << c.name;
}

TEST(ConditionalText, OtherDirectivesAreNotTaken) {
  ConditionalText c;
  EXPECT_FALSE(c.Directive("SOURCE FORMAT FREE"));
  EXPECT_FALSE(c.Directive(""));
}

}  // namespace
}  // namespace kel
