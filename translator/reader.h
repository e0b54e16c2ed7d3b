// The source reader: 80-column records joined into logical lines (one record of look-ahead,
// continuation lines), cut into items by the tokenizer, classified by the next-item operation.
// Takes a record source; fills the shared item record, one item per call. Tested by reader_test.cc.
#ifndef KEL_TRANSLATOR_READER_H_
#define KEL_TRANSLATOR_READER_H_

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/text_file.h"
#include "translator/item.h"
#include "translator/keywords.h"
#include "translator/messages.h"
#include "translator/pipeline.h"

namespace kel {

class Preprocessor;

inline constexpr size_t kRecordWidth = 80;
inline constexpr int kLineWidth = 1000;

// Where records come from: the COBOL source file, or a text in memory.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // The next record, cut or padded to 80 characters (wider ones in wide mode); false at the end.
  virtual bool Read(std::string* record) = 0;
  // The next record as the line reader takes it, which looks at columns 7 on only: a view valid
  // until the next read and followed by kLineSlack readable bytes, in which columns 1-6 may hold
  // what the source has there and the columns missing at the end of a short record count as
  // spaces. A source that holds its records in a buffer gives them from there without a copy;
  // this one reads Read()'s record into `buffer`.
  virtual bool ReadView(std::string_view* record, std::string* buffer);
  // The source line a message about the record read last names; -1 for the count of records.
  virtual int64_t line_number() const { return -1; }
  // Where line_number() is kept, for a source whose line number is a counter that stays in place
  // while it is read (the line reader then reads it for every record without a call), or nullptr.
  virtual const int64_t* line_number_at() const { return nullptr; }
  // The preprocessor whose records ReadView() gives as they are (a source in real-world mode), or
  // nullptr: the line reader then reads them from it without the calls between.
  virtual Preprocessor* preprocessor() { return nullptr; }

 protected:
  // The line_number() of a source that gives none (-1), where line_number_at() may point.
  static constexpr int64_t kUnnumbered = -1;
};

class FileRecordSource final : public RecordSource {
 public:
  OpenStatus Open(const std::string& name) { return file_.Open(name); }
  bool Read(std::string* record) override { return file_.ReadRecord(kRecordWidth, record); }
  const int64_t* line_number_at() const override { return &kUnnumbered; }
  // The line in the reader's buffer, cut to 80 characters and not padded.
  bool ReadView(std::string_view* record, std::string*) override {
    return file_.NextLine(kRecordWidth, record);
  }
  // True when a read failed for a reason other than the end of the file.
  bool failed() const { return file_.failed(); }
  // The path that was opened (after the letter-case fallback).
  const std::string& path() const { return file_.path(); }

 private:
  TextReader file_;
};

// Records from a text, one per line (LF or CR LF); for tests and fuzzing.
class TextRecordSource final : public RecordSource {
 public:
  explicit TextRecordSource(std::string text);
  bool Read(std::string* record) override;
  bool ReadView(std::string_view* record, std::string*) override;
  const int64_t* line_number_at() const override { return &kUnnumbered; }

 private:
  std::string text_;  // the text and kLineSlack bytes after it
  size_t size_;       // of the text
  size_t pos_ = 0;
};

