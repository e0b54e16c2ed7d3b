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
      // The extension is kept as given: a cut one would open another file.
      {"A.B.C", "", "TXT", "A.B.C"},
      {"PROG.LONGEXT", "", "TXT", "PROG.LONGEXT"},
      {"CBL0006.cobol", "", "CBL", "CBL0006.cobol"},
      {"FREE2.NEW.PARTIAL", "", "NEW", "FREE2.NEW.PARTIAL"},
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
  // A whole base from one name and a whole extension from another are not cut either.
  EXPECT_EQ(BuildName(std::string(40, 'A'), std::string(40, 'E')),
            std::string(40, 'A') + "." + std::string(40, 'E'));
  EXPECT_EQ(BuildName("PROMPT", "TEXT", 8), "PROMPT.T");
  NameParts p = SplitName("dir.x/A.BCD.E  ");
  EXPECT_EQ(p.base, "dir.x/A");
  EXPECT_EQ(p.ext, "BCD.E");
}

}  // namespace
}  // namespace kel
