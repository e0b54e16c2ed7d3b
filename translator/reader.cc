#include "translator/reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/field.h"
#include "source/preprocessor.h"

namespace kel {

bool RecordSource::ReadView(std::string_view* record, std::string* buffer) {
  if (!Read(buffer)) return false;
  const size_t n = buffer->size();
  buffer->append(kLineSlack, ' ');
  *record = std::string_view(buffer->data(), n);
  return true;
}

TextRecordSource::TextRecordSource(std::string text) : text_(std::move(text)), size_(text_.size()) {
  text_.append(kLineSlack, ' ');
}

bool TextRecordSource::ReadView(std::string_view* record, std::string*) {
  if (pos_ >= size_) return false;
  size_t end = std::string_view(text_.data(), size_).find('\n', pos_);
  if (end == std::string::npos) end = size_;
  std::string_view line(text_.data() + pos_, end - pos_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos_ = end + 1;
  *record = line.substr(0, kRecordWidth);
  return true;
}

bool TextRecordSource::Read(std::string* record) {
  std::string_view line;
  if (!ReadView(&line, nullptr)) return false;
  record->assign(line);
  record->resize(kRecordWidth, ' ');
  return true;
}

// ---- Line reader ----

// Eight columns at a time: most of a line is spaces, and a character-by-character end of the run
// was a branch the processor guesses wrong once per item.
int SkipSpaces(const char* line, int col, int length) {
  constexpr uint64_t kSpaces = 0x2020202020202020ull;
  while (col <= length) {
    uint64_t eight;
    std::memcpy(&eight, line + col - 1, 8);
    if (uint64_t differ = eight ^ kSpaces; differ != 0) {
      // The first character that differs is the lowest byte in memory order.
      int first = std::endian::native == std::endian::little ? std::countr_zero(differ) / 8
                                                             : std::countl_zero(differ) / 8;
      return std::min(col + first, length + 1);
    }
    col += 8;
  }
  return length + 1;
}

LineReader::LineReader(RecordSource& source, Messages& messages)
    : source_(source), messages_(messages) {
  line_.fill(' ');
}

inline bool LineReader::ReadFromSource() {
  // The records of real-world mode straight from the preprocessor (no calls through the source
  // for them); the others through the source.
  if (preprocessor_ == nullptr) [[likely]] {
    return source_.ReadView(&record_, &record_buffer_);
  }
  return preprocessor_->Next(&record_);
}

inline void LineReader::ReadRecord() {
  if (source_end_ || !ReadFromSource()) {
    record_ = {};
    record_chars_ = 0;
    source_end_ = true;
    return;
  }
  // The record is used as it came: what stands past its end up to the last column of program
  // text counts as spaces.
  const int size = static_cast<int>(std::min<size_t>(record_.size(), kLineWidth));
  code_end_ = wide_ ? std::max(72, size) : 72;  // in wide mode the text runs to the record's end
  record_chars_ = std::min(size, code_end_);
  ++records_;
  if (int64_t line = source_line_ != nullptr ? *source_line_ : source_.line_number(); line >= 0) {
    records_ = line;
  }
}

inline void LineReader::StartLine() {
  // Columns 1-6 are spaces on every line: only columns 7 on are ever written.
  constexpr int kFixedEnd = 72;
  static_assert(kFixedEnd <= static_cast<int>(kLineSlack));
  if (code_end_ == kFixedEnd) {
    // The common record: columns 7-72 in one copy of fixed length (a few vector moves). The view
    // is followed by kLineSlack readable bytes; what the copy takes past the record's end is
    // overwritten with spaces.
    std::memcpy(line_.data() + 6, record_.data() + 6, kFixedEnd - 6);
  } else if (record_chars_ > 6) {
    std::memcpy(line_.data() + 6, record_.data() + 6, static_cast<size_t>(record_chars_ - 6));
  }
  const int copied = std::max(record_chars_, 6);
  if (copied < code_end_) {
    std::memset(line_.data() + copied, ' ', static_cast<size_t>(code_end_ - copied));
  }
  line_[code_end_] = ' ';
  length_ = code_end_;
  // A blank line is a comment line. Most lines show a character in columns 7-22 (the line is at
  // least 72 long), seen at once; the others are searched on. (The line has room for the 8
  // columns past its end that the search may read.)
#if defined(__SSE2__)
  const __m128i first16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line_.data() + 6));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(first16, _mm_set1_epi8(' '))) != 0xFFFF) return;
