#include "platform/process.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

TEST(Process, JoinsAndCutsTheCommandTail) {
  const char* argv[] = {"prog", "IN=A", "B"};
  EXPECT_EQ(CommandTail(3, argv), "IN=A B");
  std::string big(300, 'x');
  const char* argv2[] = {"prog", big.c_str()};
  EXPECT_EQ(CommandTail(2, argv2).size(), 200u);
  EXPECT_EQ(ArgumentLine(2, argv2), big);
}

}  // namespace
}  // namespace kel
