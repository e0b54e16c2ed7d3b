#include "merge/weave.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_set>

#include "commline/commline.h"
#include "merge/box_merge.h"
#include "platform/dialogue.h"
#include "platform/field.h"
#include "platform/file_name.h"
#include "platform/lines.h"
#include "platform/process.h"
#include "platform/text_file.h"

namespace kel {
namespace {

constexpr std::string_view kBanner = "KELWEAVE: COBOL structure charting package";

// Asks with `prompt` until `*name` is not blank.
bool AskWhileBlank(Console& console, std::string_view prompt, std::string* name) {
  while (IsBlank(*name)) {
    console.WriteLine(prompt);
    if (!ReadNameAnswer(console, name)) return false;
  }
  return true;
}

struct Names {
  std::string boxes;
  std::string source;
  std::string output;
};

bool SettleNames(Console& console, const ParamTable& table, Names* names) {
  std::string boxes(table[0].value.view());
  std::string source(table[1].value.view());
  if (!AskWhileBlank(console, "Enter input comments file name", &boxes)) return false;
  if (!AskWhileBlank(console, "Enter input source file name", &source)) return false;
  names->boxes = CompleteName(boxes, "", "BOX", kCompletedNameWidth);
  names->source = CompleteName(source, "", "CBL", kCompletedNameWidth);
  names->output =
      CompleteName(table[2].value.view(), SplitName(source).base, "NEW", kCompletedNameWidth);
  return true;
}

// Opens an input; false after the "FILE STATUS <" lines when it cannot be opened.
bool OpenInput(Console& console, TextReader* reader, std::string_view what,
               const std::string& name) {
  std::string status = reader->Open(name);
  if (status == kStatusOk) return true;
  console.WriteLine("FILE STATUS <" + status + "> OPENING INPUT " + std::string(what) + " FILE " +
                    name);
  if (status == kStatusNotFound) console.WriteLine("SPECIFIED FILE DOES NOT EXIST");
  return false;
}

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

int Merge(Console& console, const Names& names, bool output_existed) {
  TextReader box_file, source_file;
  if (!OpenInput(console, &box_file, "(BOX)", names.boxes)) return kExitFailed;
  if (!OpenInput(console, &source_file, "SOURCE", names.source)) return kExitFailed;
  TextWriter writer;
  std::string reason;
  if (!writer.Open(names.output, &reason)) {
    console.WriteLine(OutputErrorLine(names.output, reason));
    return kExitFailed;
  }

  FileLines boxes(box_file, FileWidth::kRecords), source(source_file, FileWidth::kWholeLines);
  MergedLines out(writer, source);
  UnboxedWarnings warnings(console);
  BoxMerge merge(boxes, source, out, &warnings);
  // For boxes of paragraphs, the paragraphs the source holds, from a reading of its own: the
  // box of a paragraph that stands in a copied member, not in the source, is left out. (A read
  // failure here shows in the merge's own reading.)
  std::unordered_set<std::string> paragraphs;
  TextReader peek_boxes, scan_source;
  if (peek_boxes.Open(names.boxes) == kStatusOk) {
    TextReaderLines peek(peek_boxes, kMergeLineWidth);
    if (HoldsParagraphBoxes(peek) && scan_source.Open(names.source) == kStatusOk) {
      FileLines scan(scan_source, FileWidth::kWholeLines);
      paragraphs = ParagraphHeaderNames(scan);
      merge.set_source_paragraphs(&paragraphs);
    }
  }
  merge.Run();

  // A read error looks like an early end of the file; what was merged would look complete.
  for (const TextReader* r : {&box_file, &source_file}) {
    if (r->failed()) {
      console.WriteLine("FILE STATUS <" + std::string(kStatusOther) + "> READING INPUT FILE " +
                        (r == &box_file ? names.boxes : names.source));
      return kExitFailed;  // the writer abandons the output
    }
  }
  ShowEnd(console, merge);
  // Every end keeps what was merged so far; but a failed merge never replaces an output that
  // was there before the run: it goes beside it.
  if (merge.end() != MergeEnd::kComplete && output_existed) {
    const std::string partial = PartialName(names.output);
    if (!writer.CommitAs(partial, &reason)) {
      console.WriteLine(OutputErrorLine(partial, reason));
      return kExitFailed;
    }
    console.WriteLine("PARTIAL MERGE WRITTEN TO " + partial + " (" + names.output +
                      " IS UNCHANGED)");
  } else if (!writer.Commit(&reason)) {
    console.WriteLine(OutputErrorLine(names.output, reason));
    return kExitFailed;
  }
  if (merge.end() == MergeEnd::kNameMismatch) return kExitFailed;
  console.WriteLine("KELWEAVE FINISHED");
  return merge.end() == MergeEnd::kComplete ? kExitOk : kExitFailed;
}

}  // namespace

int RunKelweave(Console& console, std::string_view command_tail) {
  ParamTable table;
  table[0].key.Assign("IN");
  table[1].key.Assign("SRC");
  table[2].key.Assign("OUT");
  Commline(3, table, command_tail, console);

  Names names;
  if (!SettleNames(console, table, &names)) return kExitFailed;
  console.WriteLine("Input comment file is  " + names.boxes);
  console.WriteLine("Input source file is " + names.source);
  console.WriteLine("Output file is " + names.output);
  // The same name, or the same file under another spelling: writing it would destroy an input.
  if (SameFile(names.output, names.boxes) || SameFile(names.output, names.source)) {
    console.WriteLine(kSameFileLine);
    return kExitFailed;
  }
  // The same holds for the file that would take a failed merge.
  const bool output_existed = IsExistingFile(names.output);
  const std::string partial = PartialName(names.output);
  if (output_existed && (SameFile(partial, names.boxes) || SameFile(partial, names.source))) {
    console.WriteLine(kSameFileLine);
    return kExitFailed;
  }
  console.WriteLine(" ");
  console.WriteLine(kBanner);
  return Merge(console, names, output_existed);
}

}  // namespace kel
