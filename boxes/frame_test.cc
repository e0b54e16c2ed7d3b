/*
 * Runs the box generator through RunProgram inside a scratch directory, with a MemoryConsole that
 * feeds the typed answers and keeps what is printed. A test hands Run a parameter tail and the
 * answers, then judges the exit status, the console text and the files left behind. The names in
 * the tails are relative, so the fixture has to enter its directory before a run. The tests follow
 * a run's course: names settled, bad answers and clashing names refused, then the box file written
 * or a failure reported.
 */
#include "boxes/frame.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/field.h"
#include "platform/process.h"
#include "platform/scratch_dir_test_util.h"
#include "platform/text_file.h"

namespace kel {
namespace {

class FrameTest : public ::testing::Test, public ScratchDir {
 protected:
  FrameTest() : ScratchDir(/*enter=*/true) {}

  // Runs kelframe; returns the console after the three parameter confirmation lines.
  std::string Run(const std::string& tail, const std::string& input, int* status) {
    MemoryConsole console(input);
    *status = RunProgram(kKelframeProgram, console, tail);
    std::string out = console.output();
    // A pass removes the text up to and including the first line end. Without one, find gives
    // npos, the + 1 wraps to 0 and nothing is erased.
    for (int i = 0; i < 3; ++i) out.erase(0, out.find('\n') + 1);
    return out;
  }
};

// `text` with the trailing spaces of every line dropped.
std::string TrimLines(std::string_view text) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without a line end runs to the end of the text and still gets one in the result.
    if (end == std::string_view::npos) end = text.size();
    out.append(TrimRight(text.substr(pos, end - pos)));
    out.push_back('\n');
    pos = end + 1;
  }
  return out;
}

// One ENTRY record: section in columns 1-30, paragraph in 31-60, flag Y in 61 and the kind from
// 62, with the trailing spaces left off.
constexpr char kEntryRecord[] =
    "MAIN                          M-1                           YENTRY\r\n";

TEST_F(FrameTest, SettlesTheFileNames) {
  struct Case {
    const char* tail;
    const char* input;     // console answers
    const char* dialogue;  // console lines up to the output name
  } cases[] = {
      {"IN=PROG", "\n",
       "Enter output box file name [PROG.BOX]\nInput file is  PROG.TXT\nOutput file is PROG.BOX\n"},
      {"", "\n  \nprog\nmy.box\n",
       "Enter input file name\nEnter input file name\nEnter input file name\n"
       "Enter output box file name [prog.BOX]\nInput file is  prog.TXT\nOutput file is my.box\n"},
      {"IN=A.B.C", "\n",
       "Enter output box file name [A.BOX]\nInput file is  A.B.C\nOutput file is A.BOX\n"},
      {"IN=X.calls", "  boxes.text\n",
       "Enter output box file name [X.BOX]\nInput file is  X.calls\nOutput file is boxes.text\n"},
      {"IN=X OUT=.LST", "", "Input file is  X.TXT\nOutput file is X.LST\n"},
      {"X.CAL Y", "", "Input file is  X.CAL\nOutput file is Y.BOX\n"},
      {"IN=X", ".DAT\n",
       "Enter output box file name [X.BOX]\nInput file is  X.TXT\nOutput file is X.DAT\n"},
      {"IN=../lib.v2/PROG", "\n",
       "Enter output box file name [../lib.v2/PROG.BOX]\nInput file is  ../lib.v2/PROG.TXT\n"
       "Output file is ../lib.v2/PROG.BOX\n"},
      // The prompt is cut at 60 characters; the names themselves are not, even with a base of
      // 40 characters.
      {"IN=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD", "\n",
       "Enter output box file name [ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\n"
       "Input file is  ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD.TXT\n"
       "Output file is ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD.BOX\n"},
      {"IN=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "\n",
       "Enter output box file name [ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\n"
       "Input file is  ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.TXT\n"
       "Output file is ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.BOX\n"},
  };
  for (const Case& c : cases) {
    int status;
    std::string out = Run(c.tail, c.input, &status);
    // The output prompt is shown as its 60-character field.
    size_t prompt = out.find("Enter output");
    if (prompt != std::string::npos) {
      // The prompt up to its bracket takes 28 of the 60 columns and leaves 32 for the offered
      // name, so the long ones stop after 012345. This is measured before TrimLines drops the
      // padding.
      EXPECT_EQ(out.find('\n', prompt) - prompt, 60u) << out;
    }
    out = TrimLines(out);
    EXPECT_EQ(out.substr(0, std::string(c.dialogue).size()), c.dialogue) << "tail: " << c.tail;
    // None of the inputs exist.
    EXPECT_NE(out.find("\nSPECIFIED FILE DOES NOT EXIST\n"), std::string::npos) << out;
    EXPECT_EQ(status, kExitFailed);
  }
}

