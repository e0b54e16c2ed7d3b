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

// Told of each section of the source that the merge copies without a box, and of each box of a
// paragraph that the source does not hold, which the merge leaves out.
class UnboxedSections {
 public:
  virtual ~UnboxedSections() = default;
  virtual void Unboxed(const LineWord& section) = 0;
  virtual void LeftOut(const LineWord& paragraph) = 0;
};

// The names of the paragraph headers a source holds after its first procedure division header
// (names in area A, a full stop after them dropped). A box of a paragraph the source lacks (one
// that kelpra found in a copied member, say) is left out instead of waiting to the source's end.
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
  const LineWord& source_word() const { return source_.words.first; }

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
    kCopySection,     // copy the source up to the next section header (boxes of sections)
    kEnded,
  };

  // One input: its current line, the line's words and whether the input has ended. After the
  // end the words keep the values of the last line read; there is no current line.
  struct Input {
    LineSource* source;
    std::string line;
    LineWords words;
    bool ended = false;
  };

  void Read(Input* in);
  // Writes the current line of `in` and reads the next one.
  void Copy(Input* in);
  void End(MergeEnd end);

  void StepToProcedure();
  void StepToFirstSection();
  void StepToBoxHeader();
  void StepPair();
  void StepSeekParagraph();
  void StepSkipBox();
  // A box header of this box file: "NAME SECTION." or, for boxes of paragraphs, "NAME PARAGRAPH.".
  bool IsBoxHeader(const LineWords& w) const;
  // Whether the current source line is the header the current box goes after.
  bool IsHeaderOfBox() const;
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
  bool paragraphs_ = false;  // the box file holds boxes of paragraphs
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