#endif
  if (SkipSpaces(line_.data(), 7, length_) > length_) std::memcpy(line_.data() + 6, "*BLANK", 6);
}

void LineReader::AppendContinuations() {
  while (!source_end_ && RecordAt(7) == '-') {
    // Columns 8 to 11 of a continuation record are ignored; a quote that reopens a continued
    // literal is skipped.
    const int end = code_end_;
    int col = 12;
    while (col <= end && RecordAt(col) == ' ') ++col;
    if (col <= end && (RecordAt(col) == '"' || (wide_ && RecordAt(col) == '\''))) {
      ++col;
    } else if (col <= end) {
      // A continued word or number goes on right after the last non-space character of the line
      // before (PERFORM PA / -SS. performs PASS), as COBOL continues everything but literals.
      while (length_ > 7 && line_[length_ - 1] == ' ') --length_;
    }
    for (; col <= end; ++col) {
      if (length_ == kLineWidth) {
        // The record stays in hand and starts the next logical line.
        messages_.Issue(MessageCode::kLiteralTooLong);
        line_[length_] = ' ';
        return;
      }
      line_[length_++] = RecordAt(col);
    }
    ReadRecord();
  }
  line_[length_] = ' ';
}

bool LineReader::NextLine() {
  switch (phase_) {
    case Phase::kBeforeFirst:
      source_line_ = source_.line_number_at();
      preprocessor_ = source_.preprocessor();
      ReadRecord();
      phase_ = Phase::kDelivering;
      return NextLine();
    case Phase::kDelivering:
      if (source_end_) {
        // The end is met once: one empty line, then no more lines.
        phase_ = Phase::kEndMet;
        first_record_ = records_;
        length_ = 0;
        line_[0] = ' ';
        ++lines_;
        return true;
      }
      StartLine();
      ++lines_;
      first_record_ = records_;
      ReadRecord();
      // Most lines have no continuation: only the look-ahead's indicator is tested here.
      if (!source_end_ && RecordAt(7) == '-') {
        AppendContinuations();
      } else {
        line_[length_] = ' ';
      }
      return true;
    case Phase::kEndMet:
      phase_ = Phase::kFinished;
      return false;
    case Phase::kFinished:
      return false;
  }
  return false;
}

// ---- Tokenizer ----

