/*
 * Runs the two passes on records held in memory and compares the console lines, the exit status
 * and the chart file left in a scratch directory. The in-memory source can fail at a chosen open
 * or read, which reaches the failure paths of either pass without a damaged file. A separate table
 * of cases runs the whole program through its shell, with typed answers, to check the prompts and
 * how file names are completed.
 */
#include "chart/kelchart.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "platform/field.h"
#include "platform/process.h"
#include "platform/scratch_dir_test_util.h"

namespace kel {
namespace {

// Builds one record in fixed columns: 30 + 30 + 1 + 10 + 30 + 30 = 131 characters, the width that
// Read delivers. The paragraph is P1, the flag is U and the last field is blank in every record.
std::string Record(std::string_view section, std::string_view kind, std::string_view target) {
  std::string r;
  AppendField(&r, section, 30);
  AppendField(&r, "P1", 30);
  AppendField(&r, "U", 1);
  AppendField(&r, kind, 10);
  AppendField(&r, target, 30);
  AppendField(&r, "", 30);
  return r;
}

// A calls file in memory whose opens and reads can be made to fail.
class MemoryCallsSource final : public CallsSource {
 public:
  explicit MemoryCallsSource(std::vector<std::string> records) : records_(std::move(records)) {}
  // Counts the opens and goes back to the first record. The count is 1 in the first pass and 2 in
  // the second, so a fail_open_ of 0 never matches. It keeps rising when a source is used for
  // another run, where the passes would be 3 and 4; a test that needs a failure in a later run
  // therefore takes a new source.
  OpenStatus Open() override {
    ++opens_;
    next_ = 0;
    return opens_ == fail_open_ ? open_status_ : OpenStatus::kOk;
  }
  bool Read(std::string* record) override {
    // Fails after one record has been delivered, so the pass has already taken in part of the file
    // when reading stops.
    if (opens_ == fail_read_ && next_ == 1) {
      // Open does not clear this, so a source that has failed keeps reporting it.
      failed_ = true;
      return false;
    }
    if (next_ >= records_.size()) return false;
    *record = Pad(records_[next_++], 131);
    return true;
  }
  bool failed() const override { return failed_; }
  void Close() override {}

  int fail_open_ = 0;  // the open (1 or 2) that fails
  OpenStatus open_status_ = OpenStatus::kNotFound;
  int fail_read_ = 0;  // the pass whose second read fails

 private:
  std::vector<std::string> records_;
  size_t next_ = 0;
  int opens_ = 0;
  bool failed_ = false;
};

class ChartPassesTest : public ::testing::Test, public ScratchDir {
 protected:
  // PROG.TXT serves only as the name in messages and as the chart's title; the records come from
  // the source.
  int Run(MemoryCallsSource& source) { return ChartPasses(console_, source, "PROG.TXT", out_); }