// Assembles logical lines: columns 1-6 spaces, 7-72 from the record, then the text of the
// continuation records that follow. Issues 0110 when a line would pass 1000 characters.
class LineReader {
 public:
  LineReader(RecordSource& source, Messages& messages);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Real-world mode: records are as wide as they come (the program text runs to their end, at
  // least to column 72), and an apostrophe reopens a continued literal as a quote does.
  void SetWide(bool wide) { wide_ = wide; }

  // Delivers the next logical line; false once there are no more (the line end flag).
  bool NextLine();
  // Column `col` (1-based) of the line in hand; a space past its length.
  char At(int col) const { return col >= 1 && col <= length_ ? line_[col - 1] : ' '; }
  int length() const { return length_; }
  std::string_view line() const { return std::string_view(line_.data(), length_); }
  // The line's characters, column 1 first; the character after the last one is a space.
  const char* data() const { return line_.data(); }
  // Source records read so far: the line number of messages.
  const int64_t& record_count() const { return records_; }
  // The number of the first record of the line in hand (record_count() is one ahead of it while
  // a record is read ahead).
  const int64_t& first_record() const { return first_record_; }
  // Logical lines delivered so far (the number of the line in hand).
  int64_t line_number() const { return lines_; }

 private:
  enum class Phase { kBeforeFirst, kDelivering, kEndMet, kFinished };

  // Inline: the look-ahead is read once for every record.
  [[gnu::always_inline]] inline void ReadRecord();
  [[gnu::always_inline]] inline bool ReadFromSource();
  [[gnu::always_inline]] inline void StartLine();
  void AppendContinuations();
  // Column `col` (1-based) of the record in hand; a space past the characters that count.
  char RecordAt(int col) const { return col <= record_chars_ ? record_[col - 1] : ' '; }

  RecordSource& source_;
  const int64_t* source_line_ = nullptr;  // source_.line_number_at(), taken at the first read
  Preprocessor* preprocessor_ = nullptr;  // source_.preprocessor(), taken at the first read
  Messages& messages_;
  Phase phase_ = Phase::kBeforeFirst;
  std::string_view record_;    // the record in hand (the look-ahead)
  std::string record_buffer_;  // where a source that keeps no records puts it
  int record_chars_ = 0;       // its characters up to the last column of program text
  bool source_end_ = false;
  bool wide_ = false;
  int code_end_ = 72;  // the last column of program text of the record in hand
  int64_t records_ = 0;
  int64_t first_record_ = 0;
  int64_t lines_ = 0;
  // One more for the space after the line, and 31 more so that the tokenizer may read the line
  // sixteen characters at a time up to its end and copy a word of up to 32 characters that
  // starts anywhere in it with two wide moves.
  std::array<char, kLineWidth + 32> line_;
  int length_ = 0;
};

// The first column from `col` on that is not a space, or length + 1. The line must have room
// for 8 characters past its end (what stands there does not count).
int SkipSpaces(const char* line, int col, int length);
// The same, sixteen columns at a time (the line must have room for 16 characters past its
// end): inline in the word-break step, which runs for a third of all items.
inline int SkipSpacesFrom(const char* line, int col, int length) {
#if defined(__SSE2__)
  const __m128i spaces = _mm_set1_epi8(' ');
  for (;;) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + col - 1));
    const unsigned others =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, spaces))) ^ 0xFFFFu;
    if (others != 0) return std::min(col + std::countr_zero(others), length + 1);
    col += 16;
    if (col > length) return length + 1;
  }
#else
  return SkipSpaces(line, col, length);
#endif
}

namespace reader_internal {

// The characters a plain word may start with: none of those that start another item or may
// (the separators, which make a word only when no space follows), and not the colon of a
// structure name.
inline constexpr std::array<bool, 256> kPlainWordStart = [] {
  std::array<bool, 256> starts{};
  starts.fill(true);
  for (char c : std::string_view(" .,;()=\"':\0", 11))
    starts[static_cast<unsigned char>(c)] = false;
  return starts;
}();

// The column of the character that ends the word going on at `col`: the first column whose
// character the table `ends` gives as a word end (1, or 2 and a space after it). Sixteen columns
// at a time: the characters below '0' but the hyphen, and the semicolon, hold every word end
// (three comparisons, whatever the division and the mode), and only those are looked up in
// the table. The character after the line's end is a space, which ends every word.
[[gnu::always_inline]] inline int WordEnd(const char* line, int col, const uint8_t* ends) {
#if defined(__SSE2__)
  const __m128i digit0 = _mm_set1_epi8('0');
  const __m128i hyphen = _mm_set1_epi8('-');
  const __m128i semicolon = _mm_set1_epi8(';');
  for (;; col += 16) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + col - 1));
    // A signed comparison: the characters from 0x80 on are below '0' too, and the table has
    // them as no word end.
    const __m128i may_end =
        _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi8(chars, hyphen), _mm_cmplt_epi8(chars, digit0)),
                     _mm_cmpeq_epi8(chars, semicolon));
    for (unsigned m = static_cast<unsigned>(_mm_movemask_epi8(may_end)); m != 0; m &= m - 1) {
      const int at = col + std::countr_zero(m);
      const char c = line[at - 1];
      if (c == ' ') return at;
      const uint8_t end = ends[static_cast<unsigned char>(c)];
      if (end == 1 || (end == 2 && line[at] == ' ')) return at;
    }
  }
#else
  for (;; ++col) {
    const uint8_t end = ends[static_cast<unsigned char>(line[col - 1])];
    if (end == 1 || (end == 2 && line[col] == ' ')) return col;
  }
#endif
}

}  // namespace reader_internal

