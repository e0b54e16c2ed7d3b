// The preprocessor of real-world mode: the physical lines of a COBOL source turned into the
// 80-column-style records the line reader takes: source format, tabs, debugging lines and
// `*>` comments handled (format_reader), COPY and REPLACE applied and COBOL words put in upper
// case (copy_expander), then each line placed so that procedure and division headers stand in
// area A and nothing else does. Takes the main source's lines and a member library; hands
// records to the translator's line reader. Tested by preprocessor_test.cc.
#ifndef KEL_SOURCE_PREPROCESSOR_H_
#define KEL_SOURCE_PREPROCESSOR_H_

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "source/copy_expander.h"
#include "source/format_reader.h"

namespace kel {

// How a source is read in real-world mode: what a front end may set.
struct SourceOptions {
  SourceFormat format = SourceFormat::kAuto;  // at the start; directives may switch it
  std::vector<std::string> copy_folders;      // searched for COPY members, in this order
  // False: every line goes through the general path, none is taken as it stands (the records
  // are the same; the tests compare the common path with the general one so).
  bool common_path = true;
};

// The folders COPY members are looked for in: the folder of `source_path`, then `extra` (folders
// given by the caller), then those of the environment variable COBCPY (':'-separated).
std::vector<std::string> CopyFolders(const std::string& source_path,
                                     const std::vector<std::string>& extra);

// Records are at most this wide: columns 1-6 blank, 7 the indicator, the program text after it.
inline constexpr size_t kRecordLimit = 1000;

class Preprocessor {
 public:
  // All outlive the preprocessor.
  Preprocessor(PhysicalLines& main, const SourceOptions& options, MemberLibrary& library,
               CopyEvents& events);
  Preprocessor(const Preprocessor&) = delete;
  Preprocessor& operator=(const Preprocessor&) = delete;

  // The next record: indicator '*' (a comment), ' ' (code) or '-' (a continuation) in column
  // 7; false at the end of the source.
  bool Next(std::string* record);
  // The same as a view valid until the next read and followed by kLineSlack readable bytes. The
  // common fixed-format line is given as it stands in the file's buffer: columns 1-6 hold its
  // sequence area, it is cut after column 72 and not padded (the missing columns are spaces).
  // Inline: the line reader reads every record so, without a call between.
  bool Next(std::string_view* record) {
#if defined(KEL_HAVE_AVX2_PATH)
    if (kHasAvx2) return NextAvx2(record);
#endif
    return NextPortable(record);
  }
  // Lines of the main source read so far.
  int64_t main_line() const { return expander_.main_line(); }
  // Where main_line() is kept.
  const int64_t* main_line_at() const { return expander_.main_line_at(); }
  const FormatState& format() const { return state_; }

