#include "platform/file_name.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

TEST(FileName, CompletesNames) {
  struct {
    const char* name;
    const char* base;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"PROG", "", "CBL", "PROG.CBL"},
      {"PROG.X", "", "CBL", "PROG.X"},
      {"A.B.C", "", "TXT", "A.B"},
      {"PROG.LONGEXT", "", "TXT", "PROG.LON"},
      {".LST", "IN", "PRN", "IN.LST"},
      {"X", "IN", "PRN", "X.PRN"},
      {"", "IN", "PRN", "IN.PRN"},
      {"../lib.v2/PROG", "", "CBL", "../lib.v2/PROG.CBL"},
      {"../lib.v2/PROG.TXT", "", "CBL", "../lib.v2/PROG.TXT"},
      {"PROG  ", "", "CBL", "PROG.CBL"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompleteName(c.name, c.base, c.ext), c.expected) << c.name;
  }
  EXPECT_EQ(BuildName(std::string(40, 'A'), "TXT"), std::string(40, 'A') + ".TXT");
  EXPECT_EQ(BuildName(std::string(40, 'A'), "TXT", 40).size(), 40u);
  NameParts p = SplitName("dir.x/A.BCD.E");
  EXPECT_EQ(p.base, "dir.x/A");
  EXPECT_EQ(p.ext, "BCD");
}

}  // namespace
}  // namespace kel
