// The calls record: one 131-column line of the calls file (section, paragraph, flag, kind,
// target, thru), the only place its columns, kinds and flags are defined. The flow analyser
// builds records and formats them; the chart and box programs read lines through CallsLine.
// Tested by calls_record_test.cc.
#ifndef KEL_CALLS_CALLS_RECORD_H_
#define KEL_CALLS_CALLS_RECORD_H_

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/field.h"

namespace kel {

// A field of the record: 0-based first column and width.
struct CallsColumn {
  size_t start;
  size_t width;
};

inline constexpr size_t kCallsRecordWidth = 131;
inline constexpr size_t kCallsNameWidth = 30;  // section, paragraph, target and thru
inline constexpr size_t kCallsKindWidth = 10;

inline constexpr CallsColumn kCallsSectionColumn{0, kCallsNameWidth};
inline constexpr CallsColumn kCallsParagraphColumn{30, kCallsNameWidth};
inline constexpr CallsColumn kCallsFlagColumn{60, 1};
inline constexpr CallsColumn kCallsKindColumn{61, kCallsKindWidth};
inline constexpr CallsColumn kCallsTargetColumn{71, kCallsNameWidth};
inline constexpr CallsColumn kCallsThruColumn{101, kCallsNameWidth};

// What a record stands for (column 62-71 holds its text, see CallsKindText).
enum class CallsKind : uint8_t {
  kMarker,    // blank: after a sentence whose end cannot be reached (no fall-through)
  kEntry,     // "ENTRY": a paragraph header
  kPerform,   // "PERFORM": an out-of-line PERFORM of the target (THRU the thru name)
  kGoto,      // "GOTO": a GO TO the target
  kStop,      // "STOP": STOP RUN, EXIT PROGRAM or GOBACK, named by the target
  kDeadCode,  // "DEAD CODE": a sentence whose start cannot be reached
  kOther,     // any other text: read from a file no program of ours wrote; readers skip it
};

// The kind's text without its trailing spaces; kOther has none and is written blank (only a
// reader ever holds one).
std::string_view CallsKindText(CallsKind kind);
// The kind of a kind text (read as if padded to 10 characters, or cut to them).
CallsKind CallsKindOf(std::string_view text);

// The flow flag of column 61. Any other character read from a file is kept as it is.
enum class CallsFlag : char {
  kBlank = ' ',          // the record before was an unconditional GOTO or STOP
  kUnconditional = 'U',  // the transfer runs whenever its sentence does
  kConditional = 'C',    // within a conditional statement, or a name of GO TO ... DEPENDING ON
  kFallsThrough = 'Y',   // on an ENTRY: the sentence before can fall into this paragraph
  kNoFallThrough = 'N',  // on an ENTRY, DEAD CODE or marker: control cannot fall through
};

inline char CallsFlagChar(CallsFlag flag) { return static_cast<char>(flag); }

// The name under which paragraph-level charts and boxes show the code before the first
// paragraph. No COBOL name can hold parentheses, so it never stands for one of the program's own
// names. One definition for both, so that a program using the two stages sees one constant.
inline constexpr std::string_view kStartName = "(START)";

struct CallsRecord {
  static constexpr size_t kWidth = kCallsRecordWidth;
  using Line = std::array<char, kWidth>;

  Field<kCallsNameWidth> section;
  Field<kCallsNameWidth> paragraph;
  CallsFlag flag = CallsFlag::kBlank;
  CallsKind kind = CallsKind::kMarker;
  Field<kCallsNameWidth> target;
  Field<kCallsNameWidth> thru;

