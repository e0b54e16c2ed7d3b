/*
 * Scripts two answers through a memory console to check field padding, cutting and the end of
 * input.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

TEST(Console, ReadsFieldsAndEnds) {
  MemoryConsole c("PROG\r\n" + std::string(50, 'X') + "\n");
  std::string f;
  bool cut = true;
  ASSERT_TRUE(ReadField(c, 18, &f, &cut));
  EXPECT_EQ(f, "PROG" + std::string(14, ' '));
  EXPECT_FALSE(cut);
  ASSERT_TRUE(ReadField(c, 18, &f, &cut));
  EXPECT_EQ(f, std::string(18, 'X'));
  EXPECT_TRUE(cut);
  // Both lines are used up, so the third read fails.
  EXPECT_FALSE(ReadField(c, 18, &f));
  c.WriteLine("A");
  c.Write("B");
  EXPECT_EQ(c.output(), "A\nB");
}

}  // namespace
}  // namespace kel
