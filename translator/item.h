// The item record: the one current item shared by the reader, the structure translation, the
// statement handler and the sentence collector. Tested through reader_test.cc and the others.
#ifndef KEL_TRANSLATOR_ITEM_H_
#define KEL_TRANSLATOR_ITEM_H_

#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/field.h"

namespace kel {

inline constexpr size_t kItemTextWidth = 1000;

// What the tokenizer found. The values are the letters the sentence block carries to the flow
// analyser.
enum class ItemType : char {
  kWord = 'W',
  kAreaAName = 'P',  // a word that starts in area A: a paragraph, section or division name
  kLiteral = 'L',
  kFullStop = '.',
  kComma = ',',
  kSemicolon = ';',
  kOpenParen = '(',
  kCloseParen = ')',
  kEquals = '=',
  kSpace = ' ',  // a word break
  kMarker = 'X',
  kComment = '*',
  kEnd = '$',  // the end of the source
  kTab = 'T',
  kZ = 'Z',  // passed over like a marker; nothing here makes one
};

// The class the keyword table gives a word. A table may hold any other letter: it is carried
// unchanged to the flow analyser.
enum class ItemClass : char {
  kNone = ' ',
  kStructure = 'J',    // a structure command word
  kVerb = 'V',         // a COBOL verb
  kLevelNumber = 'L',  // a level number
  kDataName = 'D',
  kProcedureName = 'P',
  kFlowWord = 'R',  // a further class the flow analyser tests
  kInserted = 'I',  // a full stop the handler puts before a name
};

// The division the reader is in.
enum class Division : char {
  kNone = ' ',
  kIdentification = 'I',
  kEnvironment = 'E',
  kData = 'D',
  kProcedure = 'P',
};

// The letter of a type, class or division, as files, blocks and dumps hold it.
constexpr char Letter(ItemType t) { return static_cast<char>(t); }
constexpr char Letter(ItemClass c) { return static_cast<char>(c); }
constexpr char Letter(Division d) { return static_cast<char>(d); }

// The text of an item, held in place: no allocation and no call to copy a word in. Behaves as
// the standard string for what the stages do with it. Past the
// characters held there is room for 32 more, so that the tokenizer may copy a short word with
// two wide moves that write beyond its end.
class ItemText {
 public:
  static constexpr size_t kCapacity = kItemTextWidth + 24;  // replacements and literals fit
  static constexpr size_t npos = std::string_view::npos;

  ItemText() = default;
  ItemText(const ItemText& other) { assign(other.data(), other.size()); }
  ItemText& operator=(const ItemText& other) {
    assign(other.data(), other.size());
    return *this;
  }
  ItemText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }

  size_t size() const { return size_; }
  size_t length() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* data() const { return chars_; }
  char* data() { return chars_; }
  const char* begin() const { return chars_; }
  const char* end() const { return chars_ + size_; }
  char* begin() { return chars_; }
  char* end() { return chars_ + size_; }
  char operator[](size_t i) const { return chars_[i]; }
  char& operator[](size_t i) { return chars_[i]; }
  char front() const { return chars_[0]; }
  char back() const { return chars_[size_ - 1]; }
  operator std::string_view() const { return std::string_view(chars_, size_); }
  std::string substr(size_t from, size_t n = npos) const {
    return std::string(std::string_view(*this).substr(from, n));
  }
  std::string str() const { return std::string(chars_, size_); }

  void clear() { size_ = 0; }
  void reserve(size_t /*n*/) {}  // the room is always there
  // Writers past kCapacity characters are cut there.
  void push_back(char c) {
    if (size_ < kCapacity) chars_[size_++] = c;
  }
  void assign(const char* text, size_t n) {
    size_ = n < kCapacity ? n : kCapacity;
    std::memmove(chars_, text, size_);
  }
  void assign(std::string_view text) { assign(text.data(), text.size()); }
  void assign(size_t n, char c) {
    size_ = n < kCapacity ? n : kCapacity;
    std::memset(chars_, c, size_);
  }
  void append(std::string_view text) {
    size_t n = text.size() < kCapacity - size_ ? text.size() : kCapacity - size_;
    std::memmove(chars_ + size_, text.data(), n);
    size_ += n;
  }
  void resize(size_t n, char c = '\0') {
    n = n < kCapacity ? n : kCapacity;
    if (n > size_) std::memset(chars_ + size_, c, n - size_);
    size_ = n;
  }
  // The first `n` characters (at most 32) from `text`, which must have 32 characters readable
  // from its start (what stands past the n-th does not count): two wide moves.
  void AssignShort(const char* text, size_t n) {
    std::memcpy(chars_, text, 32);
    size_ = n;
  }
  // The one character `c`.
  void AssignChar(char c) {
    chars_[0] = c;
    size_ = 1;
  }

  friend bool operator==(const ItemText& a, std::string_view b) { return std::string_view(a) == b; }
  friend std::string operator+(std::string_view a, const ItemText& b) {
    std::string joined(a);
    joined.append(b.data(), b.size());
    return joined;
  }
  friend std::ostream& operator<<(std::ostream& out, const ItemText& text) {
    return out << std::string_view(text);
  }

 private:
  size_t size_ = 0;
  char chars_[kCapacity + 32];
};

struct Item {
  int length = 0;  // significant characters of the text, 0 to 1000
  int column = 0;  // column of the logical line where the item starts
  int indent = 0;  // layout column
  int level = 0;   // nesting indentation
  char mark = ' ';
  ItemType type = ItemType::kSpace;
  ItemClass cls = ItemClass::kNone;
  // The text as a space-filled field of 1000 characters: characters past text.size() are
  // spaces. Never longer than 1000 when it comes from the source.
  ItemText text;

  // The first 30 characters of the text, as a space-filled field would hold them, without
  // trailing spaces.
  std::string_view Text30() const { return TrimRight(std::string_view(text).substr(0, 30)); }
  // True when the first 30 characters of the text equal `word` followed by spaces.
  bool Is(std::string_view word) const { return Text30() == word; }
  void SetText(std::string_view t) {
    size_t n = t.size() < kItemTextWidth ? t.size() : kItemTextWidth;
    text.resize(n);
    if (n > 0) t.copy(text.data(), n);
  }
  // Clears the record to spaces and zeros.
  void Clear() {
    length = column = indent = level = 0;
    mark = ' ';
    type = ItemType::kSpace;
    cls = ItemClass::kNone;
    text.clear();
  }
};

}  // namespace kel

#endif  // KEL_TRANSLATOR_ITEM_H_
