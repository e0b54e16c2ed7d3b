// The translated program's writer: lays out every item that reaches the sentence collector,
// copied and generated alike, as fixed-format COBOL lines that a compiler accepts.
// Takes the items through the collector's tap; hands on text lines. Tested by cobol_writer_test.cc.
#ifndef KEL_TRANSLATOR_COBOL_WRITER_H_
#define KEL_TRANSLATOR_COBOL_WRITER_H_

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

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
// writer adds several to every line of the program). The put calls write into room made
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
  bool has_room(size_t n) const { return size_ + n <= capacity_; }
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
    put_at(size_, text.data(), text.size());
  }
  // A run of `n` spaces.
  void put_spaces(size_t n) {
    // Filled sixteen at a time, past the end too (reserve() makes room for that): the run ends
    // where the next piece begins.
    char* to = data_.get() + size_;
    for (size_t i = 0; i < n; i += 16) std::memcpy(to + i, kSpaces, 16);
    size_ += n;
  }
  // Spaces in the `n` characters past the end (n a multiple of 16), which stays where it is.
  template <size_t n>
  void fill_spaces_ahead() {
    static_assert(n % 16 == 0);
    char* to = data_.get() + size_;
    // Unrolled: the writer does this for every line of the program.
#pragma GCC unroll 16
    for (size_t i = 0; i < n; i += 16) std::memcpy(to + i, kSpaces, 16);
  }
  void put_char(char c) { data_[size_++] = c; }
  // Ends the line that starts at `line_start` (trailing spaces dropped, then "\r\n" with
  // `crlf`, else "\n") when `end_line`, and puts `ahead` spaces (a multiple of 16) past the
  // end, where the next line starts; returns that place. The room is there (reserve()).
  template <size_t ahead>
  size_t turn_line(size_t line_start, bool end_line, bool crlf) {
    static_assert(ahead % 16 == 0);
    char* data = data_.get();
    size_t size = size_;
    if (end_line) {
      while (size > line_start && data[size - 1] == ' ') --size;
      // The LF goes over the CR when the lines end in LF alone.
      data[size] = '\r';
      data[size + (crlf ? 1 : 0)] = '\n';
      size += crlf ? 2 : 1;
    }
#pragma GCC unroll 16
    for (size_t i = 0; i < ahead; i += 16) std::memcpy(data + size + i, kSpaces, 16);
    size_ = size;
    return size;
  }
  // Moves the end `n` characters on, over what is there.
  void skip(size_t n) { size_ += n; }
  // put_at() for a piece of at most 16 characters put where the 16 from `at` on are spaces (the
  // room a line fills with spaces when it begins), with 16 characters readable at `from`: one
  // move of 16, the characters past the n-th kept spaces. Pieces are mostly words of every
  // length, on which put_at()'s choice of moves is a branch the processor mostly guesses wrong.
  void put_short_over_spaces(size_t at, const char* from, size_t n) {
#if defined(__SSE2__)
    // The 16 characters from 16 - n on in each table: n of the text kept, then spaces.
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepFirst + 16 - n));
    const __m128i rest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSpacesAfter + 16 - n));
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(data_.get() + at),
                     _mm_or_si128(_mm_and_si128(keep, text), rest));
    size_ = at + n;
#else
    put_at(at, from, n);