// Both long answers have 41 characters, one past the limit. In the second case the blank line is
// used up by the first prompt, and the console ends at the repeated one.
TEST_F(FrameTest, FailsWhenTheConsoleEndsOrAnAnswerIsTooLong) {
  struct Case {
    const char* tail;
    const char* input;
    const char* last_line;
  } cases[] = {
      {"", "", "ERROR - CONSOLE INPUT ENDED BEFORE AN ANSWER WAS GIVEN"},
      {"", "\n", "ERROR - CONSOLE INPUT ENDED BEFORE AN ANSWER WAS GIVEN"},
      {"IN=P", "", "ERROR - CONSOLE INPUT ENDED BEFORE AN ANSWER WAS GIVEN"},
      {"", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDE\n",
       "ERROR - PARAMETER LONGER THAN 40 CHARACTERS: ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDE"},
      {"IN=P", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDE\n",
       "ERROR - PARAMETER LONGER THAN 40 CHARACTERS: ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDE"},
  };
  // With the input in place, a missing file cannot be what makes the IN=P cases fail.
  Put("P.TXT", kEntryRecord);
  for (const Case& c : cases) {
    int status;
    std::string out = Run(c.tail, c.input, &status);
    EXPECT_EQ(status, kExitFailed) << c.tail << "|" << c.input;
    EXPECT_TRUE(out.ends_with(std::string(c.last_line) + "\n")) << out;
    EXPECT_FALSE(Exists("P.BOX"));
  }
}

TEST_F(FrameTest, RefusesAnOutputThatIsTheInput) {
  Put("P.TXT", kEntryRecord);
  // sub must exist for the path sub/../P to lead back to P.TXT.
  ASSERT_EQ(::mkdir("sub", 0755), 0);
  for (const char* tail :
       {"IN=P OUT=P.TXT", "IN=P OUT=./P.TXT", "IN=sub/../P OUT=P.TXT", "IN=p OUT=P.TXT"}) {
    int status;
    std::string out = Run(tail, "", &status);
    EXPECT_EQ(status, kExitFailed) << tail;
    EXPECT_TRUE(out.ends_with("ERROR - OUTPUT FILENAME MUST NOT BE THE SAME AS INPUT\n")) << out;
    EXPECT_EQ(Get("P.TXT"), kEntryRecord) << tail;
  }
}

TEST_F(FrameTest, WritesTheBoxFileAndReportsWhatFails) {
  Put("P.TXT", kEntryRecord);
  int status;
  std::string out = Run("IN=P OUT=P", "", &status);
  EXPECT_EQ(status, kExitOk);
  EXPECT_EQ(out,
            "Input file is  P.TXT\nOutput file is P.BOX\n \n"
            "KELFRAME: COBOL comment box generator V1.01\n \nKELFRAME FINISHED OK\n");
  // The 52 characters are an empty line's CR LF, the 48 columns of the SECTION line and its own CR
  // LF.
  EXPECT_EQ(Get("P.BOX").substr(0, 52), "\r\n         MAIN                           SECTION.\r\n");

  // An output that cannot be created: the reason is shown and an existing box file survives.
  ASSERT_EQ(::mkdir("D.BOX", 0755), 0);
  out = Run("IN=P OUT=D", "", &status);
  EXPECT_EQ(status, kExitFailed);
  EXPECT_TRUE(out.ends_with("ERROR - CANNOT WRITE OUTPUT FILE D.BOX (Is a directory)\n")) << out;
  // /dev/full can be opened but refuses writes for lack of space, so this failure comes from the
  // writing, not from opening the file.
  ASSERT_EQ(::symlink("/dev/full", "FULL.BOX"), 0);
  out = Run("IN=P OUT=FULL", "", &status);
  EXPECT_EQ(status, kExitFailed);
  EXPECT_TRUE(
      out.ends_with("ERROR - CANNOT WRITE OUTPUT FILE FULL.BOX (No space left on device)\n"))
      << out;

  // An input that fails while it is read gives no box file.
  ASSERT_EQ(::symlink("/proc/self/mem", "MEM.TXT"), 0);
  // /proc/self/mem opens, but a read at its start fails because nothing is mapped at address 0.
  out = Run("IN=MEM OUT=MEM", "", &status);
  EXPECT_EQ(status, kExitFailed);
  EXPECT_TRUE(out.ends_with("FILE STATUS <30> READING INPUT FILE MEM.TXT\n")) << out;
  EXPECT_FALSE(Exists("MEM.BOX"));
}

}  // namespace
}  // namespace kel
