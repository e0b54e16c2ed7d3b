// A scripted pipeline for the structure translation tests: it feeds items cut from a source-like
// text (classes as the keyword table gives them), records every item given to the statement
// handler, every message and every label role, and dumps them compactly.
// Used by procedures_test.cc, structures_test.cc, backtracking_test.cc and the others.
#ifndef KEL_TRANSLATOR_FAKE_PIPELINE_TEST_UTIL_H_
#define KEL_TRANSLATOR_FAKE_PIPELINE_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/field.h"
#include "translator/keywords.h"
#include "translator/messages.h"
#include "translator/pipeline.h"
#include "translator/procedures.h"
#include "translator/reader.h"

namespace kel {

// Script syntax: items are cut as the tokenizer cuts a procedure-division line, with a space
// item for every run of spaces between two items. "^NAME" is a word in area A (type "P"),
// "*TEXT" a comment line (an "X" marker, then the "*" item), "\"...\"" a literal, and a word
// may end in "@c" to give it class c ("@_" for a blank class) in place of the table's.
class FakePipeline : public Pipeline {
 public:
  explicit FakePipeline(std::string_view script) : Pipeline(item_, state_) { Cut(script); }

  void NextItem() override {
    for (;;) {
      Raw();
      if (item_.type != ItemType::kMarker && item_.type != ItemType::kEnd && !item_.text.empty() &&
          item_.text[0] == ':') {
        state_.input.pending_name.Assign(std::string_view(item_.text).substr(0, 20));
        continue;
      }
      Classify();
      return;
    }
  }
  void TokenizerItem() override {
    item_.Clear();
    Raw();
  }
  // The reader's classification, with the script's class in place of the table's lookup.
  void Classify() override {
    if (IsNeverClassified(item_.type)) return;
    item_.cls = static_cast<ItemClass>(raw_class_);
    ApplyFoundClass(item_, state_);
  }
  void ClassifyOnly() override {
    auto found = keywords_.find(std::string(item_.Text30()));
    item_.cls = found == keywords_.end() ? ItemClass::kNone : static_cast<ItemClass>(found->second);
    if (found == keywords_.end()) item_.indent = 0;
  }
  void Handle() override {
    if (item_.type == ItemType::kWord) state_.sentence.handler_word_count += 1;
    if (item_.type == ItemType::kFullStop)
      state_.sentence.handler_word_count = state_.sentence.word_count = 0;
    events_.push_back({false, item_});
  }
  void Message(MessageCode code) override {
    Item m;
    m.SetText(CodeText(code));
    events_.push_back({true, m});
  }
  void InvalidItem() override {
    CommentLine("******  INVALID ITEM " + std::string(item_.Text30()) + " IGNORED");
  }
  void NotRecognised(std::string_view text, std::string_view keyword) override {
    std::string t(TrimRight(text.substr(0, 30)));
    CommentLine("***");
    CommentLine("***** " + Pad(t, 30) + " NOT RECOGNISED");
    CommentLine("*****   IN THE CURRENT CONTEXT: " + Pad(keyword, 20));
    CommentLine("***");
  }
  void EndOfFileReport() override {
    CommentLine("*");
    CommentLine("*     ERROR   UNEXPECTED END OF FILE");
    CommentLine("*");
  }
  void CommentLine(std::string_view prepared) override {
    item_.Clear();
    item_.type = ItemType::kComment;
    item_.column = 7;
    item_.indent = 7;
    item_.length = 66;
    item_.SetText("*" + std::string(prepared.substr(0, 65)));
    Handle();
    item_.SetText("*");
  }
  void LabelRole(std::string_view label, std::string_view role, bool is_name) override {
    roles_.push_back(std::string(label) + (is_name ? ":" : ">") + std::string(role));
  }

  // Gives a word its class for the lookups (class ' ' removes it from the table).
  void SetClass(const std::string& word, char cls) { keywords_[word] = cls; }

