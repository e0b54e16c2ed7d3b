#include "merge/weave.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_set>

#include "merge/box_merge.h"
#include "platform/field.h"
#include "platform/lines.h"
#include "platform/process.h"
#include "platform/text_file.h"

namespace kel {
namespace {

enum Param : size_t { kBoxes, kSource, kOut };

constexpr NameParam kParams[] = {
    NameParam("IN", FileRole::kInput, "BOX", "Input comment file is  ")
        .Asked("Enter input comments file name")
        .Called("INPUT (BOX) FILE"),
    NameParam("SRC", FileRole::kInput, "CBL", "Input source file is ")
        .Asked("Enter input source file name")
        .Called("INPUT SOURCE FILE"),
    NameParam("OUT", FileRole::kOutput, "NEW", "Output file is ").BaseFrom(kSource),
};
constexpr std::string_view kBanner[] = {" ", "KELWEAVE: COBOL structure charting package"};

// How the merge reads a file: the box file in records of 80 columns; the source line by line as
// it stands, since a free-format or variable-format line may hold code beyond column 80 (the
// merge cuts a fixed-format line itself).
enum class FileWidth { kRecords, kWholeLines };

// A text file as the merge's line source; remembers how its first line ended.
class FileLines final : public LineSource {
 public:
  FileLines(TextReader& reader, FileWidth width) : reader_(reader), width_(width) {}
  bool Read(std::string* line) override {
    bool ok = width_ == FileWidth::kRecords ? reader_.ReadRecord(kMergeLineWidth, line)
                                            : reader_.ReadLine(kPhysicalLineLimit, line);
    if (lines_++ == 0) first_crlf_ = ok && reader_.last_line_crlf();
    return ok;
  }
  bool first_line_crlf() const { return first_crlf_; }

 private:
  TextReader& reader_;
  FileWidth width_;
  size_t lines_ = 0;
  bool first_crlf_ = false;
};

// The merged source: written with the line end of the source's first line, so that the merged
// program differs from its source only by the boxes. The merge reads the first source line
// before it writes anything.
class MergedLines final : public LineSink {
 public:
  MergedLines(TextWriter& writer, const FileLines& source) : writer_(writer), source_(source) {}
  void Write(std::string_view line) override {
    if (!started_) {
      writer_.set_line_end(source_.first_line_crlf() ? TextWriter::LineEnd::kCrLf
                                                     : TextWriter::LineEnd::kLf);
      started_ = true;
    }
    writer_.WriteLine(line);
  }

 private:
  TextWriter& writer_;
  const FileLines& source_;
  bool started_ = false;
};

// Says on the console which sections of the source are copied without a box, as the merge
// meets them.
class UnboxedWarnings final : public UnboxedSections {
 public:
  explicit UnboxedWarnings(Console& console) : console_(console) {}
  void Unboxed(const LineWord& section) override {
    console_.WriteLine("WARNING - NO BOX FOR SECTION " + std::string(section.trimmed()) +
                       ": COPIED WITHOUT ONE");
  }
  void LeftOut(const LineWord& paragraph) override {
    console_.WriteLine("WARNING - NO PARAGRAPH " + std::string(paragraph.trimmed()) +
                       " IN THE SOURCE: ITS BOX IS LEFT OUT");
  }

