/*
 * Checks how arguments are joined and cut, and which command lines are answered with the help or
 * version text.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kel {
namespace {

TEST(Process, JoinsAndCutsTheCommandTail) {
  const char* argv[] = {"prog", "IN=A", "B"};
  EXPECT_EQ(CommandTail(3, argv), "IN=A B");
  std::string big(300, 'x');
  // A single argument of 300 characters: the tail is cut to 200 while the argument line keeps them
  // all.
  const char* argv2[] = {"prog", big.c_str()};
  EXPECT_EQ(CommandTail(2, argv2).size(), 200u);
  EXPECT_EQ(ArgumentLine(2, argv2), big);
}

TEST(Process, HelpAndVersionAsTheOnlyArgument) {
  const ProgramHelp help = {"kelpra", "1.11", "Usage: kelpra [IN=]source\n"};
  // One command line, whether it is answered, and the exact console output, which must be empty
  // when it is not.
  struct Case {
    std::vector<const char*> args;
    bool answered;
    std::string output;
  };
  const Case cases[] = {
      {{"kelpra", "--help"}, true, "Usage: kelpra [IN=]source\nInstalled keyword tables: /t/\n"},
      {{"kelpra", "-h"}, true, "Usage: kelpra [IN=]source\nInstalled keyword tables: /t/\n"},
      {{"kelpra", "--version"}, true, "kelpra 1.11\n"},
      // Anything else is the dialogue's: a name that looks like an option, or more arguments.
      {{"kelpra", "--help", "IN=X"}, false, ""},
      {{"kelpra", "IN=--help"}, false, ""},
      {{"kelpra", "-H"}, false, ""},
      {{"kelpra"}, false, ""},
  };
  for (const Case& c : cases) {
    // A new console for each case keeps the output of earlier cases out of the comparison.
    MemoryConsole console;
    EXPECT_EQ(
        AnswerHelpOrVersion(static_cast<int>(c.args.size()), c.args.data(), help, console, "/t/"),
        c.answered)
        << c.args.size();
    EXPECT_EQ(console.output(), c.output);
  }
  MemoryConsole console;
  const char* argv[] = {"kelchart", "--help"};
  // The program name in argv plays no part: the usage comes from `help` alone.
  EXPECT_TRUE(AnswerHelpOrVersion(2, argv, help, console));
  EXPECT_EQ(console.output(), "Usage: kelpra [IN=]source\n");  // no table folder to name
}

}  // namespace
}  // namespace kel
