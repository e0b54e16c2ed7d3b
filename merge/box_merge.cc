#include "merge/box_merge.h"

#include <algorithm>
#include <utility>

#include "platform/letter_case.h"

namespace kel {
namespace {

constexpr size_t kAreaWidth = 6;  // columns 1-6: the sequence area, blanked in every line read
constexpr size_t kRuleColumn = 6;
constexpr size_t kRuleWidth = 40;       // a box rule: columns 7-46 all asterisks
constexpr size_t kFixedTextWidth = 65;  // columns 8-72: what a fixed-format line holds as code

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = Upper(c);
  return upper;
}

bool IsSectionHeader(const LineWords& w) {
  return EqualsUpper(w.second.trimmed(), "SECTION") || EqualsUpper(w.second.trimmed(), "SECTION.");
}

bool IsDivisionWord(const LineWord& w) {
  return EqualsUpper(w.trimmed(), "DIVISION.") || EqualsUpper(w.trimmed(), "DIVISION");
}

bool IsProcedureHeader(const LineWords& w) {
  return EqualsUpper(w.first.trimmed(), "PROCEDURE") && IsDivisionWord(w.second);
}

// PROCEDURE alone on its line: the header goes on over the next lines, as compilers take it.
bool IsProcedureWordAlone(const LineWords& w) {
  return EqualsUpper(w.first.trimmed(), "PROCEDURE") && w.second.trimmed().empty();
}

// The line that ends a header split over lines: a word after DIVISION (USING ..., the full stop)
// or a full stop after it. DIVISION alone leaves the full stop to a later line.
bool EndsSplitHeader(const LineWords& w) {
  return !EqualsUpper(w.first.trimmed(), "DIVISION") || !w.second.trimmed().empty();
}

// A box header of a paragraph-level box file: "NAME PARAGRAPH.".
bool IsParagraphBoxHeader(const LineWords& w) { return w.second == "PARAGRAPH."; }

// The name under which a paragraph-level box file holds the box of the code before the first
// paragraph; its box goes after the procedure division header.
constexpr std::string_view kStartName = "(START)";

// The box of the code outside every section of a section-level box file: the calls file names
// that code's section UNNAMED SECTION (paragraphs before the first section header, or a
// program without sections after one with them, such as a nested program). No section header
// of the source has that name, which the header line shows as two words ("UNNAMED SECTION
// SECTION."): the box goes after the procedure division header where that code begins.
bool IsOutsideSectionsBox(const LineWords& w) {
  return w.first == "UNNAMED" && w.second == "SECTION";
}

// The sections of the environment and data divisions, which a nested program after the first
// procedure division holds: they are no sections of procedures, and have no box by right.
bool IsDivisionSectionName(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "CONFIGURATION", "INPUT-OUTPUT", "FILE",   "WORKING-STORAGE", "LOCAL-STORAGE",
      "LINKAGE",       "SCREEN",       "REPORT", "COMMUNICATION"};
  return std::any_of(std::begin(kNames), std::end(kNames),
                     [&](std::string_view n) { return EqualsUpper(name, n); });
}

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

// In free format there is no area A: a paragraph header is a name that starts a sentence and
// its line, followed directly by its full stop (a full stop that opens the next line is seen
// there). A statement that goes on over lines never has a name first on a line that starts a
// sentence.
std::string_view FreeName(const LineWords& w) {
  std::string_view first = w.first.trimmed();
  if (first.size() > 1 && first.back() == '.') {
    first.remove_suffix(1);
    return first;
  }
  if (w.second.trimmed().starts_with('.')) return first;
  return {};
}

// A free-format box is a block of `*>` comments: the asterisk of column 7 followed by `>`.
constexpr size_t kFreeMarkColumn = 7;

bool IsRule(std::string_view line, SourceFormat format) {
  if (line.size() < kRuleColumn + kRuleWidth) return false;
  if (format == SourceFormat::kFree) {
    return line.substr(kRuleColumn, 2) == "*>" &&
           line.substr(kRuleColumn + 2, kRuleWidth - 2).find_first_not_of('*') ==
               std::string_view::npos;
  }
  return line.substr(kRuleColumn, kRuleWidth).find_first_not_of('*') == std::string_view::npos;
}

// True when the line holds no code: blank, a comment or a directive.
bool HoldsNoCode(const std::string& line, const LineWords& w, SourceFormat format) {
  std::string_view first = w.first.trimmed();
  if (first.empty() || first.starts_with("*>") || first.starts_with(">>")) return true;
  if (format == SourceFormat::kFree) return false;
  const char indicator = line.size() > kAreaWidth ? line[kAreaWidth] : ' ';
  return indicator != ' ' && indicator != '-';
}

