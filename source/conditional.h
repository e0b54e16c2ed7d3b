// Conditional compilation: `>>DEFINE`, and `>>IF` / `>>ELIF` / `>>ELSE` / `>>END-IF` choosing
// which lines are program text. Takes the text of each directive; tells whether the lines
// read now are compiled. Tested by conditional_test.cc.
#ifndef KEL_SOURCE_CONDITIONAL_H_
#define KEL_SOURCE_CONDITIONAL_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

class ConditionalText {
 public:
  // True while the lines read are compiled (no >>IF, or every enclosing branch is taken).
  bool active() const { return nesting_.empty() || nesting_.back().active; }
  // Takes the text of a directive after `>>`. True when it was one of the directives here
  // (while inactive, only the >>IF family counts; a >>DEFINE there is ignored).
  bool Directive(std::string_view text);
  // Defines `name` (upper case) with `value` as the source's >>DEFINE does.
  void Define(const std::string& name, const std::string& value) { values_[name] = value; }

  // >>IF nested deeper than this are taken as false, with everything inside them.
  static constexpr size_t kMaxNesting = 64;

 private:
  struct Level {
    bool active = false;  // the lines of this branch are compiled
    bool taken = false;   // a branch of this >>IF has been taken
    bool outer = false;   // the enclosing lines are compiled
  };
  bool Condition(const std::vector<std::string>& words, size_t from) const;

  std::vector<Level> nesting_;
  std::map<std::string, std::string> values_;  // defined names and their values
};

}  // namespace kel

#endif  // KEL_SOURCE_CONDITIONAL_H_
