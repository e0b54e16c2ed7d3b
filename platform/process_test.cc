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
}

TEST(Process, FindsOverlongValues) {
  std::string long_value = "IN=" + std::string(41, 'a');
  std::string fine = "IN=" + std::string(40, 'a');
  const char* argv[] = {"prog", fine.c_str(), "X,Y"};
  EXPECT_EQ(FindOverlongValue(3, argv, 40), "");
  const char* argv2[] = {"prog", "A", long_value.c_str()};
  EXPECT_EQ(FindOverlongValue(3, argv2, 40), long_value);
  std::string commas = "A," + std::string(41, 'b');
  const char* argv3[] = {"prog", commas.c_str()};
  EXPECT_EQ(FindOverlongValue(2, argv3, 40), commas);
}

}  // namespace
}  // namespace kel
