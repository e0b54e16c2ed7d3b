// The source-format reader: one physical line of a COBOL file at a time, tabs expanded, read in
// fixed, variable or free format (directives switch it part-way, free format is recognised
// without one), into a program line: comment, code or continuation, with its program text.
// Takes physical lines; hands program lines to the COPY expander. Tested by format_reader_test.cc.
#ifndef KEL_SOURCE_FORMAT_READER_H_
#define KEL_SOURCE_FORMAT_READER_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text_file.h"
#include "source/conditional.h"
#include "source/line_scan.h"

namespace kel {

enum class SourceFormat : uint8_t {
  kAuto,      // fixed until a line shows that it cannot be fixed format, then free
  kFixed,     // sequence 1-6, indicator 7, text 8-72
  kVariable,  // as fixed, text 8-250
  kFree,      // no columns: text anywhere, `*>` comments, `>>D` debugging lines
};

// "fixed", "free", "variable" or "auto" in any letter case; false for anything else.
bool ParseSourceFormat(std::string_view text, SourceFormat* format);
std::string_view SourceFormatName(SourceFormat format);

// Where the physical lines come from: a file, or a text in memory (tests, fuzzing).
class PhysicalLines {
 public:
  virtual ~PhysicalLines() = default;
  // The next line without its line end, valid until the next Read and followed by kLineSlack
  // readable bytes; false at the end.
  virtual bool Read(std::string_view* line) = 0;
  // The file reader behind Read() when it gives the reader's lines as they are (cut to
  // kPhysicalLineLimit), or nullptr: a caller may then take the lines from it directly.
  virtual TextReader* file() { return nullptr; }
  // True when a read failed for a reason other than the end.
  virtual bool failed() const { return false; }
};

// Lines longer than this are cut: no format gives meaning to what stands further right.
inline constexpr size_t kPhysicalLineLimit = 4096;

class FilePhysicalLines final : public PhysicalLines {
 public:
  // The open status ("00", "35", "37", "30").
  OpenStatus Open(const std::string& name) { return file_.Open(name); }
  bool Read(std::string_view* line) override { return file_.NextLine(kPhysicalLineLimit, line); }
  TextReader* file() override { return &file_; }
  bool failed() const override { return file_.failed(); }
  const std::string& path() const { return file_.path(); }

 private:
  TextReader file_;
};

class TextPhysicalLines final : public PhysicalLines {
 public:
  explicit TextPhysicalLines(std::string text);
  bool Read(std::string_view* line) override;

 private:
  std::string text_;  // the text and kLineSlack bytes after it
  size_t size_;       // of the text
  size_t pos_ = 0;
};

// Replaces each tab by the spaces up to the next tab stop (columns 9, 17, 25 ...), as compilers
// count columns.
void ExpandTabs(std::string* line);

// One line of the program as the format gives it.
struct ProgramLine {
  enum class Kind : uint8_t {
    kComment,       // a comment, a directive or a blank line: no program text
    kCode,          // program text
    kContinuation,  // fixed or variable format: `-` in column 7
  };
  Kind kind = Kind::kComment;
  // Fixed and variable format: the text from column 8 on (area A is its first four characters).
  // Free format: the whole line. A `*>` comment is cut off. For a comment, the comment text.
  std::string text;
  // True in fixed and variable format, where the text starts at column 8 and area A means
  // something; false in free format.
  bool columns = true;
  // ScanLine() of the text, kept up to date by every stage that changes the text; `lower`
  // stays true only until the words are put in upper case.
  LineTraits traits;
};

// What the format state is shared by: the main source and its COPY members read in one format.
struct FormatState {
  SourceFormat format = SourceFormat::kAuto;
  bool debugging = false;       // WITH DEBUGGING MODE was seen: debugging lines are code
  bool seek_debugging = true;   // lines are searched for it (until the PROCEDURE DIVISION)
  ConditionalText conditional;  // >>DEFINE and >>IF: whether the lines read are compiled
};

// Reads the lines of one file (the main source or a member) in the format of `state`.
class FormatReader {
 public:
  FormatReader(PhysicalLines& lines, FormatState& state)
      : lines_(lines), file_(lines.file()), state_(state) {}
  FormatReader(const FormatReader&) = delete;
  FormatReader& operator=(const FormatReader&) = delete;