#endif
  }
  // The `n` characters at `from` put at `at` (not before the end); the text then ends after
  // them.
  void put_at(size_t at, const char* from, size_t n) {
    char* to = data_.get() + at;
    // Pieces are mostly words: a few moves, the last one overlapping, rather than a memcpy
    // call.
    if (n >= 16) {
      for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
      std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
    size_ = at + n;
  }

 private:
  static constexpr char kSpaces[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  // put_short_over_spaces()'s masks: 16 bytes of all ones then 16 of none, and 16 of none then
  // 16 spaces.
  static constexpr std::array<char, 32> kKeepFirstTable = [] {
    std::array<char, 32> t{};
    for (size_t i = 0; i < 16; ++i) t[i] = static_cast<char>(0xFF);
    return t;
  }();
  static constexpr std::array<char, 32> kSpacesAfterTable = [] {
    std::array<char, 32> t{};
    for (size_t i = 16; i < 32; ++i) t[i] = ' ';
    return t;
  }();
  static constexpr const char* kKeepFirst = kKeepFirstTable.data();
  static constexpr const char* kSpacesAfter = kSpacesAfterTable.data();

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

namespace writer_internal {

// The items of the source that the writer's short ways lay out as they stand: words, literals,
// separators, parentheses. (A literal too long for the line is continued by the layout's call.)
constexpr bool SourceLaid(ItemType type) {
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

// SourceLaid() of every type letter.
inline constexpr std::array<bool, 256> kSourceLaid = [] {
  std::array<bool, 256> laid{};
  for (size_t c = 0; c < laid.size(); ++c) laid[c] = SourceLaid(static_cast<ItemType>(c));
  return laid;
}();

}  // namespace writer_internal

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
  //
  // Word breaks are nearly half the items, and most of the rest are items of the source that
  // go on along the line of the source item before them: both are done here, without a call
  // (the only call, to note a label-shaped word, comes last), the others by TakeOther().
  // Made inline where the caller knows the writer by its type: the collector's runs of ordinary
  // items, which most items of a program pass through.
  [[gnu::always_inline]] void Take(const Item& item) override {
    const ItemType type = item.type;
    if (type == ItemType::kSpace) {
      TakeWordBreak(item);
      return;
    }
    if (line_.lane == Lane::kGoOn && IsSourceLaid(type) && item.column > 0 && item.length > 0) {
      const size_t length = std::min(static_cast<size_t>(item.length), item.text.size());
      const int column = item.column;
      // The source's spacing: the columns from the word break to the item.
      const int gap = !line_.pending_space                          ? 0
                      : space_column_ > 0 && column > space_column_ ? column - space_column_
                                                                    : 1;
      const size_t at = out_.size() + static_cast<size_t>(gap);
      if (length != 0 && at + length <= line_limit_) {
        PlaceSourceItem(item, at, length);
        return;
      }
    }
    TakeOther(item);
  }
  void LabelRole(std::string_view label, std::string_view role, bool is_name) override;
  // Take() for an item the caller knows to be a word break: only its short way is made inline
  // (the statement handler's loop hands on the breaks of a line this way).
  [[gnu::always_inline]] void TakeWordBreak(const Item& item) {
    if (line_.lane == Lane::kHeld) [[unlikely]] {
      TakeOther(item);
      return;
    }
    line_.pending_space = true;
    space_column_ = item.column;
    if (item.column == 1) {
      line_.source_line = true;
      line_.lane = Lane::kNewLine;
    }
  }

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
  // What a source item that is not a word break may take of the short ways, from the state of
  // the line.
  enum class Lane : char {
    kGoOn,     // the line holds source items, the last one just placed: go on after it
    kNewLine,  // the source began a new line (or none is open): start one
    kOther,    // the line ends in a generated item: the layout's call decides
    kHeld,     // a label is held, or the end was taken: every item takes the layout's call
  };
  // The state of the line being built, in one piece: the short way sets it with one move.
  struct alignas(8) LineState {
    bool line_open;      // the line holds a name or code
    bool sentence_open;  // code since the last full stop
    bool break_due;      // after a full stop or a tab item: generated code starts a line
    bool source_line;    // the source began a new line since the last item placed
    bool prev_source;    // the last item placed was copied from the source
    bool pending_space;  // a word break came after the last item placed
    Lane lane;           // set from the others (and the held label and the phase)
  };
  // After a source item put on the line by the short way: a full stop, anything else.
  static constexpr LineState kAfterSourceStop = {true, false, true,       false,
                                                 true, false, Lane::kGoOn};
  static constexpr LineState kAfterSourceItem = {true, true,  false,      false,
                                                 true, false, Lane::kGoOn};
  static constexpr size_t kLineWidth = kLastColumn;

  // The items that Take() does not lay out itself: a source item that starts a line, markers,
  // and the rest through TakeItem().
  [[gnu::noinline]] void TakeOther(const Item& item);
  // Puts the source item, `length` characters, at `at` of the open line, where it fits: the
  // spaces before it, and the 16 from it on, were put when the line began (within column 72
  // plus 16, and the item text has room for 16 characters). Then the line's state after a source
  // item, and the note of a label-shaped word.
  [[gnu::always_inline]] void PlaceSourceItem(const Item& item, size_t at, size_t length) {
    if (length <= 16) {
      out_.put_short_over_spaces(at, item.text.data(), length);
    } else {
      out_.put_at(at, item.text.data(), length);
    }
    line_ = item.type == ItemType::kFullStop ? kAfterSourceStop : kAfterSourceItem;
    if (item.type == ItemType::kWord && IsLabelShaped(item.text.data(), length)) {
      NoteLabelShapedWord(std::string_view(item.text.data(), length));
    }
  }
  // The source item that starts a line (TakeOther() found that it fits), when the line turn
  // has more to do than the short way does.
  void StartSourceLine(const Item& item, size_t length);
  // A generated word (not one of three characters, which may be a label) or full stop that
  // goes on along the line; false, with nothing done, when the layout's call must decide.
  bool GoOnGenerated(const Item& item);
  void TakeItem(const Item& item);
  void SetLane() {
    line_.lane = holding_ || phase_ == Phase::kFinished  ? Lane::kHeld
                 : line_.source_line || !line_.line_open ? Lane::kNewLine
                 : line_.prev_source                     ? Lane::kGoOn
                                                         : Lane::kOther;
  }
  // The items of the source that the short ways lay out as they stand: words, literals,
  // separators, parentheses. (A literal too long for the line is continued by the layout's
  // call.)
  static bool IsSourceLaid(ItemType type) {
    return writer_internal::kSourceLaid[static_cast<unsigned char>(type)];
  }
  static size_t TextLength(const Item& item) {
    size_t n = item.length < 0 ? 0 : static_cast<size_t>(item.length);
    return n < item.text.size() ? n : item.text.size();
  }
  static std::string_view TextOf(const Item& item) {
    return std::string_view(item.text.data(), TextLength(item));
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
  // Ends the line being built and opens one up to column `col`: it has room for a whole line,
  // spaces from the start to past column 72.
  void StartLine(int col);
  void EndLine();
  // What ending a line seldom has to do: the comment lines held for after it, handing the text
  // on.
  void AfterLine();
  // Whether a word of the source could be the name of a label: three letters or digits, alone
  // or followed by "-" and a role word (looked into by NoteLabelShapedWord).
  static bool IsLabelShaped(const char* text, size_t length) {
    return length >= 3 && (length == 3 || text[3] == '-');
  }
  void NoteProgramWord(std::string_view text) {
    if (IsLabelShaped(text.data(), text.size())) NoteLabelShapedWord(text);
  }
  void NoteLabelShapedWord(std::string_view text);

  // Read by every item: together at the start.
  LineState line_ = {false, false, false, false, false, false, Lane::kNewLine};
  int space_column_ = 0;   // the pending word break's column in the source, 0 when generated
  size_t line_limit_ = 0;  // where column 72 of the open line ends in out_
  LineText out_;
  size_t line_start_ = 0;  // where the line being built starts in out_
  size_t hand_on_size_;    // the size at which the text is handed on to the sink

  std::unordered_set<std::string> avoid_;
  std::unordered_set<std::string> program_words_;  // the longer ones
  std::bitset<36 * 36 * 36> short_words_;          // the three-character ones, by ShortWordIndex
  std::vector<std::string> label_names_;           // the names the labels were written under
  Phase phase_ = Phase::kWriting;
  bool crlf_ = false;
  TextSink* sink_ = nullptr;
  std::string word_scratch_;
  LineText held_comments_;  // comment lines that follow the line being built
  // A generated three-character word or name: possibly a structure label whose role follows.
  bool holding_ = false;
  ItemType held_type_ = ItemType::kWord;
  ItemClass held_cls_ = ItemClass::kNone;
  std::string held_;
};

}  // namespace kel

#endif  // KEL_TRANSLATOR_COBOL_WRITER_H_
