#include "commline/commline.h"

#include <gtest/gtest.h>

#include <string>

namespace kel {
namespace {

struct Case {
  const char* tail;
  const char* in;
  const char* out;
  const char* tab;
};

ParamTable KelpraTable() {
  ParamTable t;
  t[0].key.Assign("IN");
  t[1].key.Assign("OUT");
  t[2].key.Assign("TAB");
  t[2].value.Assign("COBTABLE.TXT");
  return t;
}

TEST(Commline, ParsesTable) {
  const std::string many_a(45, 'A');
  const Case cases[] = {
      // The worked example.
      {"PROG.CBL", "PROG.CBL", "", "COBTABLE.TXT"},
      {"PROG.CBL,,MY.TAB", "PROG.CBL", "", "MY.TAB"},
      {"tab=MY.TAB prog.cbl", "", "", "MY.TAB"},
      {"OUT=X.TXT PROG.CBL", "", "X.TXT", "PROG.CBL"},
      {"PROG.CBL IN=OTHER.CBL", "PROG.CBL", "", "COBTABLE.TXT"},
      {"IN=A.CBL;OUT=B.TXT", "A.CBL", "", "COBTABLE.TXT"},
      // Edge cases.
      {"", "", "", "COBTABLE.TXT"},
      {"A ,B", "A", "", "B"},
      {"OUT= X", "", "", "X"},
      {"TAB=,Y", "", "", ""},
      {"A;B C", "A", "", "COBTABLE.TXT"},
      {"In=P1 oUt=P2", "P1", "P2", "COBTABLE.TXT"},
      {"=X Y", "", "", "COBTABLE.TXT"},
      {"NONE=1 A B", "", "A", "B"},
      {"IN=A=B", "A=B", "", "COBTABLE.TXT"},
      {"  A   B   C   D E", "A", "B", "C"},
      {"OUT=LONGKEYNAME=1", "", "LONGKEYNAME=1", "COBTABLE.TXT"},
  };
  for (const Case& c : cases) {
    ParamTable t = KelpraTable();
    MemoryConsole console;
    EXPECT_EQ(Commline(3, t, c.tail, console), 0);
    EXPECT_EQ(t[0].value.trimmed(), c.in) << "tail: " << c.tail;
    EXPECT_EQ(t[1].value.trimmed(), c.out) << "tail: " << c.tail;
    EXPECT_EQ(t[2].value.trimmed(), c.tab) << "tail: " << c.tail;
  }
}

TEST(Commline, CutsLongValuesAndLateParameters) {
  // A value of 45 characters keeps 40, loses the 41st and scans the rest as a new parameter.
  ParamTable t = KelpraTable();
  MemoryConsole console;
  std::string tail = std::string(40, 'A') + "BCDEF";
  Commline(3, t, tail, console);
  EXPECT_EQ(t[0].value.view(), std::string(40, 'A'));
  EXPECT_EQ(t[1].value.trimmed(), "CDEF");

  // A parameter starting in column 200 (or later) is ignored; one in column 199 is taken.
  ParamTable u = KelpraTable();
  Commline(3, u, std::string(199, ' ') + "Z", console);
  EXPECT_TRUE(u[0].value.blank());
  ParamTable v = KelpraTable();
  Commline(3, v, std::string(198, ' ') + "Z", console);
  EXPECT_EQ(v[0].value.trimmed(), "Z");

  // A long key is cut to eight characters before it is matched.
  ParamTable w = KelpraTable();
  Commline(3, w, "TABLEFILEX=Q", console);
  EXPECT_EQ(w[2].value.trimmed(), "COBTABLE.TXT");
}

TEST(Commline, TakesAtMostCountPlusOneParameters) {
  ParamTable t;
  t[0].key.Assign("IN");
  t[1].key.Assign("OUT");
  MemoryConsole console;
  // Third positional lands on the undefined entry 3; a later keyword is past count + 1.
  Commline(2, t, "A B C OUT=D", console);
  EXPECT_EQ(t[0].value.trimmed(), "A");
  EXPECT_EQ(t[1].value.trimmed(), "B");
}

TEST(Commline, FindsTheParametersItsScanWouldCut) {
  const std::string forty(40, 'a');
  const std::string more = forty + "b";
  const std::string long_key(41, 'K');
  struct {
    int count;
    std::string line;
    std::string cut;  // the parameter refused, empty when the line fits
  } cases[] = {
      {3, "IN=" + forty + " B,C", ""},
      {3, "IN=" + more + " B", "IN=" + more},
      {3, "A," + more, more},
      {3, "A " + more + ",X", more},
      // Parameters the scan never reaches are not looked at: beyond count + 1, or after a ';'.
      {2, "A B C " + more, ""},
      {3, "A B C " + more, more},
      {3, "A;" + more, ""},
      {3, "IN=A;" + more, ""},
      // One argument holding several short parameters, as "$ARGS" in a script passes them.
      {3, "PROG.CBL PROG.TXT MY.TAB", ""},
      // A 40-character value followed by a delimiter is whole.
      {3, forty + ";X", ""},
      {3, forty + "=X", forty + "=X"},
      {3, long_key + "=X", long_key + "=X"},
      // A value running past the 200 characters read is cut as well; one ending there is not.
      {3, std::string(190, ' ') + "IN=" + forty, "IN=" + forty},
      {3, std::string(190, ' ') + "IN=ABCDEFG", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindCutParameter(c.count, c.line), c.cut) << c.line;
    MemoryConsole console;
    EXPECT_EQ(ParametersFit(console, c.count, c.line), c.cut.empty()) << c.line;
    EXPECT_EQ(console.output(),
              c.cut.empty() ? "" : "ERROR - PARAMETER LONGER THAN 40 CHARACTERS: " + c.cut + "\n");
  }
}

TEST(Commline, WarnsOfUnknownKeysBeforeTheConfirmation) {
  struct Warned {
    const char* tail;
    const char* warnings;  // the lines before "Parameter confirmation"
  };
  const Warned cases[] = {
      {"TABLE=PLAIN IN=PROG", "WARNING - UNKNOWN KEY TABLE IGNORED\n"},
      {"in=PROG tab=PLAIN", ""},
      {"src=X NONE=1 A", "WARNING - UNKNOWN KEY SRC IGNORED\nWARNING - UNKNOWN KEY NONE IGNORED\n"},
      {"OUTPUTFILE=X", "WARNING - UNKNOWN KEY OUTPUTFILE IGNORED\n"},
      {"=X Y", ""},  // no key to name
      {"A B C", ""},
  };
  for (const Warned& c : cases) {
    ParamTable t = KelpraTable();
    MemoryConsole console;
    Commline(3, t, c.tail, console);
    const std::string& out = console.output();
    EXPECT_EQ(out.substr(0, out.find("Parameter confirmation")), c.warnings) << c.tail;
  }
}

TEST(Commline, ConfirmsEveryParameter) {
  ParamTable t = KelpraTable();
  MemoryConsole console;
  Commline(3, t, "IN=PROG", console);
  std::string expected = "Parameter confirmation\n";
  expected += "  IN      =PROG" + std::string(36, ' ') + "\n";
  expected += "  OUT     =" + std::string(40, ' ') + "\n";
  expected += "  TAB     =COBTABLE.TXT" + std::string(28, ' ') + "\n";
  EXPECT_EQ(console.output(), expected);
}

}  // namespace
}  // namespace kel
