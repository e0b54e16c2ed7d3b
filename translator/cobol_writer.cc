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
#include <cctype>
#include <cstring>

#include "translator/emit.h"

namespace kel {
namespace {

// The room a line is given when it begins: 72 columns and the line end, with a margin.
constexpr size_t kLineRoom = 128;
// The size of the pieces handed on to the sink.
constexpr size_t kHandOnSize = size_t{1} << 18;

// Reserved words of three characters (COBOL and the compilers' common extensions), sorted.
constexpr std::array<std::string_view, 34> kShortReserved = {
    "ADD", "ALL", "AND", "ANY", "ARE", "BAR", "BIT", "BOX", "COL", "CRT", "DAY", "EGI",
    "EMI", "END", "EOL", "EOP", "EOS", "ESI", "FOR", "GET", "KEY", "LOC", "NEW", "NOT",
    "OFF", "PIC", "POS", "RUN", "SET", "SUM", "TAB", "TOP", "USE", "XML"};

// The digit of each character in a label-shaped word: letters (either case) 0 to 25, digits 26
// to 35, any other character -1.
constexpr std::array<signed char, 256> kShortWordDigits = [] {
  std::array<signed char, 256> digits{};
  for (signed char& d : digits) d = -1;
  for (int c = 'A'; c <= 'Z'; ++c) {
    digits[static_cast<size_t>(c)] = static_cast<signed char>(c - 'A');
    digits[static_cast<size_t>(c - 'A' + 'a')] = static_cast<signed char>(c - 'A');
  }
  for (int c = '0'; c <= '9'; ++c) digits[static_cast<size_t>(c)] = static_cast<signed char>(26 + c - '0');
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
  return word.size() == 3 && std::binary_search(kShortReserved.begin(), kShortReserved.end(), word);
}

std::string StructureLabelName(std::string_view label, std::string_view role,
                               const std::unordered_set<std::string>& avoid) {
  std::string bare(label);
  bool start = role != "END" && role != "ADMIT";
  bool all_digits =
      std::all_of(bare.begin(), bare.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (start && !IsShortReservedWord(bare) && !all_digits && avoid.count(bare) == 0) return bare;
  std::string named = bare + "-" + std::string(role);
  for (int k = 2; avoid.count(named) != 0; ++k) {
    named = bare + "-" + std::string(role) + "-" + std::to_string(k);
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
    : avoid_(std::move(avoid)), crlf_(crlf), sink_(sink) {}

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
  label_names_.insert(held_);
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
  switch (std::toupper(static_cast<unsigned char>(text[4]))) {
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
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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
      break_due_ = true;
      return;
    case ItemType::kSpace:
      pending_space_ = true;
      space_column_ = item.column;
      if (item.column == 1) source_line_ = true;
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

void CobolWriter::StartLine(int col) {
  EndLine();
  // Room for the whole line and its line end: the short way puts the line's items without a
  // check of its own.
  out_.reserve(kLineRoom);
  line_start_ = out_.size();
  out_.put_spaces(static_cast<size_t>(col - 1));
  line_open_ = true;
}

void CobolWriter::EndLine() {
  if (!line_open_) return;
  while (out_.size() > line_start_ && out_.back() == ' ') out_.pop_back();
  if (crlf_) out_.push_back('\r');
  out_.push_back('\n');
  line_open_ = false;
  if (!held_comments_.empty()) {
    out_.append(held_comments_.view());
    held_comments_.clear();
  }
  // Handed on in pieces large enough to take few writes, small enough to stay in the
  // processor's caches.
  if (sink_ != nullptr && out_.size() >= kHandOnSize) {
    sink_->Write(out_.view());
    out_.clear();
  }
}

void CobolWriter::PlaceName(std::string_view text) {
  StartLine(kAreaAColumn);
  PlaceAt(text, kAreaAColumn, false);
  sentence_open_ = true;
  break_due_ = false;
  source_line_ = false;
  prev_source_ = false;
  pending_space_ = false;
}

void CobolWriter::PlaceComment(const Item& item) {
  // The line before the comment stays open: a full stop that the translation puts after the
  // comment can still go on it, and the comment follows when the line is complete.
  LineText& to = line_open_ ? held_comments_ : out_;
  std::string_view text = std::string_view(item.text).substr(0, 66);
  size_t end = text.find_last_not_of(' ');
  text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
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
  source_line_ = true;
  pending_space_ = false;
}

void CobolWriter::PlaceCode(std::string_view text, ItemType type, ItemClass cls, int column) {
  const bool source = column > 0;
  const int length = static_cast<int>(text.size());
  if (length == 0) return;
  const bool punctuation = IsTrailingPunctuation(type);

  // Most items go on after the item before them on the same source line: they keep the
  // source's spacing, when they fit.
  if (source && line_open_ && prev_source_ && !source_line_ && type != ItemType::kLiteral) {
    int gap = pending_space_
                  ? (space_column_ > 0 && column > space_column_ ? column - space_column_ : 1)
                  : 0;
    int col = static_cast<int>(out_.size() - line_start_) + 1 + gap;
    if (col + length - 1 <= kLastColumn) {
      out_.append_spaces(static_cast<size_t>(gap));
      out_.append(text);
      pending_space_ = false;
      break_due_ = type == ItemType::kFullStop;
      sentence_open_ = !break_due_;
      return;
    }
  }

  bool new_line = !line_open_;
  if (!new_line) {
    if (source) {
      new_line = source_line_ || (break_due_ && !prev_source_);
    } else {
      new_line = break_due_ || (cls == ItemClass::kVerb && !punctuation);
    }
  }
  // The column a line opened here starts at: a copied item's own column where it fits.
  const int opening = sentence_open_ ? kCarriedColumn : kAreaBColumn;
  int col;
  if (new_line) {
    col = opening;
    if (source && column >= kAreaAColumn && column + length - 1 <= kLastColumn) col = column;
    StartLine(col);
  } else {
    int gap;
    if (source && prev_source_ && pending_space_ && space_column_ > 0 && column > space_column_) {
      gap = column - space_column_;  // the spaces of the source
    } else if (punctuation && !(source && prev_source_ && pending_space_)) {
      gap = 0;
    } else {
      gap = pending_space_ ? 1 : 0;
    }
    if (gap == 0 && !(source && prev_source_) && NeedsSpaceBetween(out_.back(), text[0])) gap = 1;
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

  prev_source_ = source;
  pending_space_ = false;
  source_line_ = false;
  if (type == ItemType::kFullStop) {
    break_due_ = true;
    sentence_open_ = false;
  } else {
    break_due_ = false;
    sentence_open_ = true;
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