  // The next program line; false at the end of the file.
  bool Next(ProgramLine* line) {
    if (!ReadPhysical()) return false;
    Interpret(line);
    return true;
  }
  // The two halves of Next(): the next physical line into physical() (false at the end), and
  // its reading as a program line.
  bool ReadPhysical() {
    // Every line of the main source passes here: from a file, without the call through lines_.
    if (file_ != nullptr ? !file_->NextLine(kPhysicalLineLimit, &physical_)
                         : !lines_.Read(&physical_)) {
      return false;
    }
    ++line_number_;
    return true;
  }
  // The file reader the lines come from, for a caller that finds a line in its buffer itself
  // (see TextReader::Unread()), or nullptr.
  TextReader* file() const { return file_; }
  // Takes `line`, which starts the file reader's unread bytes and is followed by a line end
  // (`skip` bytes with it, CR LF when `crlf`), as the physical line read next.
  void TakePhysical(std::string_view line, size_t skip, bool crlf) {
    file_->Skip(skip, crlf);
    physical_ = line;
    ++line_number_;
  }
  void Interpret(ProgramLine* line);
  // The physical line read last, as the lines gave it (valid until the next read).
  std::string_view physical() const { return physical_; }
  // Physical lines read so far.
  int64_t line_number() const { return line_number_; }
  // Where line_number() is kept: a reader of the records may follow it without a call.
  const int64_t* line_number_at() const { return &line_number_; }
  bool failed() const { return lines_.failed(); }

 private:
  void Fixed(ProgramLine* line, size_t text_end);
  void Free(ProgramLine* line);
  // A `>>` or `$SET` directive in `text`: a source-format switch is taken; true for any directive.
  bool Directive(std::string_view text);

  PhysicalLines& lines_;
  TextReader* file_;  // lines_.file()
  FormatState& state_;
  std::string_view physical_;
  std::string raw_;  // the physical line as Interpret() works on it, tabs expanded
  int64_t line_number_ = 0;
};

// True when columns 1-6 of `line` hold only digits and spaces and column 7 a space, `*`, `/`
// or `-` (or the line ends before it): no rule of free-format recognition can take such a line.
inline bool PlainSequenceArea(std::string_view line) {
  if (line.size() >= 7) {
    // Columns 1-6 at once, each byte a digit or a space (the two bytes above them set to '0').
    uint64_t v = 0x3030ull << 48;
    std::memcpy(&v, line.data(), 6);
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    const uint64_t x = v ^ 0x3030303030303030ull;  // a digit becomes 0-9
    const uint64_t not_digit = (((x & ~kHigh) + 0x7676767676767676ull) | x) & kHigh;
    const uint64_t y = v ^ 0x2020202020202020ull;  // a space becomes 0
    // Exact for each byte (no borrow from one byte into the next, which took a '!' after a
    // space for one).
    const uint64_t space = ~(((y & ~kHigh) + 0x7F7F7F7F7F7F7F7Full) | y) & kHigh;
    if ((not_digit & ~space) != 0) return false;
  } else {
    for (char c : line.substr(0, 6)) {
      if (c != ' ' && (c < '0' || c > '9')) return false;
    }
  }
  // (A debugging line in column 7 could be `DATA DIVISION` starting there.)
  return line.size() < 7 || line[6] == ' ' || line[6] == '*' || line[6] == '-' || line[6] == '/';
}

// Notes WITH DEBUGGING MODE in `text` (the words DEBUGGING MODE in any letter case; in upper
// case only when the text holds no small letter, as `may_hold_small` false says).
void NoteDebuggingMode(std::string_view text, FormatState& state, bool may_hold_small = true);

// True when the characters of `text` from `from` hold `*>` outside a literal: the position of
// the `*`, else npos.
size_t FindInlineComment(std::string_view text, size_t from = 0);

}  // namespace kel

#endif  // KEL_SOURCE_FORMAT_READER_H_
