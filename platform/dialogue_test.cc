#include "platform/dialogue.h"

#include <gtest/gtest.h>

#include "platform/field.h"
#include "platform/process.h"

namespace kel {
namespace {

TEST(Dialogue, ReadsNameAnswers) {
  // Spaces before the name are dropped, also where the name would then fit the field.
  const std::string forty(40, 'n');
  MemoryConsole console("PROG\n  PROG.cobol\n   " + forty + "\n" + std::string(41, 'x') + "\n");
  std::string answer;
  ASSERT_TRUE(ReadNameAnswer(console, &answer));
  EXPECT_EQ(answer, Pad("PROG", 40));
  ASSERT_TRUE(ReadNameAnswer(console, &answer));
  EXPECT_EQ(answer, Pad("PROG.cobol", 40));
  ASSERT_TRUE(ReadNameAnswer(console, &answer));
  EXPECT_EQ(answer, forty);
  EXPECT_FALSE(ReadNameAnswer(console, &answer));  // too long
  EXPECT_FALSE(ReadNameAnswer(console, &answer));  // input ended
  EXPECT_NE(console.output().find(std::string(kConsoleEndedLine)), std::string::npos);
}

}  // namespace
}  // namespace kel