// The code of `line` in `format`: past the indicator, within column 72 in fixed format, before
// a `*>` comment.
std::string_view CodeOf(const std::string& line, SourceFormat format) {
  std::string_view code(line);
  if (format != SourceFormat::kFree) code = code.substr(std::min(code.size(), kAreaWidth + 1));
  if (format == SourceFormat::kFixed) code = code.substr(0, kFixedTextWidth);
  if (code.find("*>") != std::string_view::npos) code = code.substr(0, FindInlineComment(code));
  return code;
}

// Whether the code of the line ends with a full stop (a `*>` comment after it left out).
bool EndsSentence(const std::string& line, SourceFormat format) {
  std::string_view code = CodeOf(line, format);
  while (!code.empty() && (code.back() == ' ' || code.back() == '\t')) code.remove_suffix(1);
  return !code.empty() && code.back() == '.';
}

// True when the code of `line`, whose first two words are PROCEDURE DIVISION, holds more after
// them (a USING or RETURNING list, say).
bool GoesOnAfterDivision(const std::string& line, SourceFormat format) {
  const std::string_view code = CodeOf(line, format);
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  size_t pos = 0;
  for (int word = 0; word < 2; ++word) {
    while (pos < code.size() && blank(code[pos])) ++pos;
    while (pos < code.size() && !blank(code[pos])) ++pos;
  }
  while (pos < code.size() && blank(code[pos])) ++pos;
  return pos < code.size();
}

// The next run of characters other than spaces and tabs at or after `*pos`; `*pos` moves past
// it.
std::string_view NextWord(std::string_view line, size_t* pos) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  size_t start = *pos;
  while (start < line.size() && blank(line[start])) ++start;
  size_t end = start;
  while (end < line.size() && !blank(line[end])) ++end;
  *pos = end;
  return line.substr(start, end - start);
}

}  // namespace

namespace {

LineWords TwoWords(std::string_view line) {
  LineWords words;
  size_t pos = 0;
  words.first.Assign(NextWord(line, &pos));
  words.second.Assign(NextWord(line, &pos));
  return words;
}

}  // namespace

LineWords PrepareLine(std::string* line) {
  line->resize(kMergeLineWidth, ' ');
  line->replace(0, kAreaWidth, kAreaWidth, ' ');
  return TwoWords(*line);
}

LineWords PrepareSourceLine(std::string* line, SourceFormat format) {
  if (format == SourceFormat::kFree) return TwoWords(*line);
  // A tab in the sequence area would take the text after it into the blanking.
  if (line->substr(0, kAreaWidth).find('\t') != std::string::npos) ExpandTabs(line);
  if (format != SourceFormat::kVariable) return PrepareLine(line);
  if (line->size() < kMergeLineWidth) line->resize(kMergeLineWidth, ' ');
  line->replace(0, kAreaWidth, kAreaWidth, ' ');
  return TwoWords(*line);
}

SourceLine SourceReading::Prepare(std::string* line) {
  SourceLine read;
  read.format = formats_.Next(*line);
  read.words = PrepareSourceLine(line, read.format);
  read.code_words = read.words;
  if (read.format == SourceFormat::kFixed) {
    // Columns 73-80 hold no code; their words count only when something stands there.
    const std::string_view code(*line);
    const std::string_view tail =
        code.substr(std::min(code.size(), kAreaWidth + 1 + kFixedTextWidth));
    if (std::any_of(tail.begin(), tail.end(), [](char c) { return c != ' '; })) {
      read.code_words = TwoWords(code.substr(0, kAreaWidth + 1 + kFixedTextWidth));
    }
  }
  read.starts_sentence = sentence_ended_;
  // Any line whose second word is SECTION is a section header, a comment line too (whose
  // mark stands before the name): an old merge may have left one.
  if (IsSectionHeader(read.words)) read.section = read.words.first;
  if (HoldsNoCode(*line, read.words, read.format)) return read;
  sentence_ended_ = EndsSentence(*line, read.format);
  const std::string_view first = read.code_words.first.trimmed();
  if (read.section.trimmed().empty() && !lone_word_.trimmed().empty() &&
      (EqualsUpper(first, "SECTION") || EqualsUpper(first, "SECTION."))) {
    read.section = lone_word_;
  }
  if (read.format != SourceFormat::kFree) {
    read.paragraph.Assign(AreaAName(*line, read.words));
  } else if (read.starts_sentence) {
    read.paragraph.Assign(FreeName(read.words));
  } else if (lone_starts_sentence_ && first.starts_with('.')) {
    read.paragraph = lone_word_;
  }
  const bool lone = read.code_words.second.trimmed().empty() && !first.ends_with('.');
  lone_word_.Assign(lone ? first : std::string_view());
  lone_starts_sentence_ = lone && read.starts_sentence;
  return read;
}

