/*
 * Works through conditional-compilation directives, keeping a table of defined names and a stack
 * of open IF levels. Directive() splits the text into words, acts on the first one and returns
 * false when it is not a directive known here. IF and ELIF put their question to Condition(),
 * which reads values_ without changing it; DEFINE changes it. Directives must therefore arrive in
 * source order, those inside inactive branches too: a condition sees the definitions made before
 * it, and an IF or END-IF left out would shift the levels of nesting_.
 */
#include "source/conditional.h"

#include <cstdlib>

namespace kel {
namespace {

// The words of a directive: names and numbers in upper case, literals with their quotes cut
// (marked by a leading quote), and the comparison signs.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ' || c == ',' || c == ';' || c == '.') {
      ++i;
    } else if (c == '*' && i + 1 < text.size() && text[i + 1] == '>') {
      break;
    } else if (c == '"' || c == '\'') {
      size_t end = text.find(c, i + 1);
      // A literal with no closing quote runs to the end of the text; i then lands one past the
      // size, which ends the loop.
      if (end == std::string_view::npos) end = text.size();
      words.push_back("\"" + std::string(text.substr(i + 1, end - i - 1)));
      i = end + 1;
    } else if (c == '=' || c == '<' || c == '>') {
      std::string op(1, c);
      if (i + 1 < text.size() && (text[i + 1] == '=' || (c == '<' && text[i + 1] == '>'))) {
        op.push_back(text[++i]);
      }
      words.push_back(op);
      ++i;
    } else {
      std::string word;
      // A period ends a word only before a space or at the end of the text: 1.5 stays one word,
      // while "X." gives X.
      while (i < text.size() && text[i] != ' ' && text[i] != '"' && text[i] != '\'' &&
             text[i] != '=' && text[i] != '<' && text[i] != '>' && text[i] != ',' &&
             text[i] != ';' && !(text[i] == '.' && (i + 1 == text.size() || text[i + 1] == ' '))) {
        char ch = text[i++];
        word.push_back(ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch);
      }
      words.push_back(word);
    }
  }
  return words;
}

}  // namespace

bool ConditionalText::Condition(const std::vector<std::string>& w, size_t i) const {
  auto at = [&](size_t k) -> std::string_view {
    if (k < w.size()) return w[k];
    return {};
  };
  if (at(i).empty()) return false;
  const std::string& name = w[i];
  size_t k = i + 1;
  if (at(k) == "IS") ++k;
  bool negate = false;
  if (at(k) == "NOT") {
    negate = true;
    ++k;
  }
  if (at(k) == "DEFINED") return (values_.count(name) != 0) != negate;
  // A comparison: name op value, where name must be defined.
  std::string op(at(k));
  if (op == "EQUAL") {
    op = "=";
    // k stays on the last word of the operator, so the one step below reaches the value: in IF X
    // EQUAL TO 5 it goes from 2 to 3 here, then to 4.
    if (at(k + 1) == "TO") ++k;
  } else if (op == "GREATER" || op == "LESS") {
    op = op == "GREATER" ? ">" : "<";
    if (at(k + 1) == "THAN") ++k;
  }
  ++k;
  auto found = values_.find(name);
  // This comes before the negation, so an undefined name or a missing value gives false with NOT
  // as well.
  if (found == values_.end() || at(k).empty()) return false;
  std::string left = found->second;
  std::string right(at(k));
  // An unquoted word that is not a defined name stands for itself, as 5 does.
  if (!right.empty() && right[0] != '"') {
    auto named = values_.find(right);
    if (named != values_.end()) right = named->second;
  }
  auto number = [](const std::string& s, long long* n) {
    if (s.empty() || s[0] == '"') return false;
    char* end = nullptr;
    *n = std::strtoll(s.c_str(), &end, 10);
    return end != nullptr && *end == '\0';
  };
  int cmp = 0;
  long long a = 0, b = 0;
  // Numbers are compared by value only when both sides are unquoted and numeric throughout: 10 is
  // above 9, but "10" in quotes sorts below 9 as text.
  if (number(left, &a) && number(right, &b)) {
    cmp = a < b ? -1 : a > b ? 1 : 0;
  } else {
    std::string l = left[0] == '"' ? left.substr(1) : left;
    std::string r = right[0] == '"' ? right.substr(1) : right;
    cmp = l.compare(r) < 0 ? -1 : l.compare(r) > 0 ? 1 : 0;
  }
  bool result = op == "="    ? cmp == 0
                : op == "<>" ? cmp != 0
                : op == ">"  ? cmp > 0
                : op == "<"  ? cmp < 0
                : op == ">=" ? cmp >= 0
                : op == "<=" ? cmp <= 0
                             : false;
  return result != negate;
}

bool ConditionalText::Directive(std::string_view text) {
  std::vector<std::string> w = Words(text);
  if (w.empty()) return false;
  const std::string& verb = w[0];
  if (verb == "IF") {
    Level level;
    level.outer = active();
    // An IF nested too deep is inactive but still pushed, so that its END-IF removes its own level
    // and not an outer one.
    level.active = level.outer && nesting_.size() < kMaxNesting && Condition(w, 1);
    level.taken = level.active;
    nesting_.push_back(level);
    return true;
  }
  if (verb == "ELIF" || verb == "ELSE-IF") {
    if (nesting_.empty()) return true;
    Level& level = nesting_.back();
    level.active = level.outer && !level.taken && Condition(w, 1);
    level.taken = level.taken || level.active;
    return true;
  }
  if (verb == "ELSE") {
    if (nesting_.empty()) return true;
    Level& level = nesting_.back();
    // The IF is already on the stack here, hence <= where the IF itself tested < before its push.
    level.active = level.outer && !level.taken && nesting_.size() <= kMaxNesting;
    level.taken = true;
    return true;
  }
  if (verb == "END-IF") {
    if (!nesting_.empty()) nesting_.pop_back();
    return true;
  }
  if (verb == "DEFINE") {
    if (!active()) return true;
    size_t k = 1;
    if (k < w.size() && w[k] == "CONSTANT") ++k;
    if (k >= w.size()) return true;
    std::string name = w[k++];
    if (k < w.size() && w[k] == "AS") ++k;
    if (k < w.size() && w[k] == "OFF") {
      values_.erase(name);
    } else if (k < w.size() && w[k] != "PARAMETER") {
      // The word is stored as written, not looked up: after DEFINE B AS A, B holds the text A even
      // if A is 5.
      values_[name] = w[k];
    } else {
      // The name counts as defined, with an empty value that compares as text.
      values_[name] = "";
    }
    return true;
  }
  return false;
}

}  // namespace kel