// Cuts logical lines into items. Reads the division letter and raises the end-of-input flag.
class Tokenizer {
 public:
  Tokenizer(LineReader& lines, RunState& state);
  Tokenizer(const Tokenizer&) = delete;
  Tokenizer& operator=(const Tokenizer&) = delete;

  // The next raw item into `item`. After the source the end item "$", then "$" again with the
  // end-of-input flag raised, on every later call.
  void Next(Item& item);
  // What a fast step did.
  enum class Step {
    kDone,     // it gave the item
    kLineEnd,  // nothing: the line in hand has no more items (only spaces are left)
    kNot,      // nothing: the next item is another one of the line in hand
    kIdle,     // nothing: no line is in hand (a comment's text, or the end, comes next)
  };
  // The item of one character `c`, of type `type`, at `column`, with no class, level or indent.
  static void OneCharacterItem(Item& item, int column, ItemType type, char c) {
    item.column = column;
    item.level = 0;
    item.indent = 0;
    item.type = type;
    item.cls = ItemClass::kNone;
    item.text.AssignChar(c);
    item.length = 1;
  }
  // The record at `column` with no text, level or indent, its type and class as they were: where
  // the full step starts an item, and where only spaces are left of the line in hand (no item;
  // the end item and a comment's marker that may come next keep the other fields).
  static void ClearAt(Item& item, int column) {
    item.column = column;
    item.level = 0;
    item.indent = 0;
    item.text.clear();
    item.length = 0;
  }
  // Next() when the next item is a word break inside the line in hand (a third of all items).
  // Small enough to be tried before the full step.
  Step NextWordBreak(Item& item) {
    if (pos_ > scan_end_) return phase_ == Phase::kScanning ? Step::kLineEnd : Step::kIdle;
    const char* line = lines_.data();
    if (line[pos_ - 1] != ' ') return Step::kNot;
    const int start = pos_;
    // Spaces that end the line give no item.
    const int end = SkipSpacesFrom(line, pos_, scan_end_);
    if (end > scan_end_) {
      ClearAt(item, start);
      return Step::kLineEnd;
    }
    pos_ = end;
    OneCharacterItem(item, start, ItemType::kSpace, ' ');
    return Step::kDone;
  }
  // Next() when the next item is a full stop of the line in hand: false, and nothing read,
  // when it is not.
  bool NextFullStop(Item& item) {
    if (pos_ > scan_end_) return false;
    const char* line = lines_.data();
    if (line[pos_ - 1] != '.' || line[pos_] != ' ') return false;
    OneCharacterItem(item, pos_, ItemType::kFullStop, '.');
    ++pos_;
    return true;
  }
  // Next() when the next item is a literal of the line in hand of up to 32 characters, closed
  // on the line and holding no doubled quote: false, and nothing read, when it is not.
  bool NextShortLiteral(Item& item);
  // The column after such a literal, which starts at `start` with `quote`, in a line of
  // `length` columns; 0 when the literal there is of another kind.
  static inline int ShortLiteralEnd(const char* line, int start, int length, char quote);
  // Next() when the next item is one of the characters ( ) = (the parentheses, which end words
  // only in the PROCEDURE DIVISION, start an item of their own everywhere): false, and nothing
  // read, when it is not.
  bool NextPunctuation(Item& item) {
    if (pos_ > scan_end_) return false;
    const char c = lines_.data()[pos_ - 1];
    if (c != '(' && c != ')' && c != '=') return false;
    OneCharacterItem(item, pos_, static_cast<ItemType>(c), c);
    ++pos_;
    return true;
  }
  // After NextWordBreak() gave kLineEnd: takes the next line, and true when that gave an item
  // (the end item, a comment's marker) as Next() would; false when the new line is in hand.
  [[gnu::always_inline]] inline bool TakeNextLine(Item& item);
  // What NextWord() cut: its length (0 for nothing) and type.
  struct CutWord {
    int length = 0;
    ItemType type = ItemType::kWord;
  };
  // Next() when the next item is a word of the line in hand of up to 32 characters that starts
  // with none of the characters that may start another item, nor with a colon: nothing read
  // (length 0) when it is not. `division` is the division the run is in. Only while an item of
  // the line in hand is due (NextWordBreak() gave kNot).
  inline CutWord NextWord(Item& item, Division division);
  // The logical line the last item came from.
  const LineReader& lines() const { return lines_; }

