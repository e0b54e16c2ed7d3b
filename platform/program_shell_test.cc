#include "platform/program_shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/scratch_dir_test_util.h"

namespace kel {
namespace {

// A program of three names: an input asked for, an output offered with the input's base, and a
// table found by the stages with a default value and base.
constexpr NameParam kParams[] = {
    NameParam("IN", FileRole::kInput, "IN", "In:  ").Asked("Name the input"),
    NameParam("OUT", FileRole::kOutput, "OUT", "Out: ").BaseFrom(0).Offered("Output [", 24, false),
    NameParam("TAB", FileRole::kFoundByStage, "TAB", "Tab: ").Defaults("T.TAB", "BASE"),
};
constexpr std::string_view kBanner[] = {" ", "BANNER"};
constexpr std::string_view kRefusal[] = {"REFUSED", "ASK AGAIN"};
// Stages that show they ran and end with a status of their own.
int MarkerStages(Shell& shell) {
  shell.console().WriteLine("STAGES");
  return 7;
}
const ProgramDecl kAfterBanner(kParams, kBanner, OutputGuard::kAfterBanner, "DONE", MarkerStages);
const ProgramDecl kBeforeBanner(kParams, kBanner, OutputGuard::kBeforeBanner, "DONE", MarkerStages);

// A program's own check, made with the guard: no output may be called STOP.
bool NotStop(Shell& shell) {
  if (shell.name(1) != "STOP.OUT") return true;
  shell.console().WriteLine("STOPPED");
  return false;
}
const ProgramDecl kChecked(kParams, kBanner, OutputGuard::kAfterBanner, "DONE", MarkerStages,
                           FailureLines::kFileStatus, {}, NotStop);

// The same program, but an output that is the input is asked for again, and a typed answer is
// taken as it is; an offer is cut to its width.
constexpr NameParam kTypedParams[] = {
    kParams[0],
    NameParam("OUT", FileRole::kOutput, "OUT", "Out: ")
        .BaseFrom(0)
        .Offered("Output [", 12, true)
        .AnswerAsTyped(),
};
const ProgramDecl kAskAgain(kTypedParams, kBanner, OutputGuard::kAskAgain, "DONE", MarkerStages,
                            FailureLines::kCannotOpen, kRefusal);

// The console without the parameter parser's confirmation lines.
std::string Dialogue(const MemoryConsole& console) {
  std::string out;
  std::string_view all = console.output();
  while (!all.empty()) {
    size_t end = all.find('\n');
    std::string_view line = all.substr(0, end + 1);
    all.remove_prefix(line.size());
    if (line == "Parameter confirmation\n" || line.substr(0, 2) == "  ") continue;
    out.append(line);
  }
  return out;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : "|") + n;
  return out;
}

TEST(ProgramShell, SettlesNames) {
  struct Case {
    const ProgramDecl* decl;
    std::string tail;
    std::string typed;    // console input
    std::string names;    // "|"-joined, empty when the dialogue stopped
    std::string console;  // without the parameter confirmation lines
  };
  const std::string confirm = "In:  P.IN\nOut: P.OUT\nTab: T.TAB\n";
  const std::vector<Case> cases = {
      {&kAfterBanner, "IN=P OUT=P", "", "P.IN|P.OUT|T.TAB", confirm},
      {&kAfterBanner, "P.CBL X.LST MY", "", "P.CBL|X.LST|MY.TAB",
       "In:  P.CBL\nOut: X.LST\nTab: MY.TAB\n"},
      // A blank base takes the input's (or the table's default base), a blank extension the
      // default extension.
      {&kAfterBanner, "P .LST .", "", "P.IN|P.LST|BASE.TAB",
       "In:  P.IN\nOut: P.LST\nTab: BASE.TAB\n"},
      // The input is asked for while blank; the output's default is offered, padded to 24, and
      // a blank answer takes it; an answer is completed.
      {&kAfterBanner, "", "\n   \nP\n\n", "P.IN|P.OUT|T.TAB",
       "Name the input\nName the input\nName the input\nOutput [P.OUT]          \n" + confirm},
      {&kAfterBanner, "P", "Y\n", "P.IN|Y.OUT|T.TAB",
       "Output [P.OUT]          \nIn:  P.IN\nOut: Y.OUT\nTab: T.TAB\n"},
      // Taken as typed; the offer cut to 12.
      {&kAskAgain, "P", "Y\n", "P.IN|Y", "Output [P.OU\nIn:  P.IN\nOut: Y\n"},
      // An output that is the input: the refusal lines, then the completed name given is
      // offered again until another one is typed.
      {&kAskAgain, "P P.IN", "\nZ\n", "P.IN|Z",
       "REFUSED\nASK AGAIN\nOutput [P.IN\nREFUSED\nASK AGAIN\nOutput [P.IN\nIn:  P.IN\nOut: Z\n"},
      // Console input that ends at a prompt stops the dialogue.
      {&kAfterBanner, "", "", "", "Name the input\n" + std::string(kConsoleEndedLine) + "\n"},
      {&kAfterBanner, "P", "", "",
       "Output [P.OUT]          \n" + std::string(kConsoleEndedLine) + "\n"},
  };
  for (const Case& c : cases) {
    MemoryConsole console(c.typed);
    std::vector<std::string> names;
    bool settled = SettleNames(*c.decl, console, c.tail, &names);
    EXPECT_EQ(settled, !c.names.empty()) << c.tail;
    if (settled) {
      EXPECT_EQ(Joined(names), c.names) << c.tail;
    }
    EXPECT_EQ(Dialogue(console), c.console) << c.tail;
  }
}

TEST(ProgramShell, RefusesAnOutputThatIsAnInputBeforeOrAfterTheBanner) {
  struct Case {
    const ProgramDecl* decl;
    std::string tail;
    int status;
    std::string console;
  };
  const std::string refused(kSameFileLine);
  const std::vector<Case> cases = {
      {&kAfterBanner, "IN=A OUT=B", 7, "In:  A.IN\nOut: B.OUT\nTab: T.TAB\n \nBANNER\nSTAGES\n"},
      {&kAfterBanner, "IN=A OUT=A.IN", kExitFailed,
       "In:  A.IN\nOut: A.IN\nTab: T.TAB\n \nBANNER\n" + refused + "\n"},
      {&kBeforeBanner, "IN=A OUT=A.IN", kExitFailed,
       "In:  A.IN\nOut: A.IN\nTab: T.TAB\n" + refused + "\n"},
      // The program's own check comes with the guard.
      {&kChecked, "IN=A OUT=STOP", kExitFailed,
       "In:  A.IN\nOut: STOP.OUT\nTab: T.TAB\n \nBANNER\nSTOPPED\n"},
      {&kChecked, "IN=A OUT=GO", 7, "In:  A.IN\nOut: GO.OUT\nTab: T.TAB\n \nBANNER\nSTAGES\n"},
      // The table is the stages' to guard.
      {&kBeforeBanner, "IN=A OUT=T.TAB", 7,
       "In:  A.IN\nOut: T.TAB\nTab: T.TAB\n \nBANNER\nSTAGES\n"},
  };
  for (const Case& c : cases) {
    MemoryConsole console;
    int status = RunProgram(*c.decl, console, c.tail);
    EXPECT_EQ(status, c.status) << c.tail;
    EXPECT_EQ(Dialogue(console), c.console) << c.tail;
  }
}

TEST(ProgramShell, FailureLines) {
  struct Case {
    FailureLines style;
    OpenStatus status;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {FailureLines::kFileStatus, OpenStatus::kNotFound,
       "FILE STATUS <35> OPENING INPUT (BOX) FILE B.BOX\nSPECIFIED FILE DOES NOT EXIST\n"},
      {FailureLines::kFileStatus, OpenStatus::kNoPermission,
       "FILE STATUS <37> OPENING INPUT (BOX) FILE B.BOX\n"},
      {FailureLines::kFileStatus, OpenStatus::kOther,
       "FILE STATUS <30> OPENING INPUT (BOX) FILE B.BOX\n"},
      {FailureLines::kCannotOpen, OpenStatus::kNotFound,
       "ERROR - CANNOT OPEN INPUT (BOX) FILE B.BOX (FILE STATUS 35: NOT FOUND)\n"},
      {FailureLines::kCannotOpen, OpenStatus::kNoPermission,
       "ERROR - CANNOT OPEN INPUT (BOX) FILE B.BOX (FILE STATUS 37: NO PERMISSION)\n"},
      {FailureLines::kCannotOpen, OpenStatus::kOther,
       "ERROR - CANNOT OPEN INPUT (BOX) FILE B.BOX (FILE STATUS 30: NOT A READABLE FILE)\n"},
  };
  for (const Case& c : cases) {
    MemoryConsole console;
    ShowOpenFailure(console, c.style, "INPUT (BOX) FILE", "B.BOX", c.status);
    EXPECT_EQ(console.output(), c.shown);
  }
  MemoryConsole console;
  ShowReadFailure(console, FailureLines::kFileStatus, "INPUT (BOX) FILE", "B.BOX");
  ShowReadFailure(console, FailureLines::kCannotOpen, "TABLE FILE", "T.TAB");
  EXPECT_EQ(console.output(),
            "FILE STATUS <30> READING INPUT FILE B.BOX\nERROR - CANNOT READ TABLE FILE T.TAB\n");
}

class ShellFiles : public ::testing::Test, public ScratchDir {};

TEST_F(ShellFiles, StagesOpenInputsAndCommitOutputsByParameter) {
  Put("A.IN", "LINE ONE\n");
  MemoryConsole console;
  int status = RunProgram(kAfterBanner, console, "IN=" + Path("A") + " OUT=" + Path("B"),
                          [](Shell& shell) -> int {
                            TextReader in;
                            if (!shell.OpenInput(in, 0)) return kExitFailed;
                            std::string line;
                            in.ReadLine(80, &line);
                            TextWriter out;
                            if (!shell.OpenOutput(out, 1)) return kExitFailed;
                            out.WriteLine(line + "  ");
                            if (!shell.CommitOutput(out, 1)) return kExitFailed;
                            return shell.Finished();
                          });
  EXPECT_EQ(status, kExitOk);
  EXPECT_EQ(Get("B.OUT"), "LINE ONE\r\n");
  EXPECT_EQ(console.output().substr(console.output().size() - 5), "DONE\n");

  // A missing input and an output that cannot be created: the lines that say why, no file.
  MemoryConsole missing;
  status =
      RunProgram(kAskAgain, missing, "IN=" + Path("GONE") + " OUT=" + Path("C"), [](Shell& shell) {
        TextReader in;
        return shell.OpenInput(in, 0) ? kExitOk : kExitFailed;
      });
  EXPECT_EQ(status, kExitFailed);
  EXPECT_NE(missing.output().find("ERROR - CANNOT OPEN INPUT FILE " + Path("GONE.IN") +
                                  " (FILE STATUS 35: NOT FOUND)\n"),
            std::string::npos);
  MemoryConsole unwritable;
  TextWriter writer;
  EXPECT_FALSE(OpenOutput(unwritable, writer, Path("NO/SUCH/D.OUT")));
  EXPECT_EQ(unwritable.output().rfind(
                "ERROR - CANNOT WRITE OUTPUT FILE " + Path("NO/SUCH/D.OUT") + " (", 0),
            0u);
}

TEST_F(ShellFiles, WritesWholeTextFiles) {
  std::string why;
  ASSERT_TRUE(WriteTextFile(Path("W.TXT"), {"A  ", "", "B"}, TextWriter::LineEnd::kLf, &why));
  EXPECT_EQ(Get("W.TXT"), "A\n\nB\n");
  ASSERT_TRUE(WriteTextFile(Path("W.TXT"), {"C"}, TextWriter::LineEnd::kCrLf, &why));
  EXPECT_EQ(Get("W.TXT"), "C\r\n");
  EXPECT_FALSE(WriteTextFile(Path("NO/W.TXT"), {"C"}, TextWriter::LineEnd::kLf, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(Exists("NO"));
}

}  // namespace
}  // namespace kel
