/*
 * Runs the whole merge program against real files in a scratch directory, with the console held in
 * memory. A test puts its box and source files in place, calls Run with a command tail and
 * scripted answers, then checks the exit status, the console text and the files left on disk. The
 * text Run returns starts at the file name dialogue; the outcome stands at its end. Files stay
 * between the runs of one test, so an earlier output can change how a later run ends.
 */
#include "merge/weave.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/process.h"
#include "platform/scratch_dir_test_util.h"
#include "platform/text_file.h"

namespace kel {
namespace {

class WeaveTest : public ::testing::Test, public ScratchDir {
 protected:
  // The tests give bare names to the program, ::symlink and ::mkdir alike, so the process has to
  // stand in the scratch directory for these to meet the files of Put and Get.
  WeaveTest() : ScratchDir(/*enter=*/true) {}

  // Runs kelweave; returns the console after the four parameter confirmation lines.
  std::string Run(const std::string& tail, const std::string& input, int* status) {
    MemoryConsole console(input);
    *status = RunProgram(kKelweaveProgram, console, tail);
    std::string out = console.output();
    // Once no line end is left, find gives npos, npos + 1 wraps to 0 and nothing more is erased.
    for (int i = 0; i < 4; ++i) out.erase(0, out.find('\n') + 1);
    return out;
  }
};

constexpr char kBoxes[] =
    "\r\n         MAIN                           SECTION.\r\n"
    "      ******************************************************************\r\n"
    "      *  CALLED BY  :   NONE                                           *\r\n"
    "      *                                                                *\r\n"
    "      *  CALLS      :   NONE                                           *\r\n"
    "      ******************************************************************\r\n";

TEST_F(WeaveTest, SettlesTheFileNames) {
  struct Case {
    const char* tail;
    const char* input;
    const char* dialogue;
  } cases[] = {
      {"IN=PROG SRC=PROG", "",
       "Input comment file is  PROG.BOX\nInput source file is PROG.CBL\nOutput file is PROG.NEW\n"},
      {"", "\n  \nP\n\nsrc/Q.cob\n",
       "Enter input comments file name\nEnter input comments file name\n"
       "Enter input comments file name\nEnter input source file name\n"
       "Enter input source file name\n"
       "Input comment file is  P.BOX\nInput source file is src/Q.cob\nOutput file is src/Q.NEW\n"},
      {"A B.COB .TXT", "",
       "Input comment file is  A.BOX\nInput source file is B.COB\nOutput file is B.TXT\n"},
      {"IN=A.B.C SRC=B OUT=C", "",
       "Input comment file is  A.B.C\nInput source file is B.CBL\nOutput file is C.NEW\n"},
      {"IN=A SRC=B.cobol OUT=.merged", "",
       "Input comment file is  A.BOX\nInput source file is B.cobol\nOutput file is B.merged\n"},
      // A base of 40 characters keeps its extension.
      {"IN=B SRC=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD", "",
       "Input comment file is  B.BOX\nInput source file is "
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD.CBL\n"
       "Output file is ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD.NEW\n"},
  };
  for (const Case& c : cases) {
    int status;
    std::string out = Run(c.tail, c.input, &status);
    EXPECT_EQ(out.substr(0, std::string(c.dialogue).size()), c.dialogue) << "tail: " << c.tail;
    EXPECT_NE(out.find("\nSPECIFIED FILE DOES NOT EXIST\n"), std::string::npos) << out;
    EXPECT_EQ(status, kExitFailed);
  }
}

// With an empty tail the input ends at the question for the box file, with IN=P at the one for the
// source. Asking again would never end, so the run must give up.
TEST_F(WeaveTest, FailsWhenTheConsoleEnds) {
  for (const char* tail : {"", "IN=P"}) {
    int status;
    std::string out = Run(tail, "", &status);
    EXPECT_EQ(status, kExitFailed);
    EXPECT_TRUE(out.ends_with("ERROR - CONSOLE INPUT ENDED BEFORE AN ANSWER WAS GIVEN\n")) << out;
  }
}

TEST_F(WeaveTest, RefusesAnOutputThatIsAnInput) {
  Put("P.BOX", kBoxes);
  Put("P.CBL", "       PROCEDURE DIVISION.\n");
  ASSERT_EQ(::symlink("P.CBL", "LINK.CBL"), 0);
  // The tails name an input plainly, through ./, in another letter case while no p.CBL exists, and
  // through a symbolic link. In the last tail no file exists, so the names alone must decide.
  for (const char* tail :
       {"IN=P SRC=P OUT=P.BOX", "IN=P SRC=P OUT=P.CBL", "IN=P SRC=P OUT=./P.CBL",
        "IN=P SRC=p OUT=P.CBL", "IN=P SRC=P OUT=LINK.CBL", "IN=NONE SRC=NONE OUT=NONE.CBL"}) {
    int status;
    std::string out = Run(tail, "", &status);
    EXPECT_EQ(status, kExitFailed) << tail;
    // Each OUT here carries its extension, so the text after the last = is the name as shown. The
    // error follows it directly: the refusal comes before the banner.
    EXPECT_TRUE(out.ends_with(
        "Output file is " +
        std::string(std::string_view(tail).substr(std::string_view(tail).rfind('=') + 1)) +
        "\nERROR - OUTPUT FILENAME MUST NOT BE THE SAME AS INPUT\n"))
        << out;
  }
  EXPECT_EQ(Get("P.BOX"), kBoxes);
  EXPECT_EQ(Get("P.CBL"), "       PROCEDURE DIVISION.\n");

  // Names that differ in letter case are different files when both exist.
  Put("p.cbl", "       PROCEDURE DIVISION.\n       MAIN SECTION.\n");
  int status;
  std::string out = Run("IN=P SRC=p.cbl OUT=P.CBL", "", &status);
  EXPECT_EQ(status, kExitOk) << out;
  EXPECT_EQ(Get("p.cbl"), "       PROCEDURE DIVISION.\n       MAIN SECTION.\n");
}

// The first source line decides alone: the second source goes on with CR LF after its first LF,
// and the box file is CR LF, yet that output is LF throughout. The sequence numbers in columns 1
// to 6 come out as spaces.
TEST_F(WeaveTest, WritesWithTheSourcesLineEnd) {
  Put("P.BOX", kBoxes);
  struct Case {
    const char* source;
    const char* merged;
  } cases[] = {
      {"000100 PROCEDURE DIVISION.\r\n000200 MAIN SECTION.\r\n000300 M-1.",
       "       PROCEDURE DIVISION.\r\n       MAIN SECTION.\r\n"},
      {"000100 PROCEDURE DIVISION.\n000200 MAIN SECTION.\r\n000300 M-1.\r\n",
       "       PROCEDURE DIVISION.\n       MAIN SECTION.\n"},
  };
  for (const Case& c : cases) {
    Put("P.CBL", c.source);
    int status;
    std::string out = Run("IN=P SRC=P", "", &status);
    EXPECT_EQ(status, kExitOk) << out;
    EXPECT_TRUE(out.ends_with(" \nKELWEAVE: COBOL structure charting package\nKELWEAVE FINISHED\n"))
        << out;
    std::string merged = Get("P.NEW");
    EXPECT_EQ(merged.substr(0, std::string(c.merged).size()), c.merged);
    // Every line of the merged source ends as the source's first line does.
    const bool crlf = std::string_view(c.merged).find('\r') != std::string_view::npos;
    size_t lines = 0, crs = 0;
    for (size_t i = 0; i < merged.size(); ++i) {
      lines += merged[i] == '\n';
      crs += merged[i] == '\r';
    }
    // The division line, the section header, five box lines and M-1. make 8; the empty line and
    // the header of the box file are not copied.
    EXPECT_EQ(lines, 8u) << merged;
    EXPECT_EQ(crs, crlf ? lines : 0u) << merged;  // CR only before LF: no stray CR
    EXPECT_TRUE(merged.ends_with(crlf ? "       M-1.\r\n" : "       M-1.\n")) << merged;
  }
}

// ERROR 1 tells of a source without a PROCEDURE DIVISION. An empty box file gives no numbered
// error, just the premature end. A name mismatch shows both names and returns before the closing
// line, so KELWEAVE FINISHED is absent there.
TEST_F(WeaveTest, EveryErrorEndKeepsTheOutputAndFails) {
  Put("P.BOX", kBoxes);
  Put("E.BOX", "");
  Put("P.CBL", "       PROCEDURE DIVISION.\n       OTHER SECTION.\n");
  Put("N.CBL", "       DATA DIVISION.\n");
  struct Case {
    const char* tail;
    const char* end_lines;
    const char* merged;
  } cases[] = {
      {"IN=P SRC=N OUT=A", "ERROR 1\nPREMATURE END OF FILE\nKELWEAVE FINISHED\n",
       "       DATA DIVISION.\n"},
      {"IN=E SRC=P OUT=B", "PREMATURE END OF FILE\nKELWEAVE FINISHED\n",
       "       PROCEDURE DIVISION.\n"},
      // OTHER has no box; the source ends with the box of MAIN left over.
      {"IN=P SRC=P OUT=C",
       "WARNING - NO BOX FOR SECTION OTHER: COPIED WITHOUT ONE\n"
       "ERROR - SECTION NAME NOT MATCHED\nMAIN OTHER\n",
       "       PROCEDURE DIVISION.\n       OTHER SECTION.\n"},
  };
  for (const Case& c : cases) {
    int status;
    std::string out = Run(c.tail, "", &status);
    EXPECT_EQ(status, kExitFailed) << c.tail;
    EXPECT_TRUE(
        out.ends_with(std::string("KELWEAVE: COBOL structure charting package\n") + c.end_lines))
        << out;
    // A.NEW, B.NEW and C.NEW are all new. With one shared name, the second run would find an
    // earlier output and write its lines to a .PARTIAL file instead.
    std::string name = std::string(c.tail).substr(std::string(c.tail).rfind('=') + 1) + ".NEW";
    EXPECT_EQ(Get(name), c.merged) << c.tail;
  }
}

TEST_F(WeaveTest, AFailedMergeLeavesAnEarlierOutputAsItWasAndGoesBesideIt) {
  Put("P.BOX", kBoxes);
  Put("GOOD.CBL", "       PROCEDURE DIVISION.\n       MAIN SECTION.\n");
  Put("BAD.CBL", "       PROCEDURE DIVISION.\n       M-1.\n");
  const std::string merged_bad = "       PROCEDURE DIVISION.\n       M-1.\n";
  int status;
  // No earlier output: it holds what was merged, as before.
  std::string out = Run("IN=P SRC=BAD OUT=OUT", "", &status);
  EXPECT_EQ(status, kExitFailed);
  EXPECT_TRUE(out.ends_with("ERROR 2\nPREMATURE END OF FILE\nKELWEAVE FINISHED\n")) << out;
  EXPECT_EQ(Get("OUT.NEW"), merged_bad);
  EXPECT_FALSE(Exists("OUT.NEW.PARTIAL"));

  // A good merge, then a failed one over it: the good one stays, the failed one goes beside it
  // (also over an earlier partial file), and the console names that file.
  ASSERT_EQ(Run("IN=P SRC=GOOD OUT=GOOD", "", &status).find("ERROR"), std::string::npos);
  ASSERT_EQ(status, kExitOk);
  const std::string good = Get("GOOD.NEW");
  Put("GOOD.NEW.PARTIAL", "stale");
  Put("BAD.CBL", "       PROCEDURE DIVISION.\n       OTHER SECTION.\n");
  // OTHER has no box, so this merge ends with a name mismatch. That end skips the closing line,
  // which leaves the PARTIAL line last.
  out = Run("IN=P SRC=BAD OUT=GOOD", "", &status);
  EXPECT_EQ(status, kExitFailed);
  EXPECT_TRUE(
      out.ends_with("MAIN OTHER\n"
                    "PARTIAL MERGE WRITTEN TO GOOD.NEW.PARTIAL (GOOD.NEW IS UNCHANGED)\n"))
      << out;
  EXPECT_EQ(Get("GOOD.NEW"), good);
  EXPECT_EQ(Get("GOOD.NEW.PARTIAL"), "       PROCEDURE DIVISION.\n       OTHER SECTION.\n");

  // A partial file that would be an input is refused before anything is written.
  Put("SRC.NEW", good);
  // SRC.NEW must exist for this check: the partial name is compared with the inputs just when
  // there is an earlier output to keep.
  Put("SRC.NEW.PARTIAL", "       PROCEDURE DIVISION.\n");
  out = Run("IN=P SRC=SRC.NEW.PARTIAL OUT=SRC.NEW", "", &status);
  EXPECT_EQ(status, kExitFailed);
  EXPECT_TRUE(out.ends_with(std::string(kSameFileLine) + "\n")) << out;
  EXPECT_EQ(Get("SRC.NEW"), good);
}

// The program opens the box file, the source and the output in that order. A source that cannot be
// opened therefore leaves no output, as DIR.NEW shows.
TEST_F(WeaveTest, ReportsInputsAndOutputsThatFail) {
  Put("P.BOX", kBoxes);
  Put("P.CBL", "       PROCEDURE DIVISION.\n       MAIN SECTION.\n");
  int status;
  std::string out = Run("IN=NO SRC=P", "", &status);
  EXPECT_EQ(status, kExitFailed);
  EXPECT_TRUE(
      out.ends_with("FILE STATUS <35> OPENING INPUT (BOX) FILE NO.BOX\n"
                    "SPECIFIED FILE DOES NOT EXIST\n"))
      << out;
  ASSERT_EQ(::mkdir("DIR.CBL", 0755), 0);
  out = Run("IN=P SRC=DIR", "", &status);
  EXPECT_EQ(status, kExitFailed);
  EXPECT_TRUE(out.ends_with("FILE STATUS <30> OPENING INPUT SOURCE FILE DIR.CBL\n")) << out;
  EXPECT_FALSE(Exists("DIR.NEW"));

  ASSERT_EQ(::mkdir("X.NEW", 0755), 0);
  out = Run("IN=P SRC=P OUT=X", "", &status);
  EXPECT_EQ(status, kExitFailed);
  EXPECT_TRUE(out.ends_with("ERROR - CANNOT WRITE OUTPUT FILE X.NEW (Is a directory)\n")) << out;
  // /dev/full can be opened, but writes to it fail with ENOSPC, so this error comes from writing.
  // As a device it is no regular file and does not count as an earlier output.
  ASSERT_EQ(::symlink("/dev/full", "FULL.NEW"), 0);
  out = Run("IN=P SRC=P OUT=FULL", "", &status);
  EXPECT_EQ(status, kExitFailed);
  EXPECT_TRUE(
      out.ends_with("ERROR - CANNOT WRITE OUTPUT FILE FULL.NEW (No space left on device)\n"))
      << out;

  // A source that fails while it is read leaves no merged source behind.
  ASSERT_EQ(::symlink("/proc/self/mem", "MEM.CBL"), 0);
  // The link opens, but address 0 of the process is not mapped, so the first read fails. The merge
  // takes that for an end of file; the check of failed() before the end lines reports it as a read
  // error.
  out = Run("IN=P SRC=MEM", "", &status);
  EXPECT_EQ(status, kExitFailed);
  EXPECT_TRUE(out.ends_with("FILE STATUS <30> READING INPUT FILE MEM.CBL\n")) << out;
  EXPECT_FALSE(Exists("MEM.NEW"));
}

}  // namespace
}  // namespace kel