namespace {

// Characters that end a word whatever follows them: the space and the quote; in the PROCEDURE
// DIVISION also the parentheses. The separators . , ; end it only before a space.
// In real-world mode the apostrophe, which opens a literal, ends a word too.
struct WordEnds {
  // [in procedure][real-world]; 1: ends the word, 2: ends it before a space
  std::array<std::array<std::array<uint8_t, 256>, 2>, 2> tables{};
  constexpr WordEnds() {
    for (int procedure = 0; procedure < 2; ++procedure) {
      for (int real_world = 0; real_world < 2; ++real_world) {
        std::array<uint8_t, 256>& table = tables[procedure][real_world];
        table[' '] = 1;
        table['"'] = 1;
        table['.'] = 2;
        table[','] = 2;
        table[';'] = 2;
        if (procedure == 1) {
          table['('] = 1;
          table[')'] = 1;
        }
        if (real_world == 1) table['\''] = 1;
      }
    }
  }
};
constexpr WordEnds kWordEnds;

// The first column from `col` on whose character may end a word (one in the table above), sixteen
// columns at a time: a loop over the characters of each word, ending at a length the processor
// cannot guess, was a sixth of the translator's time. The line must have room for 16 characters
// past its end, and the character after its end must be a space (which stops the search).
#if defined(__SSE2__)
// The characters that end words pair up by one bit: the space and the quote (0x20, 0x22) and the
// comma and the full stop (0x2C, 0x2E) differ only in bit 1, the parentheses (0x28, 0x29) only in
// bit 0. With those bits set, one comparison finds both of a pair: five comparisons in all.
// Where a character does not end words its comparison is made with one that never matches: the
// apostrophe's with the space (matched already), the parentheses' with 0x20, which no character
// with bit 0 set equals. By real-world mode and by PROCEDURE DIVISION.
const __m128i kApostrophes[2] = {_mm_set1_epi8(' '), _mm_set1_epi8('\'')};
const __m128i kParentheses[2] = {_mm_set1_epi8(0x20), _mm_set1_epi8(0x29)};
#endif

int NextWordEnd(const char* line, int col, bool in_procedure, bool real_world) {
#if defined(__SSE2__)
  const __m128i bit1 = _mm_set1_epi8(0x02);
  const __m128i bit0 = _mm_set1_epi8(0x01);
  const __m128i space_or_quote = _mm_set1_epi8(0x22);
  const __m128i comma_or_point = _mm_set1_epi8(0x2E);
  const __m128i semicolon = _mm_set1_epi8(';');
  const __m128i apostrophe = kApostrophes[real_world];
  const __m128i parenthesis = kParentheses[in_procedure];
  for (;;) {
    __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + col - 1));
    __m128i pairs1 = _mm_or_si128(chars, bit1);
    __m128i pairs0 = _mm_or_si128(chars, bit0);
    __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(pairs1, space_or_quote),
                                             _mm_cmpeq_epi8(pairs1, comma_or_point)),
                                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chars, semicolon),
                                                          _mm_cmpeq_epi8(chars, apostrophe)),
                                             _mm_cmpeq_epi8(pairs0, parenthesis)));
    if (int mask = _mm_movemask_epi8(ends); mask != 0)
      return col + std::countr_zero(static_cast<unsigned>(mask));
    col += 16;
  }
#else
  const std::array<uint8_t, 256>& ends = kWordEnds.tables[in_procedure][real_world];
  while (ends[static_cast<unsigned char>(line[col - 1])] == 0) ++col;
  return col;
#endif
}

}  // namespace

Tokenizer::Tokenizer(LineReader& lines, RunState& state) : lines_(lines), state_(state) {
  ChooseWordEnds(Division::kNone);
}

void Tokenizer::ChooseWordEnds(Division division) {
  word_ends_ = kWordEnds.tables[division == Division::kProcedure][state_.real_world].data();
  word_ends_division_ = division;
  word_ends_real_world_ = state_.real_world;
}

void Tokenizer::MakeEnd(Item& item) const {
  item.type = ItemType::kEnd;
  item.text.clear();
  item.length = 0;
}

void Tokenizer::Next(Item& item) {
  // Most calls cut the next item of the line in hand.
  if (phase_ == Phase::kScanning) [[likely]] {
    if (Scan(item)) return;
    EndLine();
  }
  for (;;) {
    switch (phase_) {
      case Phase::kNeedLine:
        if (StartLine(item)) return;
        continue;
      case Phase::kCommentDue:
        CommentItem(item);
        return;
      case Phase::kScanning:
        if (Scan(item)) return;
        EndLine();
        continue;
      case Phase::kFinished:
        MakeEnd(item);
        state_.input.end_of_input = true;
        return;
    }
  }
}

// Kept out of Next(), which runs for every item: inlined, its copies made every call save and
// restore registers that the common case does not need. Inline in the item reader's line turn.
bool Tokenizer::StartLine(Item& item) { return BeginLine(item); }

bool Tokenizer::BeginLine(Item& item) {
  if (!lines_.NextLine()) {
    MakeEnd(item);
    phase_ = Phase::kFinished;
    return true;
  }
  char indicator = lines_.At(7);
  if (indicator == ' ' || indicator == '-') {
    pos_ = 1;
    phase_ = Phase::kScanning;
    scan_end_ = lines_.length();
    // The table of word ends, chosen again when the division or the mode has changed.
    if (state_.sentence.division != word_ends_division_ ||
        state_.real_world != word_ends_real_world_) {
      ChooseWordEnds(state_.sentence.division);
    }
    return false;
  }
  // A comment line: first a marker with blank text (so that the word before it is not seen
  // twice), then the comment itself.
  item.type = ItemType::kMarker;
  item.text.clear();
  item.length = 0;
  phase_ = Phase::kCommentDue;
  return true;
}