  // The handled items as they read: words, names and literals, with full stops and commas
  // attached, comment lines as their text, "$" for the end item; separators, markers and tab
  // items left out.
  std::string Dump() const {
    std::string out;
    for (const Event& e : events_) {
      if (e.message) continue;
      const Item& it = e.item;
      switch (it.type) {
        case ItemType::kSpace:
        case ItemType::kMarker:
        case ItemType::kTab:
          continue;
        case ItemType::kFullStop:
        case ItemType::kComma:
          out += Letter(it.type);
          continue;
        case ItemType::kEnd:
          Append(&out, "$");
          continue;
        default:
          Append(&out, TrimRight(it.text));
      }
    }
    return out;
  }
  // The types of the handled items, a separator shown as "_".
  std::string Types() const {
    std::string out;
    for (const Event& e : events_) {
      if (!e.message) out += e.item.type == ItemType::kSpace ? '_' : Letter(e.item.type);
    }
    return out;
  }
  std::string Messages() const {
    std::string out;
    for (const Event& e : events_) {
      if (e.message) Append(&out, e.item.text);
    }
    return out;
  }
  // Items and messages in order: messages as "!code", items as in Dump().
  std::string Events() const {
    std::string out;
    for (const Event& e : events_) {
      if (e.message) {
        Append(&out, "!" + e.item.text);
      } else if (e.item.type == ItemType::kFullStop || e.item.type == ItemType::kComma) {
        out += Letter(e.item.type);
      } else if (e.item.type == ItemType::kEnd) {
        Append(&out, "$");
      } else if (e.item.type != ItemType::kSpace && e.item.type != ItemType::kMarker &&
                 e.item.type != ItemType::kTab) {
        Append(&out, TrimRight(e.item.text));
      }
    }
    return out;
  }
  std::string Roles() const {
    std::string out;
    for (const std::string& r : roles_) Append(&out, r);
    return out;
  }
  // Every item given to the statement handler, in order.
  std::vector<Item> Handled() const {
    std::vector<Item> out;
    for (const Event& e : events_) {
      if (!e.message) out.push_back(e.item);
    }
    return out;
  }

 private:
  struct Token {
    char type;
    std::string text;
    char cls;  // the class given by "@c", or 0 for the table's
  };
  struct Event {
    bool message;
    Item item;
  };

  static void Append(std::string* out, std::string_view s) {
    if (!out->empty()) *out += ' ';
    *out += s;
  }

  void Cut(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
      if (s[i] == ' ' || s[i] == '\n') {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n')) ++i;
        if (!tokens_.empty() && i < s.size()) tokens_.push_back({' ', " ", 0});
        continue;
      }
      auto ends_word = [&](size_t j) {
        if (s[j] == ' ' || s[j] == '\n' || s[j] == '(' || s[j] == ')' || s[j] == '"') return true;
        bool sep = s[j] == '.' || s[j] == ',' || s[j] == ';';
        return sep && (j + 1 == s.size() || s[j + 1] == ' ' || s[j + 1] == '\n');
      };
      char c = s[i];
      if (ends_word(i) && c != '"') {
        tokens_.push_back({c, std::string(1, c), 0});
        ++i;
        continue;
      }
      if (c == '=') {
        tokens_.push_back({'=', "=", 0});
        ++i;
        continue;
      }
      if (c == '"') {
        size_t j = s.find('"', i + 1);
        j = j == std::string_view::npos ? s.size() : j + 1;
        tokens_.push_back({'L', std::string(s.substr(i, j - i)), 0});
        i = j;
        continue;
      }
      size_t j = i;
      while (j < s.size() && !(j > i && ends_word(j))) ++j;
      std::string word(s.substr(i, j - i));
      i = j;
      if (word[0] == '*') {
        tokens_.push_back({'X', "", 0});
        tokens_.push_back({'*', word, 0});
        continue;
      }
      char type = 'W';
      if (word[0] == '^') {
        type = 'P';
        word.erase(0, 1);
      }
      char cls = 0;
      size_t at = word.rfind('@');
      if (at != std::string::npos && at + 2 == word.size() && at > 0) {
        cls = word[at + 1] == '_' ? ' ' : word[at + 1];
        word.erase(at);
      }
      tokens_.push_back({type, word, cls});
    }
  }

