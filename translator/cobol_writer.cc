// Layout of the translated program. Items come one by one, in the order the sentence collector
// takes them, and nothing tells which source line a copied item stood on but two signs: the word
// break that opens every source line has column 1, and generated items have column 0. So:
//
// - copied items keep the source's line breaks and spacing, and a copied item that starts a line
//   keeps its source column where it fits;
// - a generated item starts a line after a full stop, a tab item (the comma rule) or when it is a
//   verb: at column 12 when it opens a sentence, at column 16 inside one;
// - area A names (paragraphs and sections) start a line at column 8; comment lines keep their
//   text from column 7, the blank lines of the source come out blank;
// - whatever would pass column 72 goes on to the next line at column 16; an item longer than a
//   line is continued with "-" in column 7 (a literal reopened by a quote in area B).
//
// Marker items repeat an item already written and are skipped.
#include "translator/cobol_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/field.h"
#include "platform/letter_case.h"
#include "translator/emit.h"

namespace kel {
namespace {

// The room a line is given when it begins: 72 columns and the line end, with a margin; and
// the spaces put in it, to past column 72 and the 16 that put_spaces() may fill beyond that.
constexpr size_t kLineRoom = 128;
constexpr size_t kSpacesAhead = 96;
static_assert(kSpacesAhead >= kLastColumn + 16 && kSpacesAhead % 16 == 0 &&
              kLineRoom >= kSpacesAhead);
// The size of the pieces handed on to the sink.
constexpr size_t kHandOnSize = size_t{1} << 18;

// Reserved words of three characters (COBOL and the compilers' common extensions), sorted.
constexpr std::array<std::string_view, 34> kShortReserved = {
    "ADD", "ALL", "AND", "ANY", "ARE", "BAR", "BIT", "BOX", "COL", "CRT", "DAY", "EGI",
    "EMI", "END", "EOL", "EOP", "EOS", "ESI", "FOR", "GET", "KEY", "LOC", "NEW", "NOT",
    "OFF", "PIC", "POS", "RUN", "SET", "SUM", "TAB", "TOP", "USE", "XML"};

// A text of three characters as one number, in the order of the texts.
constexpr uint32_t ThreeCharacters(std::string_view word) {
  return static_cast<uint32_t>(static_cast<unsigned char>(word[0])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(word[1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(word[2]));
}
// kShortReserved as such numbers, sorted as the words are: a label is checked against them with
// integer compares (every label the writer names passes here).
constexpr std::array<uint32_t, kShortReserved.size()> kShortReservedKeys = [] {
  std::array<uint32_t, kShortReserved.size()> keys{};
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = ThreeCharacters(kShortReserved[i]);
  return keys;
}();
static_assert(std::is_sorted(kShortReservedKeys.begin(), kShortReservedKeys.end()));

// The digit of each character in a label-shaped word: letters (either case) 0 to 25, digits 26
// to 35, any other character -1.
constexpr std::array<signed char, 256> kShortWordDigits = [] {
  std::array<signed char, 256> digits{};
  for (signed char& d : digits) d = -1;
  for (int c = 'A'; c <= 'Z'; ++c) {
    digits[static_cast<size_t>(c)] = static_cast<signed char>(c - 'A');
    digits[static_cast<size_t>(c - 'A' + 'a')] = static_cast<signed char>(c - 'A');
  }
  for (int c = '0'; c <= '9'; ++c)
    digits[static_cast<size_t>(c)] = static_cast<signed char>(26 + c - '0');
  return digits;
}();

// The place of a word of three letters or digits (either case) among all such words, or -1;
// only the first three characters of `word` (it has at least three) are looked at.
int ShortWordIndex(std::string_view word) {
  int a = kShortWordDigits[static_cast<unsigned char>(word[0])];
  int b = kShortWordDigits[static_cast<unsigned char>(word[1])];
  int c = kShortWordDigits[static_cast<unsigned char>(word[2])];
  if ((a | b | c) < 0) return -1;
  return (a * kLetterCount + b) * kLetterCount + c;
}

// Separators that follow the item before them without a space.
bool IsTrailingPunctuation(ItemType type) {
  return type == ItemType::kFullStop || type == ItemType::kComma || type == ItemType::kSemicolon;
}

// Whether two characters written side by side would run into one word.
bool NeedsSpaceBetween(char before, char after) {
  if (before == ' ' || before == '(') return false;
  return !(after == '(' || after == ')' || after == '.' || after == ',' || after == ';');
}

}  // namespace

bool IsShortReservedWord(std::string_view word) {
  return word.size() == 3 && std::binary_search(kShortReservedKeys.begin(),
                                                kShortReservedKeys.end(), ThreeCharacters(word));
}

std::string StructureLabelName(std::string_view label, std::string_view role,
                               const std::unordered_set<std::string>& avoid) {
  bool start = role != "END" && role != "ADMIT";
  bool all_digits =
      std::all_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (start && !IsShortReservedWord(label) && !all_digits &&
      (avoid.empty() || avoid.count(std::string(label)) == 0)) {
    return std::string(label);
  }
  std::string named;
  named.reserve(label.size() + 1 + role.size());
  named.append(label).append("-").append(role);
  if (avoid.empty()) return named;
  const size_t stem = named.size();
  for (int k = 2; avoid.count(named) != 0; ++k) {
    named.resize(stem);
    named.append("-").append(std::to_string(k));
  }
  return named;
}

void LineText::Grow(size_t n) {
  size_t capacity = std::max<size_t>({capacity_ * 2, size_ + n, 1 << 16});
  std::unique_ptr<char[]> data(new char[capacity]);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

CobolWriter::CobolWriter(std::unordered_set<std::string> avoid, bool crlf, TextSink* sink)
    : hand_on_size_(sink != nullptr ? kHandOnSize : std::numeric_limits<size_t>::max()),
      avoid_(std::move(avoid)),
      crlf_(crlf),
      sink_(sink) {
  // Handed on in pieces, the text never grows much past one piece: room for it from the start
  // spares the copies of growing there.
  if (sink_ != nullptr) out_.reserve(kHandOnSize + 1024);
}

void CobolWriter::EndLine() {
  if (!line_.line_open) return;
  while (out_.size() > line_start_ && out_.back() == ' ') out_.pop_back();
  out_.reserve(2);
  if (crlf_) out_.put_char('\r');
  out_.put_char('\n');
  line_.line_open = false;
  if (!held_comments_.empty() || out_.size() >= hand_on_size_) AfterLine();
}

void CobolWriter::AfterLine() {
  if (!held_comments_.empty()) {
    out_.append(held_comments_.view());
    held_comments_.clear();
  }
  // Handed on in pieces large enough to take few writes, small enough to stay in the
  // processor's caches.
  if (sink_ != nullptr && out_.size() >= hand_on_size_) {
    sink_->Write(out_.view());
    out_.clear();
  }
}

void CobolWriter::StartLine(int col) {
  EndLine();
  // Room for the whole line and its line end, spaces to past column 72: the short ways put
  // the line's items without a check of their own, and without the spaces between them.
  out_.reserve(kLineRoom);
  line_start_ = out_.size();
  line_limit_ = line_start_ + kLineWidth;
  out_.fill_spaces_ahead<kSpacesAhead>();
  out_.skip(static_cast<size_t>(col - 1));
  line_.line_open = true;
}

void CobolWriter::TakeOther(const Item& item) {
  const ItemType type = item.type;
  if (line_.lane == Lane::kNewLine && IsSourceLaid(type) && item.column > 0) {
    // A source item that starts a line at its own column, where it fits there.
    const size_t length = TextLength(item);
    const int column = item.column;
    if (length != 0 && column >= kAreaAColumn &&
        static_cast<size_t>(column) - 1 + length <= kLineWidth) {
      if (!out_.has_room(kLineRoom + 16 + 2) || !held_comments_.empty() ||
          out_.size() + 2 >= hand_on_size_) {
        return StartSourceLine(item, length);
      }
      // The line before ends and this one begins without a call: neither has to make room,
      // bring in held comment lines or hand the text on.
      const size_t start = out_.turn_line<kSpacesAhead>(line_start_, line_.line_open, crlf_);
      line_start_ = start;
      line_limit_ = start + kLineWidth;
      PlaceSourceItem(item, start + static_cast<size_t>(column) - 1, length);
      return;
    }
  } else if ((type == ItemType::kMarker || type == ItemType::kZ) && line_.lane != Lane::kHeld) {
    return;  // markers repeat an item already written
  } else if (item.column == 0 && (line_.lane == Lane::kGoOn || line_.lane == Lane::kOther) &&
             (type == ItemType::kFullStop || (type == ItemType::kWord && item.length != 3)) &&
             GoOnGenerated(item)) {
    return;
  }
  TakeItem(item);
}

bool CobolWriter::GoOnGenerated(const Item& item) {
  // As PlaceCode() lays out a generated word or full stop that neither starts a line nor is
  // carried to the next one.
  const size_t length = TextLength(item);
  const bool stop = item.type == ItemType::kFullStop;
  if (length == 0 || line_.break_due || (!stop && item.cls == ItemClass::kVerb)) return false;
  size_t gap = 0;
  if (!stop) gap = line_.pending_space || NeedsSpaceBetween(out_.back(), item.text[0]) ? 1 : 0;
  const size_t at = out_.size() + gap;
  if (at + length > line_limit_) return false;
  out_.put_at(at, item.text.data(), length);  // the spaces before it were put when the line began
  line_.prev_source = false;
  line_.pending_space = false;
  line_.source_line = false;
  line_.break_due = stop;
  line_.sentence_open = !stop;
  line_.lane = Lane::kOther;
  return true;
}

void CobolWriter::StartSourceLine(const Item& item, size_t length) {
  StartLine(item.column);
  PlaceSourceItem(item, out_.size(), length);
}

// Flattened: every item of the program passes here, and the calls between the layout steps cost
// as much as the steps.
[[gnu::flatten]] void CobolWriter::TakeItem(const Item& item) {
  switch (phase_) {
    case Phase::kWriting:
      if (holding_) PlaceHeld();
      Write(item);
      SetLane();
      return;
    case Phase::kFinished:
      return;
  }
}

void CobolWriter::LabelRole(std::string_view label, std::string_view role, bool /*is_name*/) {
  if (!holding_ || held_ != label) return;
  held_ = StructureLabelName(label, role, avoid_);
  label_names_.push_back(held_);
  PlaceHeld();
  SetLane();
}

bool CobolWriter::clashed() const {
  for (const std::string& name : label_names_) {
    int index = name.size() == 3 ? ShortWordIndex(name) : -1;
    if (index >= 0 ? short_words_[static_cast<size_t>(index)] : program_words_.count(name) != 0) {
      return true;
    }
  }
  return false;
}

std::unordered_set<std::string> CobolWriter::program_words() const {
  std::unordered_set<std::string> words = program_words_;
  for (size_t i = 0; i < short_words_.size(); ++i) {
    if (!short_words_[i]) continue;
    std::string word(3, ' ');
    for (size_t k = 0, n = i; k < 3; ++k, n /= kLetterCount) {
      word[2 - k] = kLetterTable[n % kLetterCount];
    }
    words.insert(word);
  }
  return words;
}

void CobolWriter::NoteLabelShapedWord(std::string_view text) {
  if (text.size() == 3) {
    int index = ShortWordIndex(text);
    if (index >= 0) short_words_[static_cast<size_t>(index)] = true;
    return;
  }
  // Longer words matter in the forms a label name can take: the label, "-" and a role word.
  if (text.size() < 6 || ShortWordIndex(text.substr(0, 3)) < 0) return;
  switch (Upper(text[4])) {
    case 'W':
    case 'U':
    case 'S':
    case 'P':
    case 'A':
    case 'E':
      break;
    default:
      return;
  }
  std::string& upper = word_scratch_;
  upper.assign(text);
  for (char& c : upper) c = Upper(c);
  if (program_words_.count(upper) == 0) program_words_.insert(upper);
}

void CobolWriter::Write(const Item& item) {
  switch (item.type) {
    case ItemType::kMarker:
    case ItemType::kZ:
      return;  // markers repeat an item already written
    case ItemType::kEnd:
      EndLine();
      if (sink_ != nullptr) {
        sink_->Write(out_.view());
        out_.clear();
      }
      phase_ = Phase::kFinished;
      return;
    case ItemType::kComment:
      PlaceComment(item);
      return;
    case ItemType::kTab:
      line_.break_due = true;
      return;
    case ItemType::kSpace:
      line_.pending_space = true;
      space_column_ = item.column;
      if (item.column == 1) line_.source_line = true;
      return;
    case ItemType::kAreaAName:
      if (item.column > 0) {
        NoteProgramWord(TextOf(item));
      } else if (item.length == 3) {
        holding_ = true;
        held_type_ = ItemType::kAreaAName;
        held_cls_ = item.cls;
        held_.assign(TextOf(item));
        return;
      }
      PlaceName(TextOf(item));
      return;
    case ItemType::kWord:
    case ItemType::kLiteral:
    case ItemType::kFullStop:
    case ItemType::kComma:
    case ItemType::kSemicolon:
    case ItemType::kOpenParen:
    case ItemType::kCloseParen:
    case ItemType::kEquals:
      if (item.column > 0) {
        if (item.type == ItemType::kWord) NoteProgramWord(TextOf(item));
      } else if (item.type == ItemType::kWord && item.length == 3) {
        holding_ = true;
        held_type_ = ItemType::kWord;
        held_cls_ = item.cls;
        held_.assign(TextOf(item));
        return;
      }
      PlaceCode(TextOf(item), item.type, item.cls, item.column);
      return;
  }
}

void CobolWriter::PlaceHeld() {
  holding_ = false;
  if (held_type_ == ItemType::kAreaAName) {
    PlaceName(held_);
  } else {
    PlaceCode(held_, held_type_, held_cls_, 0);
  }
}

void CobolWriter::PlaceName(std::string_view text) {
  StartLine(kAreaAColumn);
  PlaceAt(text, kAreaAColumn, false);
  line_.sentence_open = true;
  line_.break_due = false;
  line_.source_line = false;
  line_.prev_source = false;
  line_.pending_space = false;
}

void CobolWriter::PlaceComment(const Item& item) {
  // The line before the comment stays open: a full stop that the translation puts after the
  // comment can still go on it, and the comment follows when the line is complete.
  LineText& to = line_.line_open ? held_comments_ : out_;
  std::string_view text = TrimRight(std::string_view(item.text).substr(0, 66));
  // A blank source line reaches us as the comment "*BLANK": it comes out blank again.
  if (!text.empty() && text != "*BLANK") {
    to.append_spaces(6);
    // Any indicator the reader took as a comment is written as one the compiler takes so too.
    to.push_back(text[0] == '/' ? '/' : '*');
    to.append(text.substr(1));
  }
  if (crlf_) to.push_back('\r');
  to.push_back('\n');
  // The source's code after a comment line starts a line of its own.
  line_.source_line = true;
  line_.pending_space = false;
}

void CobolWriter::PlaceCode(std::string_view text, ItemType type, ItemClass cls, int column) {
  const bool source = column > 0;
  const int length = static_cast<int>(text.size());
  if (length == 0) return;
  const bool punctuation = IsTrailingPunctuation(type);

  // Most items go on after the item before them on the same source line: they keep the
  // source's spacing, when they fit.
  if (source && line_.line_open && line_.prev_source && !line_.source_line &&
      type != ItemType::kLiteral) {
    int gap = line_.pending_space
                  ? (space_column_ > 0 && column > space_column_ ? column - space_column_ : 1)
                  : 0;
    int col = static_cast<int>(out_.size() - line_start_) + 1 + gap;
    if (col + length - 1 <= kLastColumn) {
      out_.append_spaces(static_cast<size_t>(gap));
      out_.append(text);
      line_.pending_space = false;
      line_.break_due = type == ItemType::kFullStop;
      line_.sentence_open = !line_.break_due;
      return;
    }
  }

  bool new_line = !line_.line_open;
  if (!new_line) {
    if (source) {
      new_line = line_.source_line || (line_.break_due && !line_.prev_source);
    } else {
      new_line = line_.break_due || (cls == ItemClass::kVerb && !punctuation);
    }
  }
  // The column a line opened here starts at: a copied item's own column where it fits.
  const int opening = line_.sentence_open ? kCarriedColumn : kAreaBColumn;
  int col;
  if (new_line) {
    col = opening;
    if (source && column >= kAreaAColumn && column + length - 1 <= kLastColumn) col = column;
    StartLine(col);
  } else {
    int gap;
    if (source && line_.prev_source && line_.pending_space && space_column_ > 0 &&
        column > space_column_) {
      gap = column - space_column_;  // the spaces of the source
    } else if (punctuation && !(source && line_.prev_source && line_.pending_space)) {
      gap = 0;
    } else {
      gap = line_.pending_space ? 1 : 0;
    }
    if (gap == 0 && !(source && line_.prev_source) && NeedsSpaceBetween(out_.back(), text[0]))
      gap = 1;
    col = static_cast<int>(out_.size() - line_start_) + 1 + gap;
    if (col + length - 1 > kLastColumn) {
      // Too long for the rest of this line: the next line, unless it is too long for any line
      // and a fair part of it fits here.
      int room_here = kLastColumn - col + 1;
      bool longer_than_a_line = length > kLastColumn - kCarriedColumn + 1;
      if (longer_than_a_line && room_here >= 10) {
        out_.append_spaces(static_cast<size_t>(gap));
      } else {
        col = kCarriedColumn;
        StartLine(col);
      }
    } else {
      out_.append_spaces(static_cast<size_t>(gap));
    }
  }
  PlaceAt(text, col, type == ItemType::kLiteral);

  line_.prev_source = source;
  line_.pending_space = false;
  line_.source_line = false;
  if (type == ItemType::kFullStop) {
    line_.break_due = true;
    line_.sentence_open = false;
  } else {
    line_.break_due = false;
    line_.sentence_open = true;
  }
}

void CobolWriter::PlaceAt(std::string_view text, int col, bool literal) {
  // Continuation: the part on a line reaches column 72 exactly, and the next line, "-" in
  // column 7, goes on in area B (a literal after a reopening quote). A literal's part must not
  // end in a quote, which would read as the closing one, nor leave only the closing quote for
  // the last line: the part then starts a column later.
  bool reopen = false;
  for (;;) {
    int content_col = col + (reopen ? 1 : 0);
    size_t room = static_cast<size_t>(kLastColumn - content_col + 1);
    if (text.size() <= room) {
      if (reopen) out_.push_back('"');
      out_.append(text);
      return;
    }
    size_t take = room;
    size_t shift = 0;
    while (literal && take > 2 && (text[take - 1] == '"' || text.size() - take < 2)) {
      --take;
      ++shift;
    }
    out_.append_spaces(shift);
    if (reopen) out_.push_back('"');
    out_.append(text.substr(0, take));
    text.remove_prefix(take);
    StartLine(7);
    out_.push_back('-');
    out_.append_spaces(static_cast<size_t>(kAreaBColumn - 8));
    col = kAreaBColumn;
    reopen = literal;
  }
}

}  // namespace kel
