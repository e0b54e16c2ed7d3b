// The box merge: copies a COBOL source, putting each box of a box file right after its section's
// header (or, for a box file of paragraphs, its paragraph's header; the box "(START)" after the
// procedure division header) and replacing a box left by an earlier merge; holds one line of
// each input at a time. Takes two line sources (platform/lines.h), hands lines to one sink;
// opens no file. Tested by box_merge_test.cc.
#ifndef KEL_MERGE_BOX_MERGE_H_
#define KEL_MERGE_BOX_MERGE_H_

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/field.h"
#include "platform/lines.h"
#include "source/format_reader.h"

namespace kel {

// Width of a source or box-file line; a longer line is cut.
inline constexpr size_t kMergeLineWidth = 80;
inline constexpr size_t kWordWidth = 30;

using LineWord = Field<kWordWidth>;

// The first two words of a line: the runs of non-space characters after any leading spaces,
// each cut to 30 characters, blank when missing.
struct LineWords {
  LineWord first;
  LineWord second;
};

// Blanks columns 1-6 of `line` (padding it to 80 columns, cutting what is beyond) and returns its
// first two words.
LineWords PrepareLine(std::string* line);

// The source format of each line of a source, found as kelpra's real-world reading finds it: a
// `>>SOURCE` or `$SET SOURCEFORMAT` directive switches it from the next line on; a line that no
// fixed-format program can hold switches to free format from that line on.
class SourceFormats {
 public:
  SourceFormats() : reader_(held_, state_) {}
  SourceFormats(const SourceFormats&) = delete;
  SourceFormats& operator=(const SourceFormats&) = delete;
  // The format `line` is read in, given the lines before it: kFixed, kVariable or kFree.
  SourceFormat Next(const std::string& line);
  // Ends the search for free format without a directive: a program shows its format before its
  // procedure division, and a line further on that no fixed-format program holds is damage
  // (such as binary bytes) more likely than a change of format, which a directive would make.
  void Settle() {
    if (state_.format == SourceFormat::kAuto) state_.format = SourceFormat::kFixed;
  }

 private:
  // Hands the reader the one line it is given.
  class HeldLine final : public PhysicalLines {
   public:
    bool Read(std::string_view* line) override;
    std::string line;  // the line and kLineSlack bytes after it
    bool held = false;
  };
  HeldLine held_;
  FormatState state_;
  FormatReader reader_;
  ProgramLine read_;
};

// Prepares a source line read in `format`: fixed and variable format as PrepareLine, but
// variable-format lines keep what stands beyond column 80, and a tab in columns 1-6 is first
// expanded so that the text after it survives the blanking; a free-format line is left as it is
// (no columns to blank, no width). Tabs separate words.
LineWords PrepareSourceLine(std::string* line, SourceFormat format);

// A source line as the merge reads it: prepared by its format, with its words and whether it
// starts a sentence (the last line with code before it ended with a full stop).
struct SourceLine {
  LineWords words;
  LineWords code_words;  // the words of the code area only (fixed format: not columns 73-80)
  // The section header the line is, or ends (a name alone on the line before, SECTION on
  // this one): the section's name; blank when none.
  LineWord section;
  // The paragraph header the line is, or ends: its name; blank when none. Fixed and variable
  // format: a name in area A. Free format: a name that starts a sentence and its line, with its
  // full stop after it or opening the next line with code.
  LineWord paragraph;
  SourceFormat format = SourceFormat::kFixed;
  bool starts_sentence = true;
};

// Prepares the lines of one source in order (the merge's own reading, and the scan for
// paragraph headers).
class SourceReading {
 public:
  SourceLine Prepare(std::string* line);
  // Once the procedure division header is read (SourceFormats::Settle).
  void Settle() { formats_.Settle(); }

 private:
  SourceFormats formats_;
  bool sentence_ended_ = true;
  LineWord lone_word_;  // the last line with code held this word alone (no full stop)
  bool lone_starts_sentence_ = false;
};

// Finds the procedure division header, in any letter case and wherever it starts in its line,
// also when split over lines as compilers take it (PROCEDURE / DIVISION / . on lines of their
// own, comments between).
class ProcedureHeaderSeek {
 public:
  enum class Step {
    kBefore,  // the header is not reached
    kInside,  // the line is part of a header that goes on
    kLast,    // the line ends the header
  };
  Step Take(const std::string& line, const SourceLine& read);

 private:
  bool procedure_word_ = false;  // the last code line was PROCEDURE alone
  bool awaiting_stop_ = false;   // DIVISION was reached without its full stop
};

// Told of each section of the source that the merge copies without a box, and of each box of a
// paragraph that the source does not hold, which the merge leaves out.
class UnboxedSections {
 public:
  virtual ~UnboxedSections() = default;
  virtual void Unboxed(const LineWord& section) = 0;
  virtual void LeftOut(const LineWord& paragraph) = 0;
};

// The names of the paragraph headers a source holds after its first procedure division header
// (in upper case; in fixed and variable format names in area A, in free format a name that starts
// a sentence and the line; a full stop after them dropped). A box of a paragraph the source lacks
// (one that kelpra found in a copied member, say) is left out instead of waiting to the source's
// end.
std::unordered_set<std::string> ParagraphHeaderNames(LineSource& source);

// True when the first box header of `boxes` (a box file) is a paragraph's.
bool HoldsParagraphBoxes(LineSource& boxes);

// How a merge ended. Every end but kComplete is a failure of the run; all keep what was written.
enum class MergeEnd {
  kComplete,             // both files used up, every box placed (some sections may have none)
  kNoProcedureDivision,  // "ERROR 1": the source has no procedure division header
  kNoSection,            // "ERROR 2": the procedure division has no section header (for boxes
                         // of sections)
  kNoBoxHeader,          // the box file holds no box header
  kOldBoxOpen,           // "ERROR 3": an old box is not closed before the end of the source
  kNameMismatch,         // a box whose section (or paragraph) the source lacks
};

class BoxMerge {
 public:
  // The merge reads `boxes` and `source` and writes to `out`, and tells `unboxed` (when given)
  // of each section it copies without a box; it owns none of them.
  BoxMerge(LineSource& boxes, LineSource& source, LineSink& out,
           UnboxedSections* unboxed = nullptr);
  BoxMerge(const BoxMerge&) = delete;
  BoxMerge& operator=(const BoxMerge&) = delete;