  // The record as its fixed 131 columns, without allocating.
  void Format(Line* line) const { Format(line->data()); }
  // The same at `columns`, where 131 characters must be writable.
  void Format(char* columns) const;
  // A formatted line without its trailing spaces, the form the calls file holds (readers accept
  // both forms). Found eight columns at a time: a record usually ends in dozens of spaces.
  static std::string_view Trimmed(const Line& line) {
    return std::string_view(line.data(), TrimmedSize(line.data()));
  }
  // The length of the 131 columns at `columns` without their trailing spaces.
  static size_t TrimmedSize(const char* columns);
  // Format() at `columns`, then the length TrimmedSize() gives the line, told from the fields
  // (the last that is not blank and its last character) rather than by a search of the line:
  // the calls file writer takes this for every record.
  size_t FormatTrimmed(char* columns) const;
  // The record read back from a line (padded or cut to 131 columns).
  static CallsRecord Parse(std::string_view line);
  // A compact form for tests: "SECTION|PARAGRAPH|F|KIND|TARGET|THRU", fields trimmed, a blank
  // flag shown as "_".
  std::string Dump() const;

  bool operator==(const CallsRecord&) const = default;

 private:
  // Format(), made inline where calls_record.cc takes it.
  [[gnu::always_inline]] inline void FormatInline(char* columns) const;
};

// The kind of a full 10-character kind field: the first letter tells the kinds apart and one
// compare of the field confirms it (this runs for every record the programs read).
inline CallsKind CallsKindOfField(const char* field) {
  auto is = [field](const char(&padded)[kCallsKindWidth + 1]) {
    return std::memcmp(field, padded, kCallsKindWidth) == 0;
  };
  switch (field[0]) {
    case ' ':
      return is("          ") ? CallsKind::kMarker : CallsKind::kOther;
    case 'E':
      return is("ENTRY     ") ? CallsKind::kEntry : CallsKind::kOther;
    case 'P':
      return is("PERFORM   ") ? CallsKind::kPerform : CallsKind::kOther;
    case 'G':
      return is("GOTO      ") ? CallsKind::kGoto : CallsKind::kOther;
    case 'S':
      return is("STOP      ") ? CallsKind::kStop : CallsKind::kOther;
    case 'D':
      return is("DEAD CODE ") ? CallsKind::kDeadCode : CallsKind::kOther;
    default:
      return CallsKind::kOther;
  }
}

// A line of the calls file as its fixed columns. A line shorter than 131 columns reads as if
// padded with spaces (it is copied into the view, as most lines of a calls file are: their
// trailing spaces are not written); a longer one is read as its first 131 columns, in place.
// Each name comes without its trailing spaces. A line of 131 columns or more must outlive the
// view.
class CallsLine {
 public:
  explicit CallsLine(std::string_view line) {
    if (line.size() >= kCallsRecordWidth) {
      p_ = line.data();
      return;
    }
    if (!line.empty()) std::memcpy(padded_.data(), line.data(), line.size());
    std::memset(padded_.data() + line.size(), ' ', kCallsRecordWidth - line.size());
    p_ = padded_.data();
  }
  CallsLine(const CallsLine&) = delete;  // the columns may live in the object itself
  CallsLine& operator=(const CallsLine&) = delete;

  std::string_view section() const { return Name(kCallsSectionColumn); }
  std::string_view paragraph() const { return Name(kCallsParagraphColumn); }
  CallsFlag flag() const { return static_cast<CallsFlag>(p_[kCallsFlagColumn.start]); }
  CallsKind kind() const { return CallsKindOfField(p_ + kCallsKindColumn.start); }
  std::string_view target() const { return Name(kCallsTargetColumn); }
  std::string_view thru() const { return Name(kCallsThruColumn); }
  // A field as it stands, trailing spaces included: always `column.width` characters.
  std::string_view field(CallsColumn column) const {
    return std::string_view(p_ + column.start, column.width);
  }

 private:
  // Trailing spaces dropped eight at a time where it can: most fields are blank or short names.
  std::string_view Name(CallsColumn c) const {
    const char* f = p_ + c.start;
    size_t n = c.width;
    constexpr uint64_t kSpaces = 0x2020202020202020ull;
    while (n >= 8 && LoadEight(f + n - 8) == kSpaces) n -= 8;
    while (n > 0 && f[n - 1] == ' ') --n;
    return std::string_view(f, n);
  }

  const char* p_;
  std::array<char, kCallsRecordWidth> padded_;  // the columns of a short line
};

}  // namespace kel

#endif  // KEL_CALLS_CALLS_RECORD_H_