bool Tokenizer::TakeNextLine(Item& item) {
  EndLine();
  return BeginLine(item);
}

void Tokenizer::CommentItem(Item& item) {
  item.type = ItemType::kComment;
  item.column = 7;
  item.indent = 7;
  item.level = 0;
  item.length = 66;
  item.text.assign(lines_.line().substr(6, 66));
  item.text.resize(66, ' ');
  phase_ = Phase::kNeedLine;
}

bool Tokenizer::Scan(Item& item) {
  const int length = lines_.length();
  if (pos_ > length) return false;
  // Column c is line[c - 1]; line[length] is a space, the character after the line's end.
  const char* line = lines_.data();
  ClearAt(item, pos_);
  char c = line[pos_ - 1];
  switch (c) {
    case '.':
    case ',':
    case ';':
      if (line[pos_] != ' ') break;
      [[fallthrough]];
    case '(':
    case ')':
    case '=':
      item.type = static_cast<ItemType>(c);
      item.text.push_back(c);
      item.length = 1;
      ++pos_;
      return true;
    case '"':
      ScanLiteral(item, '"');
      return true;
    case '\'':
      if (!state_.real_world) break;
      ScanLiteral(item, '\'');
      return true;
    case ' ': {
      int start = pos_;
      pos_ = SkipSpaces(line, pos_, length);
      if (pos_ > length) return false;
      item.column = start;
      item.type = ItemType::kSpace;
      item.text.push_back(' ');
      item.length = 1;
      return true;
    }
    default:
      break;
  }
  ScanWord(item);
  return true;
}

void Tokenizer::ScanLiteral(Item& item, char quote) {
  const int length = lines_.length();
  ItemText& text = item.text;
  text.push_back(quote);
  int p = pos_ + 1;
  for (;;) {
    if (p > length) {
      text.push_back(quote);  // an unterminated literal is closed at the end of the line
      break;
    }
    char c = lines_.At(p);
    if (c == quote) {
      if (p + 1 <= length && lines_.At(p + 1) == quote) {
        text.push_back(quote);
        text.push_back(quote);
        p += 2;
        continue;
      }
      text.push_back(quote);
      ++p;
      break;
    }
    text.push_back(c);
    ++p;
  }
  pos_ = p;
  item.type = ItemType::kLiteral;
  item.length = static_cast<int>(text.size());
}

namespace {

// Sets a word's type by its first column (a word in columns 8 to 10, or 11 outside the DATA
// DIVISION, is an area-A name), its text (columns start to p - 1 of the line) and its length.
[[gnu::always_inline]] inline void TakeWord(Item& item, const char* line, int start, int p,
                                            Division division) {
  item.type = (start >= 8 && start <= 10) || (start == 11 && division != Division::kData)
                  ? ItemType::kAreaAName
                  : ItemType::kWord;
  const size_t n = static_cast<size_t>(p - start);
  if (n <= 32) {
    item.text.AssignShort(line + start - 1, n);
  } else {
    item.text.assign(line + start - 1, n);
  }
  item.length = p - start;
}

}  // namespace

void Tokenizer::ScanWord(Item& item) {
  const char* line = lines_.data();
  const Division division = state_.sentence.division;
  const int start = pos_;
  const bool real_world = state_.real_world;
  const bool in_procedure = division == Division::kProcedure;
  const std::array<uint8_t, 256>& ends = kWordEnds.tables[in_procedure][real_world];
  // The space after the line ends every word: no test of the length is needed.
  int p = start;
  for (;;) {
    p = NextWordEnd(line, p, in_procedure, real_world);
    uint8_t end = ends[static_cast<unsigned char>(line[p - 1])];
    if (end == 1 || (end == 2 && line[p] == ' ')) break;
    ++p;
  }
  TakeWord(item, line, start, p, division);
  pos_ = p;
}