  // ScratchDir is a base class and so is constructed before this member, which makes Path usable
  // here.
  std::string out_ = Path("PROG.PRN");
  MemoryConsole console_;
  MemoryCallsSource source_{
      {Record("A", "PERFORM", "B"), Record("A", "ENTRY", ""), Record("B", "GOTO", "C")}};
};

// Lines end in CR LF, and each level is indented four columns more than the one above: 3, 7, then
// 11. The GOTO from B to C is drawn with >> in both lists.
const char kChartOfSource[] =
    "*TOP-DOWN (CALLS-TO)* LIST\r\n"
    "   |__A\r\n"
    "       |__B\r\n"
    "           |__>> C\r\n"
    "\r\n"
    "*BOTTOM-UP (CALLS-TO)* LIST\r\n"
    "   |__C\r\n"
    "       |__>> B\r\n";

TEST_F(ChartPassesTest, WritesBothListsAndFinishes) {
  EXPECT_EQ(Run(source_), kExitOk);
  EXPECT_EQ(console_.output(), "KELCHART FINISHED OK\n");
  EXPECT_EQ(Get(out_), kChartOfSource);
}

// The run counts as failed, yet the chart is committed. It ends after the top-down list, with
// neither the blank line nor the heading of the second list.
TEST_F(ChartPassesTest, CallsFileGoneInTheSecondPassKeepsTheTopDownList) {
  source_.fail_open_ = 2;
  EXPECT_EQ(Run(source_), kExitFailed);
  EXPECT_EQ(console_.output(),
            "FILE STATUS <35> OPENING INPUT FILE PROG.TXT\nSPECIFIED FILE DOES NOT EXIST\n");
  EXPECT_EQ(Get(out_),
            "*TOP-DOWN (CALLS-TO)* LIST\r\n   |__A\r\n       |__B\r\n"
            "           |__>> C\r\n");
}

// The output's extension chooses the writer; without the second pass it draws the top-down list
// alone and says so.
TEST_F(ChartPassesTest, OtherFormatsAndTheSecondPassGone) {
  out_ = Path("PROG.json");
  EXPECT_EQ(Run(source_), kExitOk);
  const std::string whole = Get(out_);
  EXPECT_NE(whole.find("\"complete\": true"), std::string::npos) << whole;
  // Ids follow the order of the nodes: A is 0, B is 1 and C is 2. C heads the bottom-up list,
  // hence [2].
  EXPECT_NE(whole.find("\"bottom_up_roots\": [2]"), std::string::npos) << whole;
  // A new source starts its open count at 0, so its second open is the one that fails. The chart
  // goes to the same PROG.json and replaces the complete one.
  MemoryCallsSource gone({Record("A", "PERFORM", "B")});
  gone.fail_open_ = 2;
  console_.clear_output();
  EXPECT_EQ(Run(gone), kExitFailed);
  EXPECT_EQ(console_.output(),
            "FILE STATUS <35> OPENING INPUT FILE PROG.TXT\nSPECIFIED FILE DOES NOT EXIST\n");
  const std::string half = Get(out_);
  EXPECT_NE(half.find("\"complete\": false"), std::string::npos) << half;
  EXPECT_NE(half.find("\"bottom_up_roots\": null"), std::string::npos) << half;
  // The upper-case extension must still choose the DOT writer. The rfind from position 0 can match
  // only at the start of the text.
  out_ = Path("PROG.DOT");
  MemoryCallsSource again({Record("A", "PERFORM", "B")});
  EXPECT_EQ(Run(again), kExitOk);
  EXPECT_EQ(Get(out_).rfind("digraph chart {\n", 0), 0u);
}

TEST_F(ChartPassesTest, FirstPassFailuresWriteNoChart) {
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // run starts.
  std::ofstream(out_) << "an earlier chart\n";
  source_.fail_open_ = 1;
  source_.open_status_ = OpenStatus::kNoPermission;
  EXPECT_EQ(Run(source_), kExitFailed);
  // Only status 35 gets the second line.
  EXPECT_EQ(console_.output(), "FILE STATUS <37> OPENING INPUT FILE PROG.TXT\n");
  EXPECT_EQ(Get(out_), "an earlier chart\n");
  ::unlink(out_.c_str());

  MemoryCallsSource cut_short({Record("A", "PERFORM", "B"), Record("B", "PERFORM", "C")});
  // The first record arrives and the second read fails. The earlier chart has been removed by now,
  // so the last check shows that the output was not even created.
  cut_short.fail_read_ = 1;
  console_.clear_output();
  EXPECT_EQ(Run(cut_short), kExitFailed);
  EXPECT_EQ(console_.output(), "FILE STATUS <30> READING INPUT FILE PROG.TXT\n");
  EXPECT_FALSE(Exists(out_));
}

TEST_F(ChartPassesTest, ChartThatCannotBeCreated) {
  // The folder does not exist, so creating the chart fails after the first pass has read its input
  // without trouble.
  out_ = path() + "/no-such-folder/PROG.PRN";
  EXPECT_EQ(Run(source_), kExitFailed);
  EXPECT_EQ(console_.output(), OutputErrorLine(out_, "No such file or directory") + "\n");
}

TEST_F(ChartPassesTest, ChartThatCannotBeWritten) {
  // On Linux this device can be opened, but writing to it fails for lack of space. The error
  // therefore comes up after the output has been opened, and the finishing line must not appear.
  out_ = "/dev/full";
  EXPECT_EQ(Run(source_), kExitFailed);
  EXPECT_EQ(console_.output(), OutputErrorLine(out_, "No space left on device") + "\n");
}

// The start-up dialogue, up to the missing calls file that ends each of these runs.
TEST(KelchartDialogueTest, PromptsAndNames) {
  const std::string missing = "FILE STATUS <35> OPENING INPUT FILE ";
  const std::string banner = " \nKELCHART : COBOL structure charting V1.00\n \n";
  const std::string confirm = "Parameter confirmation\n  IN      =";
  // The tail is the text of the command line and the input holds the typed lines. In the first
  // case an empty line and one of two spaces are both refused, KCNOSUCH is taken at the third
  // prompt, and the last empty line accepts the offered output name. These runs need a working
  // directory without the KCNOSUCH files. For the cut prompt, the text up to the bracket takes 30
  // characters, which leaves room for 30 of the 40 K's.
  struct Case {
    std::string tail, input;
    int status;
    std::string console;
  } cases[] = {
      // Blank answers ask again for the input name; the output default is taken by a blank line.
      {"", "\n  \nKCNOSUCH\n\n", kExitFailed,
       confirm + Pad("", 40) + "\n  OUT     =" + Pad("", 40) + "\n" + "Enter input file name\n" +
           "Enter input file name\nEnter input file name\n" +
           Pad("Enter output chart file name [KCNOSUCH.PRN]", 60) + "\n" +
           "Input file is  KCNOSUCH.TXT\nOutput file 1 is KCNOSUCH.PRN\n" + banner + missing +
           "KCNOSUCH.TXT\nSPECIFIED FILE DOES NOT EXIST\n"},
      // An answer completed like OUT: the input base and PRN fill what it lacks.
      {"IN=KCNOSUCH.CBL", ".LST\n", kExitFailed,
       confirm + Pad("KCNOSUCH.CBL", 40) + "\n  OUT     =" + Pad("", 40) + "\n" +
           Pad("Enter output chart file name [KCNOSUCH.PRN]", 60) + "\n" +
           "Input file is  KCNOSUCH.CBL\nOutput file 1 is KCNOSUCH.LST\n" + banner + missing +
           "KCNOSUCH.CBL\nSPECIFIED FILE DOES NOT EXIST\n"},
      // The prompt is cut at 60 characters; the completed names keep the whole base.
      {"IN=" + std::string(40, 'K'), "OUT\n", kExitFailed,
       confirm + std::string(40, 'K') + "\n  OUT     =" + Pad("", 40) + "\n" +
           ("Enter output chart file name [" + std::string(30, 'K')) + "\n" + "Input file is  " +
           std::string(40, 'K') + ".TXT\nOutput file 1 is OUT.PRN\n" + banner + missing +
           std::string(40, 'K') + ".TXT\nSPECIFIED FILE DOES NOT EXIST\n"},
      // Console input that ends at either prompt.
      {"", "", kExitFailed,
       confirm + Pad("", 40) + "\n  OUT     =" + Pad("", 40) + "\n" + "Enter input file name\n" +
           std::string(kConsoleEndedLine) + "\n"},
      {"KCNOSUCH", "", kExitFailed,
       confirm + Pad("KCNOSUCH", 40) + "\n  OUT     =" + Pad("", 40) + "\n" +
           Pad("Enter output chart file name [KCNOSUCH.PRN]", 60) + "\n" +
           std::string(kConsoleEndedLine) + "\n"},
      // An answer longer than a name field would open another file: refused.
      {"", std::string(41, 'A') + "\n", kExitFailed,
       confirm + Pad("", 40) + "\n  OUT     =" + Pad("", 40) + "\n" + "Enter input file name\n" +
           OverlongValueLine(std::string(41, 'A'), 40) + "\n"},
      // The output guard, before anything is opened.
      {"IN=KCNOSUCH.TXT,KCNOSUCH.TXT", "", kExitFailed,
       confirm + Pad("KCNOSUCH.TXT", 40) + "\n  OUT     =" + Pad("KCNOSUCH.TXT", 40) + "\n" +
           "Input file is  KCNOSUCH.TXT\nOutput file 1 is KCNOSUCH.TXT\n" + banner +
           std::string(kSameFileLine) + "\n"},
  };
  for (const Case& c : cases) {
    // Each case gets its own console, because the whole output is compared, from the first prompt
    // to the last line.
    MemoryConsole console(c.input);
    EXPECT_EQ(RunProgram(kKelchartProgram, console, c.tail), c.status) << "tail: " << c.tail;
    EXPECT_EQ(console.output(), c.console) << "tail: " << c.tail;
  }
}

}  // namespace
}  // namespace kel