  // The next raw item; after the script, "$" once with the end flag down, then raised.
  void Raw() {
    item_.cls = ItemClass::kNone;
    item_.indent = item_.level = 0;
    if (next_ >= tokens_.size()) {
      if (end_items_++ > 0) state_.input.end_of_input = true;
      item_.type = ItemType::kEnd;
      raw_class_ = ' ';
      return;
    }
    const Token& t = tokens_[next_++];
    item_.type = static_cast<ItemType>(t.type);
    item_.SetText(t.text);
    item_.length = static_cast<int>(t.text.size());
    if (t.type == '*') {
      item_.indent = 7;
      item_.length = 66;
    }
    if (t.cls != 0) {
      raw_class_ = t.cls;
    } else {
      auto found = keywords_.find(t.text);
      raw_class_ = found == keywords_.end() ? ' ' : found->second;
    }
  }

  std::map<std::string, char> keywords_ = {
      {"PROC", 'J'},       {"IPROC", 'J'},     {"RPROC", 'J'},     {"EPROC", 'J'},
      {"RESET", 'J'},      {"PSVNAME", 'J'},   {"PSVTHREAD", 'J'}, {"PROCBEGIN", 'J'},
      {"WHILE", 'J'},      {"UNTIL", 'J'},     {"SEQUENCE", 'J'},  {"SELECT", 'J'},
      {"SELECTCASE", 'J'}, {"POSIT", 'J'},     {"BEGIN", 'J'},     {"CASE", 'J'},
      {"UNLESS", 'J'},     {"OTHERWISE", 'J'}, {"ENDITER", 'J'},   {"ENDSEQ", 'J'},
      {"ENDSELECT", 'J'},  {"ENDPOSIT", 'J'},  {"FI", 'J'},        {"QUIT", 'J'},
      {"ADMIT", 'J'},      {"SREAD", 'J'},     {"SWRITE", 'J'},    {"RCALL", 'J'},
      {"RETURN", 'J'},     {"MOVE", 'V'},      {"IF", 'V'},        {"GO", 'V'},
      {"PERFORM", 'V'},    {"ADD", 'V'},       {"SUBTRACT", 'V'},  {"EXIT", 'V'},
      {"DISPLAY", 'V'},    {"READ", 'V'},      {"WRITE", 'V'},     {"STOP", 'V'},
  };
  std::vector<Token> tokens_;
  size_t next_ = 0;
  int end_items_ = 0;
  char raw_class_ = ' ';
  Item item_;
  RunState state_;
  std::vector<Event> events_;
  std::vector<std::string> roles_;
};

// The driver's main loop, cut down: items pass through to the handler; a header word hands over
// to the procedure translator, and the comment item it returns with is passed on once more.
inline void RunDriver(FakePipeline& p) {
  p.NextItem();
  while (!p.state().input.end_of_input) {
    if (IsProcedureHeader(p.item())) {
      TranslateProcedure(p);
      if (p.state().input.end_of_input) break;
    }
    p.Handle();
    p.NextItem();
  }
}

// A translation case: a script, what its translation reads and the messages of the run.
struct TranslationCase {
  std::string script;
  std::string dump;
  std::string messages;  // every message of the run
};

// The items between the start and exit paragraphs of the first procedure (AAA-START. and
// AAA-EPROC.), or the whole dump when either is missing.
inline std::string FirstProcedureBody(const std::string& dump) {
  const std::string start = "AAA-START. ";
  size_t from = dump.find(start);
  size_t to = dump.rfind(" AAA-EPROC.");
  if (from == std::string::npos || to == std::string::npos || to < from) return dump;
  from += start.size();
  return dump.substr(from, to - from);
}

// Runs the script as the whole source: the whole dump and the messages must match.
inline void CheckScript(const TranslationCase& c) {
  FakePipeline p(c.script);
  RunDriver(p);
  EXPECT_EQ(p.Dump(), c.dump) << "script: " << c.script;
  EXPECT_EQ(p.Messages(), c.messages) << "script: " << c.script;
}

// Runs the script as the body of PROC A: the body's items and the messages must match, and the
// nesting must be back at the procedure body.
inline void CheckBody(const TranslationCase& c) {
  FakePipeline p("PROC A. " + c.script + " EPROC");
  RunDriver(p);
  EXPECT_EQ(FirstProcedureBody(p.Dump()), c.dump) << "body: " << c.script;
  EXPECT_EQ(p.Messages(), c.messages) << "body: " << c.script;
  EXPECT_EQ(p.state().structure.nesting_level, 1) << "body: " << c.script;
}

}  // namespace kel

#endif  // KEL_TRANSLATOR_FAKE_PIPELINE_TEST_UTIL_H_