// Inline in ItemReader::Next(), whose fast steps make no call: a word too long for the two
// wide moves is left to the full step, which copies it.
[[gnu::always_inline]] inline Tokenizer::CutWord Tokenizer::NextWord(Item& item,
                                                                     Division division) {
  const int start = pos_;
  const char* line = lines_.data();
  if (!reader_internal::kPlainWordStart[static_cast<unsigned char>(line[start - 1])]) return {};
  // The table of word ends, chosen again when the division has changed.
  if (division != word_ends_division_) [[unlikely]]
    ChooseWordEnds(division);
  // The first character is none of those that end a word.
  const int p = reader_internal::WordEnd(line, start + 1, word_ends_);
  const int n = p - start;
  if (n > 32) return {};
  const ItemType type = (start >= 8 && start <= 10) || (start == 11 && division != Division::kData)
                            ? ItemType::kAreaAName
                            : ItemType::kWord;
  pos_ = p;
  item.column = start;
  item.level = 0;
  item.indent = 0;
  item.cls = ItemClass::kNone;
  item.type = type;
  item.text.AssignShort(line + start - 1, static_cast<size_t>(n));
  item.length = n;
  return {n, type};
}

bool Tokenizer::NextShortLiteral(Item& item) {
  const int start = pos_;
  if (start > scan_end_) return false;
  const char* line = lines_.data();
  const char quote = line[start - 1];
  if (quote != '"' && (quote != '\'' || !state_.real_world)) return false;
  const int end = ShortLiteralEnd(line, start, scan_end_, quote);
  if (end == 0) return false;
  const int n = end - start;
  item.column = start;
  item.level = 0;
  item.indent = 0;
  item.type = ItemType::kLiteral;
  item.cls = ItemClass::kNone;
  item.text.AssignShort(line + start - 1, static_cast<size_t>(n));
  item.length = n;
  pos_ = end;
  return true;
}

// ---- Next-item operation ----

LookupOptions LookupOptionsOf(const RunState& state) { return LookupOptions::Of(state.options); }

ItemReader::ItemReader(Tokenizer& tokenizer, KeywordTable& table, RunState& state,
                       const ItemClass& last_class)
    : tokenizer_(tokenizer), table_(table), state_(state), last_class_(last_class) {}

namespace {

bool IsLevelNumber(const Item& item) {
  if (item.length < 1 || item.length > 2) return false;
  for (int i = 0; i < item.length; ++i) {
    if (item.text[i] < '0' || item.text[i] > '9') return false;
  }
  return true;
}

}  // namespace

void ItemReader::Next(Item& item) {
  // A word break is never a structure name, a level number or a data name, and is never looked
  // up: it is finished here, in a step small enough to save no registers.
  switch (tokenizer_.NextWordBreak(item)) {
    case Tokenizer::Step::kDone:
      return;
    case Tokenizer::Step::kLineEnd:
      return NextLine(item);
    case Tokenizer::Step::kNot:
      return NextAfterBreak(item);
    case Tokenizer::Step::kIdle:
      break;
  }
  return NextInFull(item);
}

void ItemReader::NextAfterBreak(Item& item) {
  // A full stop is never classified. A word that no key has its length and first and last
  // characters, in another division than the DATA DIVISION or where it is no level number or
  // data name, is a plain word of the sentence. Both are finished here without a call (the
  // calls left are jumps); every other item takes the full step.
  const Division division = state_.sentence.division;
  const Tokenizer::CutWord word = tokenizer_.NextWord(item, division);
  if (word.length == 0) {
    if (tokenizer_.NextFullStop(item)) return;
    return NextOther(item);
  }
  if (word.type == ItemType::kWord &&
      (division != Division::kData || (!(IsLevelNumber(item) && state_.sentence.word_count == 0) &&
                                       last_class_ != ItemClass::kLevelNumber))) {
    // A word of the sentence, without class before the lookup.
    if (word.length > 30 || !table_.MayBeKey(item.text.data(), static_cast<size_t>(word.length))) {
      // What the lookup gives it: no class, one more word.
      ++state_.sentence.word_count;
      return;
    }
    return ClassifyKeyCandidate(item);
  }
  return ClassifyWord(item);
}

