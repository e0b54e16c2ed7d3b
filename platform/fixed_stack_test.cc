/*
 * Takes one stack of three strings through filling, a refused push, popping and clearing; each
 * step relies on the state the earlier ones left.
 */
#include "platform/fixed_stack.h"

#include <gtest/gtest.h>

#include <string>

namespace kel {
namespace {

TEST(FixedStackTest, PushesAndPopsInReverseOrderAndRefusesBeyondItsCapacity) {
  FixedStack<std::string, 3> stack;
  EXPECT_TRUE(stack.empty());
  EXPECT_TRUE(stack.Push("a"));
  EXPECT_TRUE(stack.Push("b"));
  EXPECT_TRUE(stack.Push("c"));
  EXPECT_TRUE(stack.full());
  EXPECT_FALSE(stack.Push("d"));  // refused: the stack is as it was
  EXPECT_EQ(stack.size(), 3u);
  EXPECT_EQ(stack.Top(), "c");
  EXPECT_EQ(stack[0], "a");
  stack.Top() = "C";
  EXPECT_EQ(stack.Pop(), "C");
  EXPECT_FALSE(stack.full());
  EXPECT_EQ(stack.Pop(), "b");
  // Two pops left only "a", so "e" goes into slot 1, over the old "b".
  EXPECT_TRUE(stack.Push("e"));
  EXPECT_EQ(stack.Top(), "e");
  stack.Clear();
  EXPECT_TRUE(stack.empty());
  EXPECT_TRUE(stack.Push("f"));
  EXPECT_EQ(stack.Top(), "f");
}

}  // namespace
}  // namespace kel
