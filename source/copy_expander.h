// The COPY expander: COPY members read in place of their COPY statements (nested, with cycle
// detection), REPLACING and REPLACE applied to the text words, COBOL words in upper case.
// Takes program lines from a stack of format readers (the main source at the bottom); hands
// program lines to the preprocessor. Tested by copy_expander_test.cc.
#ifndef KEL_SOURCE_COPY_EXPANDER_H_
#define KEL_SOURCE_COPY_EXPANDER_H_

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "source/format_reader.h"

namespace kel {

// A text word of a line: a literal, a separator ( ) : . (or `==` with `pseudo_marks`), or a
// run of other characters; separator commas and semicolons count as spaces. With the colon a
// separator, ==:TAG:== replaces the tag inside :TAG:-NAME.
struct TextWord {
  size_t start = 0;
  size_t end = 0;
  bool literal = false;
};
// The text word at or after `pos`; false when only spaces remain.
bool NextTextWord(std::string_view text, size_t pos, TextWord* word, bool pseudo_marks = false);

// Finds and opens COPY members.
class MemberLibrary {
 public:
  virtual ~MemberLibrary() = default;
  // Opens member `name` (as written; `library` empty when the COPY names none). Returns null
  // when there is no such member; else `*path` names it (the same path for the same file).
  virtual std::unique_ptr<PhysicalLines> Open(std::string_view name, std::string_view library,
                                              std::string* path) = 0;
};

// Members as files: looked for in each folder in turn, under the name as written, in upper and
// in lower case, each bare and with .cpy .CPY .cbl .CBL .cob .COB.
class FolderMemberLibrary final : public MemberLibrary {
 public:
  explicit FolderMemberLibrary(std::vector<std::string> folders) : folders_(std::move(folders)) {}
  std::unique_ptr<PhysicalLines> Open(std::string_view name, std::string_view library,
                                      std::string* path) override;

 private:
  // The names in folder `dir` ("" for the working folder), read once per library: most COPY
  // lookups try many spellings that are not there, and each miss would read the folder again.
  // Null when the folder cannot be listed.
  const std::vector<std::string>* Listing(const std::string& dir);

  std::vector<std::string> folders_;
  std::unordered_map<std::string, std::optional<std::vector<std::string>>> listings_;
};

// The folders of a ':'-separated list (COBCPY), empty parts left out.
std::vector<std::string> SplitFolderList(std::string_view list);

// What went wrong with a COPY statement. The run goes on without the member.
enum class CopyProblem : uint8_t {
  kMissing,  // no member of that name
  kCycle,    // the member is already being copied (directly or through others)
  kTooDeep,  // COPY members nested deeper than kMaxCopyDepth, or more than kMaxCopyOpens
  kUnended,  // a COPY or REPLACE statement without its full stop
};

class CopyEvents {
 public:
  virtual ~CopyEvents() = default;
  // `name` is the member as written; `line` the main source's line of the COPY statement.
  virtual void Problem(CopyProblem problem, std::string_view name, int64_t line) = 0;
};

inline constexpr int kMaxCopyDepth = 32;
// Members opened in one run at most: members that each copy others more than once would
// otherwise multiply the text without end.
inline constexpr int kMaxCopyOpens = 1000;

// One replacing operand pair: text words to find and the text put in their place.
struct Replacement {
  enum class Mode : uint8_t { kWords, kLeading, kTrailing };
  Mode mode = Mode::kWords;
  std::vector<std::string> pattern;  // the text words, COBOL words in upper case
  std::string by;                    // the replacement text, words separated by one space
};

// Applies `list` to `text` (its COBOL words already in upper case): each sequence of text words
// that a pattern matches is replaced, the earliest and then the first pair of the list first.
void ApplyReplacements(const std::vector<Replacement>& list, std::string* text);

// COBOL words of `text` in upper case; literals keep their case.
void FoldCase(std::string* text);
// The same for the `n` characters at `text`.
void FoldCase(char* text, size_t n);

// True when `text` holds COPY or REPLACE in any letter case, as part of any word: the quick look
// that lets most lines pass without the statement parser.
bool MayHoldStatementWord(std::string_view text);

class CopyExpander {
 public:
  // `main` reads the main source; members are opened through `library`, read in the format
  // of `state`; problems go to `events`. All outlive the expander.
  CopyExpander(FormatReader& main, FormatState& state, MemberLibrary& library, CopyEvents& events);
  ~CopyExpander();
  CopyExpander(const CopyExpander&) = delete;
  CopyExpander& operator=(const CopyExpander&) = delete;

  // The next program line of the expanded source; false at its end.
  bool Next(ProgramLine* line);
  // Lines of the main source read so far.
  int64_t main_line() const { return main_.line_number(); }
  const int64_t* main_line_at() const { return main_.line_number_at(); }
  // True when the next line comes straight from the main source and nothing is pending: no
  // member open, no statement being collected, no REPLACE in force, no line waiting.
  bool idle() const {
    return members_.empty() && !statement_.active && replace_.empty() && ready_.empty() && !pushed_;
  }
  // Makes `line`, a line of the main source the caller has read itself, the next one read.
  void Push(ProgramLine line) {
    pushed_line_ = std::move(line);
    pushed_ = true;
  }
  // Members open now (0 while the main source is read).
  int depth() const { return static_cast<int>(members_.size()); }

 private:
  struct Member;
  // The statement being collected: COPY or REPLACE, from its first word to its full stop.
  struct Statement {
    bool active = false;
    int origin = 0;  // the depth whose text holds it
    std::string text;
    bool pseudo_open = false;  // the text so far ends inside pseudo-text (== ... ==)
    int64_t line = 0;
  };

  bool Fetch(ProgramLine* line, int* origin);
  void Process(ProgramLine line, int origin);
  // Puts the words of a code line in upper case and applies the replacements in force.
  void Emit(ProgramLine& line, int origin);
  // Adds `text` to the statement from `from`; the position after its full stop, or npos.
  size_t Collect(std::string_view text, size_t from);
  // Carries out the collected statement; true when a member was opened.
  bool Perform();
  const std::vector<Replacement>* ReplacingAt(int origin) const;

  FormatReader& main_;
  FormatState& state_;
  MemberLibrary& library_;
  CopyEvents& events_;
  std::vector<std::unique_ptr<Member>> members_;
  std::deque<std::pair<ProgramLine, int>> ready_;
  Statement statement_;
  std::vector<Replacement> replace_;  // the REPLACE statement in force
  int opens_ = 0;                     // members opened so far
  bool pushed_ = false;
  ProgramLine pushed_line_;
  ProgramLine fetched_;
};

}  // namespace kel

#endif  // KEL_SOURCE_COPY_EXPANDER_H_