  // The scan's place in the line in hand as a caller holds it in registers while it cuts the
  // items of the line one after another (ItemReader::NextInRun()). Open, it stands for the
  // tokenizer's own position: only ClosePlace() writes it back, before any other step.
  struct Place {
    const char* line;     // the line's characters, column 1 first
    int pos;              // the column of the next item
    int end;              // the line's length while its items are cut, else 0
    Division division;    // the division the table of word ends is for
    const uint8_t* ends;  // that table
  };
  Place OpenPlace() const {
    return {lines_.data(), pos_, scan_end_, word_ends_division_, word_ends_};
  }
  void ClosePlace(const Place& place) { pos_ = place.pos; }

 private:
  enum class Phase { kNeedLine, kScanning, kCommentDue, kFinished };

  // Takes the next line: true when that gave an item (the end item, a comment's marker).
  [[gnu::noinline]] bool StartLine(Item& item);
  // StartLine()'s steps, inline where the line turn is made.
  [[gnu::always_inline]] inline bool BeginLine(Item& item);
  [[gnu::noinline]] void CommentItem(Item& item);
  // Cuts the item at the scan position; false when the line has ended. Scan() and ScanWord()
  // run for every item and are inlined into Next(): the calls cost as much as their bodies.
  [[gnu::always_inline]] inline bool Scan(Item& item);
  void ScanLiteral(Item& item, char quote);
  [[gnu::always_inline]] inline void ScanWord(Item& item);
  void MakeEnd(Item& item) const;
  void ChooseWordEnds(Division division);
  // The line in hand has given its last item.
  void EndLine() {
    phase_ = Phase::kNeedLine;
    scan_end_ = 0;
  }

  LineReader& lines_;
  RunState& state_;
  Phase phase_ = Phase::kNeedLine;
  int pos_ = 1;
  // The length of the line in hand while its items are cut (kScanning), else 0: the fast steps
  // test the phase and the position with the one comparison pos_ > scan_end_.
  int scan_end_ = 0;
  // The table of the characters that end words (see reader.cc) for the division
  // word_ends_division_ and the mode word_ends_real_world_: chosen again at the start of a
  // line and within it when either has changed.
  const uint8_t* word_ends_ = nullptr;
  Division word_ends_division_ = Division::kNone;
  bool word_ends_real_world_ = false;
};

// The classified item stream: structure names taken out, level numbers and data names marked in
// the DATA DIVISION, every other item classified through the keyword table.
class ItemReader {
 public:
  // `last_class` is the collector's note of the last item's class.
  ItemReader(Tokenizer& tokenizer, KeywordTable& table, RunState& state,
             const ItemClass& last_class);
  ItemReader(const ItemReader&) = delete;
  ItemReader& operator=(const ItemReader&) = delete;

  // The next item, classified.
  void Next(Item& item);
  // Classifies `item` as Next() does after reading it: a full lookup through the keyword table,
  // then ApplyFoundClass().
  void Classify(Item& item);
  // Next() by the full step alone, for every item: the general path that Next()'s fast steps
  // must agree with (the tests compare the two).
  void NextInFull(Item& item);

  // The statement handler's run loop holds the tokenizer's place in registers, as it holds the
  // collector's: OpenCursor() before its first NextInRun(), CloseCursor() after its last, and
  // no other step of the reader in between.
  using Cursor = Tokenizer::Place;
  Cursor OpenCursor() const { return tokenizer_.OpenPlace(); }
  void CloseCursor(const Cursor& cursor) { tokenizer_.ClosePlace(cursor); }
  // Next() for the run loop: a word break, a plain word, a short literal or a full stop of the
  // line in hand is cut here, inline in the loop, with no call but the lookup of a word that
  // may be a key; every other item (and the line turn) through Next(). True when the item is a
  // word break, which the loop may pass on without looking at it further.
  [[gnu::always_inline]] bool NextInRun(Cursor& cursor, Item& item) {
    switch (QuickStep(cursor, item)) {
      case Quick::kBreak:
        return true;
      case Quick::kDone:
        return false;
      case Quick::kLineEnd:
        // The tokenizer's position is still at the spaces that end the line.
        CloseCursor(cursor);
        NextLine(item);
        break;
      case Quick::kNot:
        CloseCursor(cursor);
        Next(item);
        break;
    }
    cursor = OpenCursor();
    return item.type == ItemType::kSpace;
  }