ProcedureHeaderSeek::Step ProcedureHeaderSeek::Take(const std::string& line,
                                                    const SourceLine& read) {
  const bool code = !HoldsNoCode(line, read.words, read.format);
  if (awaiting_stop_) {
    if (!code || !EndsSentence(line, read.format)) return Step::kInside;
    awaiting_stop_ = false;
    return Step::kLast;
  }
  if (IsProcedureHeader(read.words)) {
    // A header whose USING or RETURNING list goes on to later lines ends with its full stop;
    // PROCEDURE DIVISION with nothing after it on its line is the whole header.
    if (GoesOnAfterDivision(line, read.format) && !EndsSentence(line, read.format)) {
      awaiting_stop_ = true;
      return Step::kInside;
    }
    return Step::kLast;
  }
  if (procedure_word_ && code) {
    procedure_word_ = false;
    if (IsDivisionWord(read.code_words.first)) {
      if (EndsSplitHeader(read.code_words)) return Step::kLast;
      awaiting_stop_ = true;
      return Step::kInside;
    }
  }
  if (code) procedure_word_ = IsProcedureWordAlone(read.code_words);
  return procedure_word_ ? Step::kInside : Step::kBefore;
}

bool SourceFormats::HeldLine::Read(std::string_view* out) {
  if (!held) return false;
  held = false;
  *out = std::string_view(line).substr(0, line.size() - kLineSlack);
  return true;
}

SourceFormat SourceFormats::Next(const std::string& line) {
  const SourceFormat before = state_.format;
  // Once the format is known, only a directive (`>>...`, `$SET`) can change it or the state of
  // conditional text: other lines need no reading.
  if (before != SourceFormat::kAuto && line.find(">>") == std::string::npos &&
      line.find('$') == std::string::npos) {
    return before;
  }
  held_.line.assign(line).append(kLineSlack, '\0');
  held_.held = true;
  reader_.Next(&read_);
  // A line that changes the format is a directive or the first line found to be free format:
  // either is left as it stands (a directive may start in the sequence area, where blanking
  // would cut it). Otherwise a directive takes effect from the next line on.
  if (state_.format != before) return SourceFormat::kFree;
  return before == SourceFormat::kAuto ? SourceFormat::kFixed : before;
}

BoxMerge::BoxMerge(LineSource& boxes, LineSource& source, LineSink& out, UnboxedSections* unboxed)
    : box_{&boxes, {}, {}, false, {}},
      source_{&source, {}, {}, false, {}},
      out_(out),
      unboxed_(unboxed) {}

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
  if (in == &source_) {
    in->read = reading_.Prepare(&in->line);
    in->words = in->read.words;
  } else {
    in->words = PrepareLine(&in->line);
  }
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

void BoxMerge::CopyBoxLine() {
  if (box_.ended) return;
  if (header_format_ != SourceFormat::kFree || box_.line.size() <= kFreeMarkColumn ||
      box_.line[kRuleColumn] != '*') {
    return Copy(&box_);
  }
  // In free format a comment is `*>`: the box keeps its shape, its column 8 taking the `>`.
  std::string line = box_.line;
  line[kFreeMarkColumn] = '>';
  out_.Write(line);
  Read(&box_);
}

void BoxMerge::StepToProcedure() {
  if (source_.ended) return End(MergeEnd::kNoProcedureDivision);
  const bool last = seek_.Take(source_.line, source_.read) == ProcedureHeaderSeek::Step::kLast;
  header_format_ = source_.read.format;
  if (last) reading_.Settle();
  Copy(&source_);
  if (last) phase_ = Phase::kToBoxHeader;
}

