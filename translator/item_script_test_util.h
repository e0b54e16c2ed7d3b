// Test items from a script: "W:MOVE" word, "P:NAME" area-A name, "L:'A'" literal, "_" word
// break, "." "," "$" single characters, "X:NAME" marker, "*:TEXT" comment; "/c" gives class c.
// Used by collector_test.cc and statements_test.cc.
#ifndef KEL_TRANSLATOR_ITEM_SCRIPT_TEST_UTIL_H_
#define KEL_TRANSLATOR_ITEM_SCRIPT_TEST_UTIL_H_

#include <string_view>
#include <vector>

#include "translator/item.h"

namespace kel {

inline Item MakeItem(char type, std::string_view text = "", char cls = ' ') {
  Item item;
  item.type = type;
  item.cls = cls;
  item.SetText(text);
  item.length = static_cast<int>(text.size());
  return item;
}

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

}  // namespace kel

#endif  // KEL_TRANSLATOR_ITEM_SCRIPT_TEST_UTIL_H_
