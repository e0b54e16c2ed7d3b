// The one notation of items in the translator's tests, read by ScriptItems() and written by
// ItemToken(): "W:MOVE" a word, "P:NAME" an area-A name, "L:'A'" a literal, "T:" a tab item,
// "X:NAME" a marker ("X" when it has no text), "*:TEXT" a comment, "_" a word break, "." "," ";"
// "(" ")" "=" "$" the single-character items; "/c" after a token gives class c.
// Used by collector_test.cc, statements_test.cc and reader_test.cc.
#ifndef KEL_TRANSLATOR_ITEM_SCRIPT_TEST_UTIL_H_
#define KEL_TRANSLATOR_ITEM_SCRIPT_TEST_UTIL_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/field.h"
#include "translator/item.h"

namespace kel {

// An item of type letter `type` and class letter `cls`, as a token names them.
inline Item MakeItem(char type, std::string_view text = "", char cls = ' ') {
  Item item;
  item.type = static_cast<ItemType>(type);
  item.cls = static_cast<ItemClass>(cls);
  item.SetText(text);
  item.length = static_cast<int>(text.size());
  return item;
}

// The items of a script of space-separated tokens.
inline std::vector<Item> ScriptItems(std::string_view script) {
  std::vector<Item> items;
  size_t pos = 0;
  while (pos < script.size()) {
    size_t end = script.find(' ', pos);
    if (end == std::string_view::npos) end = script.size();
    std::string_view token = script.substr(pos, end - pos);
    pos = end + 1;
    if (token.empty()) continue;
    if (token == "_") {
      items.push_back(MakeItem(' ', " "));
    } else if (token.size() == 1) {
      items.push_back(MakeItem(token[0], token));
    } else {
      char cls = ' ';
      if (token.size() > 3 && token[token.size() - 2] == '/') {
        cls = token.back();
        token.remove_suffix(2);
      }
      items.push_back(MakeItem(token[0], token.substr(2), cls));
    }
  }
  return items;
}

// One item as a token of the notation (trailing spaces of the text dropped).
inline std::string ItemToken(const Item& item) {
  std::string text(TrimRight(item.text));
  switch (item.type) {
    case ItemType::kSpace:
      return "_";
    case ItemType::kMarker:
      return text.empty() ? "X" : "X:" + text;
    case ItemType::kComment:
      return "*:" + text;
    case ItemType::kWord:
    case ItemType::kAreaAName:
    case ItemType::kLiteral:
    case ItemType::kTab: {
      std::string out = std::string(1, Letter(item.type)) + ":" + text;
      if (item.cls != ItemClass::kNone) out += "/" + std::string(1, Letter(item.cls));
      return out;
    }
    default:
      return std::string(1, Letter(item.type));
  }
}

}  // namespace kel

#endif  // KEL_TRANSLATOR_ITEM_SCRIPT_TEST_UTIL_H_