void BoxMerge::StepToBoxHeader() {
  // The lines before the first box header (its separator line) are not written. The first
  // header tells boxes of sections from boxes of paragraphs. Nothing is written here, so a box
  // file without a header is reported where a section merge would need its first box.
  if (!box_.ended && IsOutsideSectionsBox(box_.words)) {
    // The code before the first section: its box right after the division header.
    Read(&box_);
    phase_ = Phase::kInsertBox;
  } else if (box_.ended || IsSectionHeader(box_.words)) {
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
  if (!source_.read.section.trimmed().empty()) {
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
  if (!box_.ended && IsOutsideSectionsBox(box_.words)) {
    // The box of a later program's code outside sections: this section has none, and the box
    // goes after that program's division header, which the copying of the sections looks for.
    NoteUnboxed();
    Copy(&source_);  // the section header
    program_seek_ = ProcedureHeaderSeek();
    phase_ = Phase::kCopySection;
    return;
  }
  if (box_.ended || !EqualsUpper(source_.read.section.trimmed(), box_.words.first.trimmed())) {
    // A section without a box (the box file has none left, or the next box is another
    // section's) is copied as it stands, an old box included; the box waits for the next
    // section of its own name. Stopping here would leave every later section unboxed.
    NoteUnboxed();
    Copy(&source_);  // the section header
    phase_ = Phase::kCopySection;
    return;
  }
  header_format_ = source_.read.format;
  Copy(&source_);  // the section header
  Read(&box_);     // the box's own header line is not written
  phase_ = Phase::kInsertBox;
}

void BoxMerge::NoteUnboxed() {
  if (unboxed_ != nullptr && !IsDivisionSectionName(source_.read.section.trimmed())) {
    unboxed_->Unboxed(source_.read.section);
  }
}

bool BoxMerge::IsBoxHeader(const LineWords& w) const {
  return paragraphs_ ? IsParagraphBoxHeader(w) : IsSectionHeader(w);
}

bool BoxMerge::IsHeaderOfBox() {
  // The code before the first paragraph of a later program: the end of that program's division
  // header.
  if (box_.words.first == kStartName) {
    return program_seek_.Take(source_.line, source_.read) == ProcedureHeaderSeek::Step::kLast;
  }
  // A paragraph header: its name in area A (in free format: first in a sentence), with or
  // without its full stop (which may stand on a later line, or be preceded by what kelpra took
  // for a header there, such as COPY 'X'). Names are the same in any letter case.
  return EqualsUpper(source_.read.paragraph.trimmed(), box_.words.first.trimmed());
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
      !source_paragraphs_->contains(UpperCase(box_.words.first.trimmed()))) {
    if (unboxed_ != nullptr) unboxed_->LeftOut(box_.words.first);
    Read(&box_);  // past the box's header line
    phase_ = Phase::kSkipBox;
    return;
  }
  if (IsHeaderOfBox()) {
    header_format_ = source_.read.format;
    Copy(&source_);  // the paragraph header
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
    program_seek_ = ProcedureHeaderSeek();
    phase_ = Phase::kAfterHeader;
  } else {
    CopyBoxLine();
  }
}

void BoxMerge::StepAfterHeader() {
  // A section header right after this one starts the next pairing: copying it here would leave
  // its section without its box and every later box out of step. The same holds for any line
  // after a paragraph header, which may be the next paragraph's header.
  if (source_.ended || !source_.read.section.trimmed().empty() ||
      (paragraphs_ && !IsRule(source_.line, source_.read.format))) {
    phase_ = AfterBox();
  } else if (IsRule(source_.line, source_.read.format)) {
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
  if (IsRule(source_.line, source_.read.format)) {
    Read(&source_);  // past the bottom rule
    phase_ = AfterBox();
  }
}

void BoxMerge::StepCopySection() {
  if (source_.ended || !source_.read.section.trimmed().empty()) {
    phase_ = Phase::kPair;
    return;
  }
  // The next box is that of a later program's code outside sections (a nested program without
  // sections): it goes after that program's division header.
  if (!box_.ended && IsOutsideSectionsBox(box_.words) &&
      program_seek_.Take(source_.line, source_.read) == ProcedureHeaderSeek::Step::kLast) {
    header_format_ = source_.read.format;
    Copy(&source_);  // the header's last line
    Read(&box_);     // the box's own header line is not written
    phase_ = Phase::kInsertBox;
    return;
  }
  Copy(&source_);
}

std::unordered_set<std::string> ParagraphHeaderNames(LineSource& source) {
  std::unordered_set<std::string> names;
  std::string line;
  bool procedure = false;
  SourceReading reading;
  ProcedureHeaderSeek seek;
  while (source.Read(&line)) {
    const SourceLine read = reading.Prepare(&line);
    if (!procedure) {
      procedure = seek.Take(line, read) == ProcedureHeaderSeek::Step::kLast;
      if (procedure) reading.Settle();
      continue;
    }
    if (!read.paragraph.trimmed().empty()) names.emplace(UpperCase(read.paragraph.trimmed()));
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