void ItemReader::NextOther(Item& item) {
  // A literal and these characters are classified as the full step does.
  if (tokenizer_.NextShortLiteral(item) || tokenizer_.NextPunctuation(item))
    return ClassifyRead(item);
  NextInFull(item);
}

void ItemReader::ClassifyKeyCandidate(Item& item) { KeyCandidateStep(item); }

void ItemReader::ClassifyLevelNumber(Item& item) {
  // MarkDataWord()'s class, then the lookup as ClassifyKeyCandidate() makes it: a level number
  // that no entry has loses its class, as the lookup leaves every class but a name's.
  item.cls = ItemClass::kLevelNumber;
  const int found = table_.FindKeptCutWord(item.text.data(), item.text.size(), Division::kData);
  if (found < 0) {
    table_.LookupCutWord(item, Division::kData, state_.options);
  } else if (found != 0) {
    table_.ApplyFound(found, item, state_.options);
  } else {
    item.cls = ItemClass::kNone;
  }
  if (state_.real_world && item.cls != ItemClass::kNone) NoteExecBlock(item);
  ApplyFoundClass(item, state_);
}

void ItemReader::NextLine(Item& item) {
  // The end item and a comment's marker are never classified; most lines start with the word
  // break before their first word.
  item.cls = ItemClass::kNone;
  if (tokenizer_.TakeNextLine(item)) return;
  if (tokenizer_.NextWordBreak(item) == Tokenizer::Step::kDone) return;
  NextInFull(item);
}

void ItemReader::ClassifyWord(Item& item) {
  // The steps of ClassifyRead() with the lookup for a word the tokenizer cut.
  if (item.length > 30) {
    ClassifyRead(item);
    return;
  }
  const Division division = state_.sentence.division;
  if (division == Division::kData) MarkDataWord(item);
  table_.LookupCutWord(item, division, state_.options);
  if (state_.real_world && item.cls != ItemClass::kNone) NoteExecBlock(item);
  ApplyFoundClass(item, state_);
}

// Flattened: the tokenizer's steps and the classification are inlined, one call per item.
[[gnu::flatten, gnu::noinline]] void ItemReader::NextInFull(Item& item) {
  for (;;) {
    item.cls = ItemClass::kNone;
    tokenizer_.Next(item);
    // A structure name is kept for the next structure and never reaches the consumers. In an
    // EXEC block of real COBOL a word after a colon is a host variable (EXEC SQL ... INTO :B),
    // part of the statement.
    if (item.type == ItemType::kMarker || item.type == ItemType::kEnd || item.text.empty() ||
        item.text[0] != ':' || state_.input.in_exec_block)
      break;
    state_.input.pending_name.Assign(item.text);
  }
  ClassifyRead(item);
}

void ItemReader::ClassifyRead(Item& item) {
  if (state_.sentence.division == Division::kData) MarkDataWord(item);
  Classify(item);
}

void ItemReader::MarkDataWord(Item& item) const {
  if ((item.type == ItemType::kAreaAName || item.type == ItemType::kWord) && IsLevelNumber(item) &&
      state_.sentence.word_count == 0) {
    item.type = ItemType::kWord;
    item.cls = ItemClass::kLevelNumber;
  } else if (item.type == ItemType::kWord && last_class_ == ItemClass::kLevelNumber) {
    item.cls = ItemClass::kDataName;
  }
}

void ItemReader::Classify(Item& item) {
  if (IsNeverClassified(item.type)) return;
  table_.Lookup(item, state_.sentence.division, std::string_view(state_.options));
  if (state_.real_world && item.cls != ItemClass::kNone) NoteExecBlock(item);
  ApplyFoundClass(item, state_);
}

}  // namespace kel
