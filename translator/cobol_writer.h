// The translated program's writer: lays out every item that reaches the sentence collector,
// copied and generated alike, as fixed-format COBOL lines that a compiler accepts.
// Takes the items through the collector's tap; hands on text lines. Tested by cobol_writer_test.cc.
#ifndef KEL_TRANSLATOR_COBOL_WRITER_H_
#define KEL_TRANSLATOR_COBOL_WRITER_H_

#include <bitset>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/console.h"
#include "translator/collector.h"
#include "translator/item.h"

namespace kel {

// Layout of the written lines: area A names at column 8, statements from column 12, a
// statement carried over to a further line at column 16, nothing past column 72, columns 1 to 6
// blank. Lines of the source keep their own columns where they fit.
inline constexpr int kAreaAColumn = 8;
inline constexpr int kAreaBColumn = 12;
inline constexpr int kCarriedColumn = 16;
inline constexpr int kLastColumn = 72;

// The name a structure label is written under. `role` is the role the translation gives the
// label: the structure keyword ("WHILE", "UNTIL", "SELECT", "SEQUENCE", "POSIT") for the start
// of the structure and the loop-back jump, "ADMIT" for the ADMIT part, "END" for the end.
// The start keeps the bare label, unless the bare label is a reserved word, all digits, or
// in `avoid`; then, like the ADMIT part and the end, it is the label, "-" and the role word;
// should that be in `avoid` as well, "-2", "-3" ... follow.
std::string StructureLabelName(std::string_view label, std::string_view role,
                               const std::unordered_set<std::string>& avoid);

// True for the reserved words of COBOL that a three-character label could spell.
bool IsShortReservedWord(std::string_view word);

// A growing text that takes the short pieces of a line without a library call per piece (the
// writer adds several to every line of the program). The put_ calls write into room made
// beforehand by reserve(), without a check of their own.
class LineText {
 public:
  LineText() = default;
  LineText(const LineText&) = delete;
  LineText& operator=(const LineText&) = delete;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char back() const { return data_[size_ - 1]; }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }
  std::string_view view() const { return std::string_view(data_.get(), size_); }
  // Makes room for `n` more characters, and for the 16 that put_spaces() may fill past them.
  void reserve(size_t n) { Room(n + 16); }
  void push_back(char c) {
    Room(1);
    data_[size_++] = c;
  }
  void append_spaces(size_t n) {
    Room(n + 16);
    put_spaces(n);
  }
  void append(std::string_view text) {
    Room(text.size());
    put(text);
  }
  // A run of `n` spaces.
  void put_spaces(size_t n) {
    // Filled sixteen at a time, past the end too (reserve() makes room for that): the run ends
    // where the next piece begins.
    static constexpr char kSpaces[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                         ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    char* to = data_.get() + size_;
    for (size_t i = 0; i < n; i += 16) std::memcpy(to + i, kSpaces, 16);
    size_ += n;
  }
  void put(std::string_view text) {
    size_t n = text.size();
    char* to = data_.get() + size_;
    const char* from = text.data();
    // Pieces are mostly words: a few moves, the last one overlapping, rather than a memcpy
    // call.
    if (n >= 8) {
      for (size_t i = 0; i + 8 < n; i += 8) std::memcpy(to + i, from + i, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
    size_ += n;
  }

 private:
  void Room(size_t n) {
    if (size_ + n > capacity_) Grow(n);
  }
  void Grow(size_t n);

  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// Where the program's text goes as it is written: a file, in pieces of whole lines.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void Write(std::string_view text) = 0;
};

class CobolWriter final : public ItemTap {
 public:
  // `avoid`: names the program itself uses, which the labels must not take (see
  // StructureLabelName); empty on a first run. Lines end in "\n", or in "\r\n" with `crlf`.
  // With a `sink` (it outlives the writer) the text is handed on in pieces of whole lines
  // as it grows, and text() holds only what has not been handed on yet.
  explicit CobolWriter(std::unordered_set<std::string> avoid = {}, bool crlf = false,
                       TextSink* sink = nullptr);
  CobolWriter(const CobolWriter&) = delete;
  CobolWriter& operator=(const CobolWriter&) = delete;

  // ItemTap: the items in the order the collector takes them, and the label roles.
  void Take(const Item& item) override {
    // Word breaks are nearly half the items, and most of the rest are words and separators of
    // the source that start a line of the source or go on along one: both are done here, the
    // others by the layout's call.
    const ItemType type = item.type;
    if (type == ItemType::kSpace) {
      if (lane_ != Lane::kHeld) {
        pending_space_ = true;
        space_column_ = item.column;
        if (item.column == 1) {
          source_line_ = true;
          lane_ = Lane::kNewLine;
        }
        return;
      }
    } else if (IsSourceLaid(type)) {
      if (item.column > 0 && lane_ <= Lane::kNewLine && PlaceSourceWord(item)) return;
    } else if (type == ItemType::kMarker || type == ItemType::kZ) {
      if (lane_ != Lane::kHeld) return;  // markers repeat an item already written
    }
    TakeItem(item);
  }
  void LabelRole(std::string_view label, std::string_view role, bool is_name) override;

  // The program written so far, each line ended by its line end, trailing spaces dropped;
  // complete once the end item has been taken.
  std::string_view text() const { return out_.view(); }
  bool finished() const { return phase_ == Phase::kFinished; }

  // True when a label was written under a name that a word of the program also has: the
  // program must then be written again with program_words() to avoid.
  bool clashed() const;
  // The words of the program that have the form of a label name (three letters or digits,
  // alone or followed by "-" and a role word), in upper case.
  std::unordered_set<std::string> program_words() const;

 private:
  enum class Phase {
    kWriting,   // items are laid out as they come
    kFinished,  // the end item has been taken; later items are ignored
  };

  // What a source item that is not a word break may take of the short way, from the state of
  // the line: set after every item, from the flags below.
  enum class Lane : char {
    kGoOn,     // the line holds source items, the last one just placed: go on after it
    kNewLine,  // the source began a new line (or none is open): start one
    kOther,    // the line ends in a generated item: the layout's call decides
    kHeld,     // a label is held, or the end was taken: every item takes the layout's call
  };

  static constexpr size_t kLineWidth = kLastColumn;

  void TakeItem(const Item& item);
  void SetLane() {
    lane_ = holding_ || phase_ == Phase::kFinished ? Lane::kHeld
            : source_line_ || !line_open_          ? Lane::kNewLine
            : prev_source_                         ? Lane::kGoOn
                                                   : Lane::kOther;
  }
  // The items of the source that the short way lays out as they stand: words, literals,
  // separators, parentheses. (A literal too long for the line is continued by the layout's
  // call.)
  static bool IsSourceLaid(ItemType type) {
    switch (type) {
      case ItemType::kWord:
      case ItemType::kLiteral:
      case ItemType::kFullStop:
      case ItemType::kComma:
      case ItemType::kSemicolon:
      case ItemType::kOpenParen:
      case ItemType::kCloseParen:
      case ItemType::kEquals:
        return true;
      case ItemType::kAreaAName:
      case ItemType::kSpace:
      case ItemType::kMarker:
      case ItemType::kComment:
      case ItemType::kEnd:
      case ItemType::kTab:
      case ItemType::kZ:
        return false;
    }
    return false;
  }
  // A source item that starts a line at its own column, or goes on after the source item before
  // it with the source's spacing; false, with nothing done, when it does not fit so. The lane
  // is kGoOn or kNewLine.
  bool PlaceSourceWord(const Item& item) {
    const std::string_view text = TextOf(item);
    const size_t length = text.size();
    if (length == 0) return false;
    const int column = item.column;
    if (lane_ == Lane::kGoOn) {
      const int gap = !pending_space_                               ? 0
                      : space_column_ > 0 && column > space_column_ ? column - space_column_
                                                                    : 1;
      // The last column the item would take.
      if (out_.size() - line_start_ + static_cast<size_t>(gap) + length > kLineWidth) {
        return false;
      }
      out_.put_spaces(static_cast<size_t>(gap));  // room made when the line began
    } else {
      if (column < kAreaAColumn || static_cast<size_t>(column) - 1 + length > kLineWidth) return false;
      StartLine(column);
    }
    if (item.type == ItemType::kWord) NoteProgramWord(text);
    out_.put(text);
    prev_source_ = true;
    source_line_ = false;
    pending_space_ = false;
    break_due_ = item.type == ItemType::kFullStop;
    sentence_open_ = !break_due_;
    lane_ = Lane::kGoOn;
    return true;
  }
  static std::string_view TextOf(const Item& item) {
    size_t n = item.length < 0 ? 0 : static_cast<size_t>(item.length);
    return std::string_view(item.text.data(), n < item.text.size() ? n : item.text.size());
  }
  void Write(const Item& item);
  void PlaceHeld();
  // A code item: a word, literal, parenthesis or separator; `source` when it was copied from
  // the source (it has a column of its own).
  void PlaceCode(std::string_view text, ItemType type, ItemClass cls, int column);
  void PlaceName(std::string_view text);
  void PlaceComment(const Item& item);
  // Places `text` from column `col` of the current line, carried over with continuation lines
  // where it is longer than the line has room for.
  void PlaceAt(std::string_view text, int col, bool literal);
  // Ends the line being built and opens one with room for a whole line, up to column `col`.
  void StartLine(int col);
  void EndLine();
  // Notes a word of the source that could be the name of a label: three letters or digits,
  // alone or followed by "-" and a role word.
  void NoteProgramWord(std::string_view text) {
    if (text.size() >= 3 && (text.size() == 3 || text[3] == '-')) NoteLabelShapedWord(text);
  }
  void NoteLabelShapedWord(std::string_view text);

  std::unordered_set<std::string> avoid_;
  std::unordered_set<std::string> program_words_;  // the longer ones
  std::bitset<36 * 36 * 36> short_words_;          // the three-character ones, by ShortWordIndex
  std::unordered_set<std::string> label_names_;    // the names the labels were written under
  Phase phase_ = Phase::kWriting;
  bool crlf_ = false;
  TextSink* sink_ = nullptr;
  LineText out_;
  size_t line_start_ = 0;  // where the line being built starts in out_
  std::string word_scratch_;
  LineText held_comments_;      // comment lines that follow the line being built
  bool line_open_ = false;      // the line holds a name or code
  bool sentence_open_ = false;  // code since the last full stop
  bool break_due_ = false;      // after a full stop or a tab item: generated code starts a line
  bool source_line_ = false;    // the source began a new line since the last item placed
  bool prev_source_ = false;    // the last item placed was copied from the source
  bool pending_space_ = false;  // a word break came after the last item placed
  int space_column_ = 0;        // that word break's column in the source, 0 when generated
  Lane lane_ = Lane::kNewLine;
  // A generated three-character word or name: possibly a structure label whose role follows.
  bool holding_ = false;
  ItemType held_type_ = ItemType::kWord;
  ItemClass held_cls_ = ItemClass::kNone;
  std::string held_;
};

}  // namespace kel

#endif  // KEL_TRANSLATOR_COBOL_WRITER_H_