 private:
  Tokenizer& tokenizer_;
  KeywordTable& table_;
  RunState& state_;
  // What NextInRun()'s own steps did: gave a word break; gave another item; met the spaces
  // that end the line in hand and left the item as NextWordBreak() leaves it then (the line
  // turn comes next); or nothing, for an item they leave to Next().
  enum class Quick { kBreak, kDone, kLineEnd, kNot };
  [[gnu::always_inline]] inline Quick QuickStep(Cursor& cursor, Item& item);
  // Next() for every item of the line in hand but a word break.
  [[gnu::noinline]] void NextAfterBreak(Item& item);
  // Next() for an item that is no word break, word or full stop.
  [[gnu::noinline]] void NextOther(Item& item);
  // Next() when the line in hand has no more items.
  [[gnu::noinline]] void NextLine(Item& item);
  // ClassifyRead() for a word of the sentence (type kWord, no class yet, no level number or
  // data name) of up to 30 characters that MayBeKey() let pass.
  [[gnu::noinline]] void ClassifyKeyCandidate(Item& item);
  // Its steps, inline in the run loop's quick step for a word.
  [[gnu::always_inline]] inline void KeyCandidateStep(Item& item);
  // ClassifyRead() for a level number of up to 2 characters at the start of a sentence of the
  // DATA DIVISION, of type kWord.
  [[gnu::noinline]] void ClassifyLevelNumber(Item& item);
  // ClassifyRead() out of line, for a word Next() does not settle itself.
  [[gnu::noinline]] void ClassifyWord(Item& item);
  // What Next() does to an item after reading it: level numbers and data names marked in the
  // DATA DIVISION, then Classify().
  void ClassifyRead(Item& item);
  // In the DATA DIVISION: a level number, or a data name after one.
  void MarkDataWord(Item& item) const;
  // Follows EXEC ... END-EXEC in real-world mode; takes the structure class from a word inside.
  [[gnu::always_inline]] inline void NoteExecBlock(Item& item);

  const ItemClass& last_class_;
};

int Tokenizer::ShortLiteralEnd(const char* line, int start, int length, char quote) {
  // The first quote after the opening one, at most 31 columns on.
  int close = start + 1;
#if defined(__SSE2__)
  const __m128i quotes = _mm_set1_epi8(quote);
  for (;; close += 16) {
    if (close > length || close - start > 31) return 0;
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + close - 1));
    if (const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, quotes)));
        m != 0) {
      close += std::countr_zero(m);
      break;
    }
  }
#else
  while (close <= length && line[close - 1] != quote) ++close;
#endif
  // Past the line, a doubled quote or too long: the full step's.
  if (close > length || line[close] == quote || close - start + 1 > 32) return 0;
  return close + 1;
}