 private:
  Console& console_;
};

// The name of the file that takes a failed merge when the output existed before the run: the
// output's name with ".PARTIAL" appended. It stands beside the output (where the output is
// written first), says what it holds, and is no name the four programs give by default.
std::string PartialName(const std::string& output) { return output + ".PARTIAL"; }

bool IsExistingFile(const std::string& name) {
  std::error_code error;
  return std::filesystem::is_regular_file(name, error);
}

// The console lines that tell how the merge ended, before the closing line.
void ShowEnd(Console& console, const BoxMerge& merge) {
  switch (merge.end()) {
    case MergeEnd::kComplete:
      return;
    case MergeEnd::kNoProcedureDivision:
      console.WriteLine("ERROR 1");
      break;
    case MergeEnd::kNoSection:
      console.WriteLine("ERROR 2");
      break;
    case MergeEnd::kOldBoxOpen:
      console.WriteLine("ERROR 3");
      break;
    case MergeEnd::kNoBoxHeader:
      break;
    case MergeEnd::kNameMismatch:
      console.WriteLine(merge.paragraphs() ? "ERROR - PARAGRAPH NAME NOT MATCHED"
                                           : "ERROR - SECTION NAME NOT MATCHED");
      console.WriteLine(std::string(merge.box_word().trimmed()) + " " +
                        std::string(merge.source_word().trimmed()));
      return;
  }
  console.WriteLine("PREMATURE END OF FILE");
}

// The file that would take a failed merge may not be an input either.
bool PartialDistinct(Shell& shell) {
  if (!IsExistingFile(shell.name(kOut))) return true;
  const std::string partial = PartialName(shell.name(kOut));
  return shell.Distinct(partial, shell.name(kBoxes)) &&
         shell.Distinct(partial, shell.name(kSource));
}

// The box file merged into the source; the end lines.
int WeaveStages(Shell& shell) {
  Console& console = shell.console();
  const std::string& output = shell.name(kOut);
  const bool output_existed = IsExistingFile(output);
  TextReader box_file, source_file;
  if (!shell.OpenInput(box_file, kBoxes)) return kExitFailed;
  if (!shell.OpenInput(source_file, kSource)) return kExitFailed;
  TextWriter writer;
  if (!shell.OpenOutput(writer, kOut)) return kExitFailed;

  FileLines boxes(box_file, FileWidth::kRecords), source(source_file, FileWidth::kWholeLines);
  MergedLines out(writer, source);
  UnboxedWarnings warnings(console);
  BoxMerge merge(boxes, source, out, &warnings);
  // For boxes of paragraphs, the paragraphs the source holds, from a reading of its own: the
  // box of a paragraph that stands in a copied member, not in the source, is left out. (A read
  // failure here shows in the merge's own reading.)
  std::unordered_set<std::string> paragraphs;
  TextReader peek_boxes, scan_source;
  if (peek_boxes.Open(shell.name(kBoxes)) == OpenStatus::kOk) {
    TextReaderLines peek(peek_boxes, kMergeLineWidth);
    if (HoldsParagraphBoxes(peek) && scan_source.Open(shell.name(kSource)) == OpenStatus::kOk) {
      FileLines scan(scan_source, FileWidth::kWholeLines);
      paragraphs = ParagraphHeaderNames(scan);
      merge.set_source_paragraphs(&paragraphs);
    }
  }
  merge.Run();

  // A read error looks like an early end of the file; what was merged would look complete.
  if (box_file.failed() || source_file.failed()) {
    shell.ShowReadFailure(box_file.failed() ? kBoxes : kSource);
    return kExitFailed;  // the writer abandons the output
  }
  ShowEnd(console, merge);
  // Every end keeps what was merged so far; but a failed merge never replaces an output that
  // was there before the run: it goes beside it.
  if (merge.end() != MergeEnd::kComplete && output_existed) {
    const std::string partial = PartialName(output);
    std::string reason;
    if (!writer.CommitAs(partial, &reason)) {
      console.WriteLine(OutputErrorLine(partial, reason));
      return kExitFailed;
    }
    console.WriteLine("PARTIAL MERGE WRITTEN TO " + partial + " (" + output + " IS UNCHANGED)");
  } else if (!shell.CommitOutput(writer, kOut)) {
    return kExitFailed;
  }
  if (merge.end() == MergeEnd::kNameMismatch) return kExitFailed;
  shell.Finished();
  return merge.end() == MergeEnd::kComplete ? kExitOk : kExitFailed;
}

}  // namespace

const ProgramHelp kKelweaveHelp = {
    "kelweave", "1.00",
    "Usage: kelweave [IN=]boxes [SRC=]source [OUT=]merged\n"
    "Merges the comment boxes of a box file into a COBOL source, each after its header.\n"
    "  IN   the box file (extension .BOX when none is given)\n"
    "  SRC  the COBOL source (extension .CBL when none is given)\n"
    "  OUT  the merged source (default: the box file's name with .NEW)\n"
    "Keys are case-blind; a comma leaves a positional parameter at its default.\n"};

const ProgramDecl kKelweaveProgram = {kParams,
                                      kBanner,
                                      OutputGuard::kBeforeBanner,
                                      "KELWEAVE FINISHED",
                                      WeaveStages,
                                      FailureLines::kFileStatus,
                                      {},
                                      PartialDistinct};

}  // namespace kel