  // For boxes of paragraphs: the paragraph headers the source holds (ParagraphHeaderNames); a
  // box of another paragraph is left out. The set must outlive the merge. Without it, such a
  // box ends the merge at the source's end with kNameMismatch.
  void set_source_paragraphs(const std::unordered_set<std::string>* names) {
    source_paragraphs_ = names;
  }

  // Takes the next step (about one line); returns false once the merge has ended.
  bool Step();
  // Steps to the end and returns how the merge ended.
  MergeEnd Run();

  MergeEnd end() const { return end_; }
  // True once the first box header has shown a box file of paragraphs.
  bool paragraphs() const { return paragraphs_; }
  // The two names compared last: the box's section name and the source line's first word.
  const LineWord& box_word() const { return box_.words.first; }
  // (A section header split over lines gives the name of the line before its SECTION.)
  const LineWord& source_word() const {
    return source_.read.section.trimmed().empty() ? source_.words.first : source_.read.section;
  }

 private:
  enum class Phase {
    kStart,           // read the first line of each file
    kToProcedure,     // copy the source up to and including the procedure division header
    kToBoxHeader,     // skip the box file up to its first box header: sections or paragraphs?
    kToFirstSection,  // copy the source up to its first section header
    kPair,            // pair the next box with the next section of its name
    kSeekParagraph,   // copy the source up to the header of the next box's paragraph
    kSkipBox,         // leave out the box of a paragraph the source does not hold
    kInsertBox,       // write the box's lines after the header
    kAfterHeader,     // look at the line after the header: an old box?
    kOldBoxStart,     // a rule was set aside: does an old box follow?
    kSkipOldBox,      // drop the old box up to its bottom rule
    kCopySection,     // copy the source up to the next section header (boxes of sections), or
                      // the division header the box of code outside sections goes after
    kEnded,
  };

  // One input: its current line, the line's words and whether the input has ended. After the
  // end the words keep the values of the last line read; there is no current line. For the
  // source, also the format the line is read in and whether it starts a sentence.
  struct Input {
    LineSource* source;
    std::string line;
    LineWords words;
    bool ended = false;
    SourceLine read;  // the source's current line as read (for the box file: unused)
  };

  void Read(Input* in);
  // Writes the current line of `in` and reads the next one.
  void Copy(Input* in);
  // Writes the current box line as a comment line of the format of the header the box follows,
  // and reads the next one.
  void CopyBoxLine();
  void End(MergeEnd end);

  void StepToProcedure();
  void StepToFirstSection();
  void StepToBoxHeader();
  void StepPair();
  // Tells of the section at the source's current line that it is copied without a box, unless
  // it is a section of another division (a nested program's).
  void NoteUnboxed();
  void StepSeekParagraph();
  void StepSkipBox();
  // A box header of this box file: "NAME SECTION." or, for boxes of paragraphs, "NAME PARAGRAPH.".
  bool IsBoxHeader(const LineWords& w) const;
  // Whether the current source line is (the end of) the header the current box goes after.
  bool IsHeaderOfBox();
  // Where the merge goes on after a box and the old box it replaced.
  Phase AfterBox() const { return paragraphs_ ? Phase::kSeekParagraph : Phase::kCopySection; }
  void StepInsertBox();
  void StepAfterHeader();
  void StepOldBoxStart();
  void StepSkipOldBox();
  void StepCopySection();

  Input box_;
  Input source_;
  LineSink& out_;
  UnboxedSections* unboxed_;
  const std::unordered_set<std::string>* source_paragraphs_ = nullptr;
  std::string set_aside_;
  SourceReading reading_;
  ProcedureHeaderSeek seek_;
  // kCopySection's look for the division header that the box of code outside sections goes after.
  ProcedureHeaderSeek program_seek_;
  SourceFormat header_format_ = SourceFormat::kFixed;  // the format of the header boxed last
  bool paragraphs_ = false;                            // the box file holds boxes of paragraphs
  Phase phase_ = Phase::kStart;
  MergeEnd end_ = MergeEnd::kComplete;
};

// The merge in memory: the lines of the box file and of the source in, the merged source out in
// `*merged` (each line as the merge writes it, 80 columns). Returns how the merge ended; every
// end keeps what was merged up to it.
MergeEnd MergeBoxes(const std::vector<std::string>& boxes, const std::vector<std::string>& source,
                    std::vector<std::string>* merged);

}  // namespace kel

#endif  // KEL_MERGE_BOX_MERGE_H_
