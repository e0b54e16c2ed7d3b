/*
 * Checks that a field reads back at its full width, and that comparing it with a text treats the
 * missing trailing characters as spaces.
 */
#include "platform/field.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

TEST(Field, CutsPadsAndCompares) {
  Field<5> f("AB");
  EXPECT_EQ(f.view(), "AB   ");
  EXPECT_EQ(f.trimmed(), "AB");
  EXPECT_TRUE(f == "AB");
  EXPECT_FALSE(f == "ABC");
  // The empty text stands for five spaces here, so a field holding AB differs from it.
  EXPECT_FALSE(f == "");
  EXPECT_TRUE(Field<3>() == "");
  EXPECT_TRUE(Field<3>("XYZ") == "XYZW");  // the text is cut to the field
  EXPECT_FALSE(Field<3>("XY ") == "XYZ");
  f.Assign("ABCDEFG");
  EXPECT_EQ(f.view(), "ABCDE");
  EXPECT_TRUE(Field<3>().blank());
  EXPECT_EQ(Pad("X", 3), "X  ");
  EXPECT_EQ(UpToFirstSpace("AB CD"), "AB");
  EXPECT_EQ(TrimRight("  A  "), "  A");
}

}  // namespace
}  // namespace kel