 private:
  // True for the common fixed-format line that needs none of the work below: the physical line
  // is the record (but for the marks of columns 1-7 that TakeRecord() sets).
  // `scan` is ScanFixedText() of the line when `scanned` (by TakeFullLine()), and is made here
  // when needed otherwise.
  // With `shift`, a statement written in area A of the PROCEDURE DIVISION is plain too, and
  // `*shift` is set to the number of columns that move it to column 12 (where it cannot be
  // taken as a name), else to 0; without, such a line is not plain. `written` is the text as
  // the file has it where `raw` is a folded copy (the search for WITH DEBUGGING MODE looks
  // there, in either letter case, as the format reader does).
  // `text_end` is the last column of program text: 72, or 250 in variable format.
  [[gnu::always_inline]] inline bool Plain(std::string_view raw, FixedTextScan& scan, bool scanned,
                                           size_t* shift = nullptr,
                                           const std::string_view* written = nullptr,
                                           size_t text_end = kFixedTextEnd);
  // The record of the plain line `line` (columns 1-72 of it are taken) whose text moves `shift`
  // columns right, made in record_ (`line` may be record_ itself).
  [[gnu::noinline]] std::string_view ShiftedRecord(std::string_view line, size_t shift,
                                                   size_t text_end);
  // Takes the common line of a fixed-format file, 80 characters (sequence area, program text,
  // identification area), from the file reader's buffer into `*raw`, with `*scan` (a new
  // FixedTextScan on the call) made ScanFixedText() of it: its line end is the character after
  // it, and no character before is one. False (nothing read) for any other line.
  [[gnu::always_inline]] inline bool TakeFullLine(std::string_view* raw, FixedTextScan* scan);
  // The two halves of TakeFullLine() around the scan: the start of the next line when it may be
  // one (columns 1-7 and 73-80 and the line end after them seen), else nullptr; then the taking
  // of `line` with `scan` (not made for a comment line), false when it is not one after all.
  [[gnu::always_inline]] inline const char* FullLineStart();
  [[gnu::always_inline]] inline bool FinishFullLine(std::string_view line,
                                                    const FixedTextScan& scan);
  // A line Plain() did not take for its lower-case letters or for a statement in area A of the
  // PROCEDURE DIVISION: its text folded as the COPY expander folds it (COBOL words in upper case,
  // literals as they are) into record_, and the record in `*record` (the statement moved as
  // Place() moves it) when the folded line is plain. False (the line for the general path) for
  // any other line.
  [[gnu::noinline]] bool FoldedRecord(std::string_view raw, std::string_view* record);
  // Plain() and, for a plain line, the record in `*record`.
  [[gnu::always_inline]] inline bool PlainRecord(std::string_view raw, FixedTextScan& scan,
                                                 bool scanned, std::string_view* record);
  // What the common path did with the next line: gave it as the record, met the source's end,
  // or handed it to the general path.
  enum class Common : uint8_t { kGiven, kEnd, kGeneral };
  // After the try at the file reader's buffer (`scanned`: it took the line into `raw`, with
  // `scan`): reads the physical line if the try did not, gives it in `*record` when it is plain,
  // else hands it to the COPY expander.
  [[gnu::always_inline]] inline Common CommonLine(std::string_view raw, FixedTextScan& scan,
                                                  bool scanned, std::string_view* record);
  // The common path of variable and free format, where the text runs to column 250 or to the
  // line's end: the lines of code
  // and the comments that need none of the general path's work, their records made in record_
  // (folded, as wide as the line). VariableLine() reads the line and gives it, or hands it to the
  // COPY expander; WideRecord() is Plain() and the record for such a line.
  [[gnu::always_inline]] inline bool VariableMayOpen() const;
  [[gnu::noinline]] Common VariableLine(std::string_view* record);
  bool WideRecord(std::string_view raw, std::string_view* record);
  // The same in free format: a comment line, and a line of code that needs none of the general
  // path's work, placed as Place() places it (a header in column 8, any other line in area B).
  bool FreeRecord(std::string_view raw, std::string_view* record);
  // For those: the text of a line of code as the format reader cuts it (what stands from an
  // inline `*>` comment on cut off) and its traits, with no star trait left; false for a text
  // with a tab, or blank. Then the fold of its `n` characters at `text` as the COPY expander
  // folds it (literals keep their case), the traits' small letters cleared.
  static bool CodeText(std::string_view* text, LineTraits* traits);
  static void FoldText(char* text, size_t n, LineTraits* traits);
  // Next() where AVX2 is there: the scan of the common line inline; and where it is not.
  bool NextAvx2(std::string_view* record);
  bool NextPortable(std::string_view* record);
  // The common path may take the next line.
  [[gnu::always_inline]] inline bool PlainMayOpen() const;
  // The general path of Next(): the lines the COPY expander gives, placed.
  [[gnu::noinline]] bool NextGeneral(std::string_view* record);
  static constexpr size_t kFullLine = 80;
  static constexpr size_t kFixedTextStart = 7;
  static constexpr size_t kFixedTextWidth = 65;
  static constexpr size_t kFixedTextEnd = 72;
  static constexpr size_t kVariableTextEnd = 250;
  static bool IsCommentIndicator(char c) { return c == '*' || c == '/'; }
  bool Fetch(ProgramLine* line);
  // What the first text words of a line at the start of a sentence make of it.
  enum class Opening : uint8_t {
    kStatement,  // program text
    kDivision,   // a division header
    kHeader,     // a procedure or section header, DECLARATIVES, END PROGRAM ...
    kNameAlone,  // a name (and SECTION) alone: a header if the next line opens with a full stop
  };
  Opening OpeningOf(const std::array<std::string_view, 4>& words,
                    const std::array<bool, 4>& literal) const;
  // True when the next line with program text starts with a full stop (the lines up to it are
  // kept for later).
  bool NextCodeStartsWithFullStop();
  // Where a header that starts a sentence inside `text` (after its first word) begins, or npos.
  static size_t HeaderInside(std::string_view text, const LineTraits& traits);
  void Place(ProgramLine& line, std::string* record);

  FormatState state_;
  FormatReader reader_;
  std::string record_;  // a record made here, and kLineSlack bytes after it
  CopyExpander expander_;
  ProgramLine line_;
  std::deque<ProgramLine> ahead_;  // lines read ahead, and the rest of a line split at a header
  bool plain_open_ = false;        // the last record came from Plain(): the next may try it
  bool variable_open_ = false;     // the same for VariableLine()
  // Lines left before TakeFullLine() tries again, after a line it did not take for its length or
  // its text: a source of other lines is not looked at twice for each.
  int full_lines_pause_ = 0;
  bool sentence_start_ = true;      // the last text word so far was a full stop
  bool in_procedure_ = false;       // the PROCEDURE DIVISION header has been seen
  bool in_identification_ = false;  // in the IDENTIFICATION DIVISION
  bool in_comment_entry_ = false;   // after AUTHOR. REMARKS. ...: lines of free text
  bool common_path_ = true;         // SourceOptions::common_path
};

// What the reading of a source with the keyword table of structure commands has to say about
// a source written for real-world mode: fed every record, it tells once that the source asks
// for free format or has a lower-case PROCEDURE DIVISION header.
class RealWorldHint {
 public:
  // The hint for `record` (one line of the source), or an empty view; each hint at most once.
  std::string_view Check(std::string_view record) {
    // Past the header only a directive can call for a hint, and a record that opens with
    // something else (a sequence number) is no directive: most records are settled here.
    if (given_ || (header_seen_ && !record.empty() && record[0] != ' ' && record[0] != '>' &&
                   record[0] != '$')) {
      return {};
    }
    return CheckClosely(record);
  }

 private:
  std::string_view CheckClosely(std::string_view record);

  bool given_ = false;
  bool header_seen_ = false;
};

}  // namespace kel

#endif  // KEL_SOURCE_PREPROCESSOR_H_