ItemReader::Quick ItemReader::QuickStep(Cursor& cursor, Item& item) {
  const int pos = cursor.pos;
  // Past the line's end, or no line in hand: a comment or the end comes next.
  if (pos > cursor.end) return Quick::kNot;
  const char* line = cursor.line;
  const char first = line[pos - 1];
  if (first == ' ') {
    const int next = SkipSpacesFrom(line, pos, cursor.end);
    if (next > cursor.end) {
      // Spaces that end the line give no item.
      Tokenizer::ClearAt(item, pos);
      return Quick::kLineEnd;
    }
    cursor.pos = next;
    Tokenizer::OneCharacterItem(item, pos, ItemType::kSpace, ' ');
    return Quick::kBreak;
  }
  if (reader_internal::kPlainWordStart[static_cast<unsigned char>(first)]) {
    // A word of up to 30 characters, cut as NextWord() cuts it, in the division the table of
    // word ends is for.
    const Division division = state_.sentence.division;
    if (division != cursor.division) return Quick::kNot;
    const char* text = line + pos - 1;
    const int end = reader_internal::WordEnd(line, pos + 1, cursor.ends);
    const int n = end - pos;
    if (n > 30) return Quick::kNot;
    cursor.pos = end;
    item.column = pos;
    item.level = 0;
    item.indent = 0;
    item.cls = ItemClass::kNone;
    item.text.AssignShort(text, static_cast<size_t>(n));
    item.length = n;
    // A word in area A is an area-A name, but in columns 8 to 10 of the DATA DIVISION.
    const bool area_a =
        static_cast<unsigned>(pos - 8) <= 11 - 8 && (pos != 11 || division != Division::kData);
    if (division == Division::kData) {
      // A level number at the start of a sentence (in area A too: MarkDataWord() makes it a
      // plain word), and a data name after one, as MarkDataWord() marks them; but a data name
      // that no key may be is left without class, as the lookup leaves it when it adds no
      // names.
      if (state_.sentence.word_count == 0 && n <= 2 && static_cast<unsigned>(text[0] - '0') <= 9 &&
          (n == 1 || static_cast<unsigned>(text[1] - '0') <= 9)) {
        item.type = ItemType::kWord;
        ClassifyLevelNumber(item);
        return Quick::kDone;
      }
      if (!area_a && last_class_ == ItemClass::kLevelNumber) {
        item.type = ItemType::kWord;
        if (table_.MayBeKey(text, static_cast<size_t>(n)) ||
            LookupOptions::Of(state_.options).add_names > '1') {
          ClassifyWord(item);
          return Quick::kDone;
        }
        ++state_.sentence.word_count;
        return Quick::kDone;
      }
    }
    if (area_a) {
      item.type = ItemType::kAreaAName;
      ClassifyWord(item);
      return Quick::kDone;
    }
    item.type = ItemType::kWord;
    // A word of the sentence, without class before the lookup.
    if (!table_.MayBeKey(text, static_cast<size_t>(n))) {
      // What the lookup gives it: no class, one more word.
      ++state_.sentence.word_count;
      return Quick::kDone;
    }
    KeyCandidateStep(item);
    return Quick::kDone;
  }
  if (first == '.' && line[pos] == ' ') {
    cursor.pos = pos + 1;
    Tokenizer::OneCharacterItem(item, pos, ItemType::kFullStop, '.');
    return Quick::kDone;
  }
  if (first == '"' || (first == '\'' && state_.real_world)) {
    // A short literal, cut as NextShortLiteral() cuts it. It is never a level number or a data
    // name, and a lookup that finds no key gives it no class and counts it as a word.
    const int end = Tokenizer::ShortLiteralEnd(line, pos, cursor.end, first);
    if (end == 0) return Quick::kNot;
    const char* text = line + pos - 1;
    const int n = end - pos;
    cursor.pos = end;
    item.column = pos;
    item.level = 0;
    item.indent = 0;
    item.type = ItemType::kLiteral;
    item.cls = ItemClass::kNone;
    item.text.AssignShort(text, static_cast<size_t>(n));
    item.length = n;
    if (n <= 30 && !table_.MayBeKey(text, static_cast<size_t>(n))) {
      ++state_.sentence.word_count;
      return Quick::kDone;
    }
    ClassifyRead(item);
    return Quick::kDone;
  }
  return Quick::kNot;
}

// Between EXEC and END-EXEC the words are those of another language (SQL, CICS, DL/I): a word
// there that the table holds as a structure command, as SELECT in EXEC SQL SELECT, is a plain
// word, not a structure command out of place. Real COBOL only: a structured source may not write
// such blocks.
[[gnu::always_inline]] inline void ItemReader::NoteExecBlock(Item& item) {
  if (item.cls == ItemClass::kStructure) {
    if (state_.input.in_exec_block) item.cls = ItemClass::kNone;
  } else if (item.cls == ItemClass::kVerb) {
    // The first character first: most verbs are not EXEC.
    if (!item.text.empty() && item.text[0] == 'E' && item.Is("EXEC"))
      state_.input.in_exec_block = true;
  } else if (!item.text.empty() && item.text[0] == 'E' && item.Is("END-EXEC")) {
    state_.input.in_exec_block = false;
  }
}

// What the class a lookup found does to the item: a structure word or a verb becomes a plain
// word; every item but an area-A name and a structure word counts as a word of the sentence.
inline void ApplyFoundClass(Item& item, RunState& state) {
  if (item.type == ItemType::kAreaAName) return;
  if (item.cls == ItemClass::kStructure) {
    item.type = ItemType::kWord;
    return;
  }
  ++state.sentence.word_count;
  if (item.cls == ItemClass::kVerb) item.type = ItemType::kWord;
}

void ItemReader::KeyCandidateStep(Item& item) {
  // What ClassifyRead() does for such a word, when the index keeps the answer and the entry
  // replaces no text; the general step for any other.
  const int found =
      table_.FindKeptCutWord(item.text.data(), item.text.size(), state_.sentence.division);
  if (found < 0) return ClassifyRead(item);
  if (found != 0) {
    table_.ApplyFound(found, item, state_.options);
    if (state_.real_world && item.cls != ItemClass::kNone) NoteExecBlock(item);
  }
  ApplyFoundClass(item, state_);
}

// The lookup switches of the option string in `state`.
LookupOptions LookupOptionsOf(const RunState& state);

}  // namespace kel

#endif  // KEL_TRANSLATOR_READER_H_
