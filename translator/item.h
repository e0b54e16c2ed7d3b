// The item record: the one current item shared by the reader, the structure translation, the
// statement handler and the sentence collector. Tested through reader_test.cc and the others.
#ifndef KEL_TRANSLATOR_ITEM_H_
#define KEL_TRANSLATOR_ITEM_H_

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

struct Item {
  int length = 0;  // significant characters of the text, 0 to 1000
  int column = 0;  // column of the logical line where the item starts
  int indent = 0;  // layout column
  int level = 0;   // nesting indentation
  char mark = ' ';
  ItemType type = ItemType::kSpace;
  ItemClass cls = ItemClass::kNone;
  // The text as a space-filled field of 1000 characters: characters past text.size() are
  // spaces. Never longer than 1000.
  std::string text;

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
