#include "platform/dialogue.h"

#include <gtest/gtest.h>

#include "platform/field.h"
#include "platform/process.h"

namespace kel {
namespace {

TEST(Dialogue, RefusesOverlongParameters) {
  MemoryConsole console;
  std::string fine = "IN=" + std::string(40, 'p');
  const char* ok[] = {"prog", fine.c_str()};
  EXPECT_TRUE(ArgumentsFit(console, 2, ok));
  EXPECT_EQ(console.output(), "");
  std::string longer = fine + "q";
  const char* bad[] = {"prog", longer.c_str()};
  EXPECT_FALSE(ArgumentsFit(console, 2, bad));
  EXPECT_EQ(console.output(), OverlongValueLine(longer, 40) + "\n");
}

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
