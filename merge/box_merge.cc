#include "merge/box_merge.h"

#include <utility>

namespace kel {
namespace {

constexpr size_t kAreaWidth = 6;  // columns 1-6: the sequence area, blanked in every line read
constexpr size_t kRuleColumn = 6;
constexpr size_t kRuleWidth = 40;  // a box rule: columns 7-46 all asterisks

bool IsSectionHeader(const LineWords& w) { return w.second == "SECTION" || w.second == "SECTION."; }

bool IsProcedureHeader(const LineWords& w) {
  return w.first == "PROCEDURE" && (w.second == "DIVISION." || w.second == "DIVISION");
}

// A box header of a paragraph-level box file: "NAME PARAGRAPH.".
bool IsParagraphBoxHeader(const LineWords& w) { return w.second == "PARAGRAPH."; }

// The name under which a paragraph-level box file holds the box of the code before the first
// paragraph; its box goes after the procedure division header.
constexpr std::string_view kStartName = "(START)";

// The first column of area A and the last (0-based): a paragraph header starts in columns 8-11.
constexpr size_t kAreaAStart = 7;
constexpr size_t kAreaAEnd = 10;

// The name a paragraph header gives, when `line` (prepared) is one: its first word starts in
// area A, and a full stop after it is dropped; empty when the line is none. A comment or a
// continuation line has its mark in column 7 and is none.
std::string_view AreaAName(const std::string& line, const LineWords& w) {
  const size_t start = line.find_first_not_of(' ');
  if (start < kAreaAStart || start > kAreaAEnd) return {};
  std::string_view first = w.first.trimmed();
  if (first.size() > 1 && first.back() == '.') first.remove_suffix(1);
  return first;
}

bool IsRule(std::string_view line) {
  return line.substr(kRuleColumn, kRuleWidth).find_first_not_of('*') == std::string_view::npos;
}

// The next run of non-space characters at or after `*pos`; `*pos` moves past it.
std::string_view NextWord(std::string_view line, size_t* pos) {
  size_t start = line.find_first_not_of(' ', *pos);
  if (start == std::string_view::npos) {
    *pos = line.size();
    return {};
  }
  size_t end = line.find(' ', start);
  if (end == std::string_view::npos) end = line.size();
  *pos = end;
  return line.substr(start, end - start);
}

}  // namespace

LineWords PrepareLine(std::string* line) {
  line->resize(kMergeLineWidth, ' ');
  line->replace(0, kAreaWidth, kAreaWidth, ' ');
  LineWords words;
  size_t pos = 0;
  words.first.Assign(NextWord(*line, &pos));
  words.second.Assign(NextWord(*line, &pos));
  return words;
}

BoxMerge::BoxMerge(LineSource& boxes, LineSource& source, LineSink& out, UnboxedSections* unboxed)
    : box_{&boxes, {}, {}, false}, source_{&source, {}, {}, false}, out_(out), unboxed_(unboxed) {}

bool BoxMerge::Step() {
  switch (phase_) {
    case Phase::kStart:
      Read(&box_);
      Read(&source_);
      phase_ = Phase::kToProcedure;
      break;
    case Phase::kToProcedure:
      StepToProcedure();
      break;
    case Phase::kToFirstSection:
      StepToFirstSection();
      break;
    case Phase::kToBoxHeader:
      StepToBoxHeader();
      break;
    case Phase::kPair:
      StepPair();
      break;
    case Phase::kSeekParagraph:
      StepSeekParagraph();
      break;
    case Phase::kSkipBox:
      StepSkipBox();
      break;
    case Phase::kInsertBox:
      StepInsertBox();
      break;
    case Phase::kAfterHeader:
      StepAfterHeader();
      break;
    case Phase::kOldBoxStart:
      StepOldBoxStart();
      break;
    case Phase::kSkipOldBox:
      StepSkipOldBox();
      break;
    case Phase::kCopySection:
      StepCopySection();
      break;
    case Phase::kEnded:
      break;
  }
  return phase_ != Phase::kEnded;
}

MergeEnd BoxMerge::Run() {
  while (Step()) {
  }
  return end_;
}

void BoxMerge::Read(Input* in) {
  if (in->ended) return;
  if (!in->source->Read(&in->line)) {
    // The words stay those of the last line read; the line itself is not used again.
    in->ended = true;
    return;
  }
  in->words = PrepareLine(&in->line);
}

void BoxMerge::Copy(Input* in) {
  if (in->ended) return;
  out_.Write(in->line);
  Read(in);
}

void BoxMerge::End(MergeEnd end) {
  end_ = end;
  phase_ = Phase::kEnded;
}

void BoxMerge::StepToProcedure() {
  if (source_.ended) return End(MergeEnd::kNoProcedureDivision);
  bool header = IsProcedureHeader(source_.words);
  Copy(&source_);
  if (header) phase_ = Phase::kToBoxHeader;
}

void BoxMerge::StepToBoxHeader() {
  // The lines before the first box header (its separator line) are not written. The first
  // header tells boxes of sections from boxes of paragraphs. Nothing is written here, so a box
  // file without a header is reported where a section merge would need its first box.
  if (box_.ended || IsSectionHeader(box_.words)) {
    phase_ = Phase::kToFirstSection;
  } else if (IsParagraphBoxHeader(box_.words)) {
    paragraphs_ = true;
    if (box_.words.first == kStartName) {
      // The box of the code before the first paragraph: right after the division header.
      Read(&box_);
      phase_ = Phase::kInsertBox;
    } else {
      phase_ = Phase::kSeekParagraph;
    }
  } else {
    Read(&box_);
  }
}

void BoxMerge::StepToFirstSection() {
  if (source_.ended) return End(MergeEnd::kNoSection);
  if (IsSectionHeader(source_.words)) {
    if (box_.ended) return End(MergeEnd::kNoBoxHeader);
    phase_ = Phase::kPair;
  } else {
    Copy(&source_);
  }
}

void BoxMerge::StepPair() {
  if (box_.ended && source_.ended) return End(MergeEnd::kComplete);
  // A box left when the source has ended belongs to a section the source lacks. (Comparing the
  // words the source's last line left behind could pair the box with a line that is no header.)
  if (source_.ended) return End(MergeEnd::kNameMismatch);
  if (box_.ended || !(box_.words.first == source_.words.first)) {
    // A section without a box (the box file has none left, or the next box is another
    // section's) is copied as it stands, an old box included; the box waits for the next
    // section of its own name. Stopping here would leave every later section unboxed.
    if (unboxed_ != nullptr) unboxed_->Unboxed(source_.words.first);
    Copy(&source_);  // the section header
    phase_ = Phase::kCopySection;
    return;
  }
  Copy(&source_);  // the section header
  Read(&box_);     // the box's own header line is not written
  phase_ = Phase::kInsertBox;
}

bool BoxMerge::IsBoxHeader(const LineWords& w) const {
  return paragraphs_ ? IsParagraphBoxHeader(w) : IsSectionHeader(w);
}

bool BoxMerge::IsHeaderOfBox() const {
  const LineWords& w = source_.words;
  if (box_.words.first == kStartName) return IsProcedureHeader(w);
  // A paragraph header: its name in area A, with or without its full stop (which may stand on a
  // later line, or be preceded by what kelpra took for a header there, such as COPY 'X').
  return AreaAName(source_.line, w) == box_.words.first.trimmed();
}

void BoxMerge::StepSeekParagraph() {
  if (box_.ended) {
    // Every box placed: the rest of the source is copied as it stands.
    if (source_.ended) return End(MergeEnd::kComplete);
    return Copy(&source_);
  }
  // A box left when the source has ended belongs to a paragraph the source lacks.
  if (source_.ended) return End(MergeEnd::kNameMismatch);
  if (source_paragraphs_ != nullptr && !(box_.words.first == kStartName) &&
      !source_paragraphs_->contains(std::string(box_.words.first.trimmed()))) {
    if (unboxed_ != nullptr) unboxed_->LeftOut(box_.words.first);
    Read(&box_);  // past the box's header line
    phase_ = Phase::kSkipBox;
    return;
  }
  if (IsHeaderOfBox()) {
    Copy(&source_);  // the paragraph header (or the procedure division header)
    Read(&box_);     // the box's own header line is not written
    phase_ = Phase::kInsertBox;
  } else {
    Copy(&source_);
  }
}

void BoxMerge::StepSkipBox() {
  if (box_.ended || IsBoxHeader(box_.words)) {
    phase_ = Phase::kSeekParagraph;
  } else {
    Read(&box_);
  }
}

void BoxMerge::StepInsertBox() {
  // The box's lines up to the next box header: the box itself and the empty separator line
  // that precedes the next box.
  if (box_.ended || IsBoxHeader(box_.words)) {
    phase_ = Phase::kAfterHeader;
  } else {
    Copy(&box_);
  }
}

void BoxMerge::StepAfterHeader() {
  // A section header right after this one starts the next pairing: copying it here would leave
  // its section without its box and every later box out of step. The same holds for any line
  // after a paragraph header, which may be the next paragraph's header.
  if (source_.ended || IsSectionHeader(source_.words) || (paragraphs_ && !IsRule(source_.line))) {
    phase_ = AfterBox();
  } else if (IsRule(source_.line)) {
    set_aside_ = source_.line;
    Read(&source_);
    phase_ = Phase::kOldBoxStart;
  } else {
    Copy(&source_);
    phase_ = Phase::kCopySection;
  }
}

void BoxMerge::StepOldBoxStart() {
  // A rule followed by a CALLED BY line is the top of a box from an earlier merge.
  if (!source_.ended && source_.words.second == "CALLED") {
    phase_ = Phase::kSkipOldBox;
  } else {
    out_.Write(set_aside_);
    phase_ = AfterBox();
  }
}

void BoxMerge::StepSkipOldBox() {
  Read(&source_);
  if (source_.ended) return End(MergeEnd::kOldBoxOpen);
  if (IsRule(source_.line)) {
    Read(&source_);  // past the bottom rule
    phase_ = AfterBox();
  }
}

void BoxMerge::StepCopySection() {
  if (source_.ended || IsSectionHeader(source_.words)) {
    phase_ = Phase::kPair;
  } else {
    Copy(&source_);
  }
}

std::unordered_set<std::string> ParagraphHeaderNames(LineSource& source) {
  std::unordered_set<std::string> names;
  std::string line;
  bool procedure = false;
  while (source.Read(&line)) {
    const LineWords words = PrepareLine(&line);
    if (!procedure) {
      procedure = IsProcedureHeader(words);
      continue;
    }
    const std::string_view name = AreaAName(line, words);
    if (!name.empty()) names.emplace(name);
  }
  return names;
}

bool HoldsParagraphBoxes(LineSource& boxes) {
  std::string line;
  while (boxes.Read(&line)) {
    const LineWords words = PrepareLine(&line);
    if (IsSectionHeader(words)) return false;
    if (IsParagraphBoxHeader(words)) return true;
  }
  return false;
}

MergeEnd MergeBoxes(const std::vector<std::string>& boxes, const std::vector<std::string>& source,
                    std::vector<std::string>* merged) {
  LinesIn box_lines(boxes), source_lines(source);
  LinesOut out;
  BoxMerge merge(box_lines, source_lines, out);
  // As kelweave does: boxes of paragraphs the source does not hold are left out.
  std::unordered_set<std::string> paragraphs;
  LinesIn peek(boxes);
  if (HoldsParagraphBoxes(peek)) {
    LinesIn scan(source);
    paragraphs = ParagraphHeaderNames(scan);
    merge.set_source_paragraphs(&paragraphs);
  }
  const MergeEnd end = merge.Run();
  *merged = std::move(out.lines);
  return end;
}

}  // namespace kel
