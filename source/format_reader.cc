/*
 * Turns physical lines into program lines. Interpret() copies the line into raw_ with its tabs
 * expanded, decides whether it is compiled at all, then hands it to Fixed() or Free(), which obey
 * directives, cut `*>` comments and fill in the program line. What one line changes in the shared
 * FormatState (format, debugging mode, conditional text) holds for the lines after it, so lines
 * must be interpreted in file order. TextPhysicalLines supplies lines from a string.
 */
#include "source/format_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/letter_case.h"

namespace kel {
namespace {

// The hyphen and the underscore belong to a word, so DATA-X is not taken for the word DATA.
bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// The words of a directive, upper case, separators dropped: `SOURCEFORMAT"FREE"` gives
// SOURCEFORMAT and FREE.
std::array<std::string, 6> DirectiveWords(std::string_view text) {
  // Words not present stay empty, so Directive() can index without a count; it looks no further
  // than words[3]. Text after the sixth word is ignored.
  std::array<std::string, 6> words;
  size_t n = 0;
  size_t i = 0;
  while (i < text.size() && n < words.size()) {
    if (!IsWordChar(text[i])) {
      ++i;
      continue;
    }
    while (i < text.size() && IsWordChar(text[i])) words[n].push_back(Upper(text[i++]));
    ++n;
  }
  return words;
}

bool IsFixedIndicator(char c) {
  return c == ' ' || c == '*' || c == '/' || c == '-' || c == 'D' || c == 'd' || c == '$';
}

}  // namespace

namespace {

bool IsDivisionWord(std::string_view word) {
  return EqualsUpper(word, "IDENTIFICATION") || EqualsUpper(word, "ID") ||
         EqualsUpper(word, "ENVIRONMENT") || EqualsUpper(word, "DATA") ||
         EqualsUpper(word, "PROCEDURE");
}

// True when `line` starts, in columns 1-7, with a division header: in fixed format its first
// word would stand in the sequence area.
bool DivisionHeaderBeforeColumn8(std::string_view line) {
  size_t start = line.find_first_not_of(' ');
  // Index 6 is column 7. A first word at column 8 or later is where fixed format wants it and
  // proves nothing.
  if (start == std::string_view::npos || start > 6) return false;
  size_t end = start;
  while (end < line.size() && IsWordChar(line[end])) ++end;
  if (!IsDivisionWord(line.substr(start, end - start))) return false;
  size_t next = line.find_first_not_of(' ', end);
  if (next == std::string_view::npos) return false;
  size_t next_end = next;
  while (next_end < line.size() && IsWordChar(line[next_end])) ++next_end;
  return EqualsUpper(line.substr(next, next_end - next), "DIVISION");
}

// The first place of `word` in `text`, or npos; found by searches for its second character (a
// search for the first one of EBUGGING would stop at every E).
size_t FindByItsSecond(std::string_view text, std::string_view word) {
  // Starting at 1 keeps i - 1 inside the text. In DEBUGGING the search for EBUGGING hits the B at
  // 2, compares from 1 and returns 1.
  for (size_t i = 1; i < text.size(); ++i) {
    const void* hit = std::memchr(text.data() + i, word[1], text.size() - i);
    if (hit == nullptr) return std::string_view::npos;
    i = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
    if (text.substr(i - 1, word.size()) == word) return i - 1;
  }
  return std::string_view::npos;
}

}  // namespace

void NoteDebuggingMode(std::string_view text, FormatState& state, bool may_hold_small) {
  if (state.debugging) return;
  // The D is left out of the search because its case may differ from the rest: Debugging is found
  // by the small-letter search and compared as a whole below.
  size_t at = FindByItsSecond(text, "EBUGGING");
  if (at == std::string_view::npos && may_hold_small) at = FindByItsSecond(text, "ebugging");
  // At 0 there is no room for the D, and the decrement below would wrap round.
  if (at == std::string_view::npos || at == 0) return;
  --at;
  if (!EqualsUpper(text.substr(at, 9), "DEBUGGING")) return;
  size_t next = text.find_first_not_of(' ', at + 9);
  if (next != std::string_view::npos && EqualsUpper(text.substr(next, 4), "MODE")) {
    state.debugging = true;
  }
}

bool ParseSourceFormat(std::string_view text, SourceFormat* format) {
  if (EqualsUpper(text, "FIXED")) {
    *format = SourceFormat::kFixed;
  } else if (EqualsUpper(text, "FREE")) {
    *format = SourceFormat::kFree;
  } else if (EqualsUpper(text, "VARIABLE")) {
    *format = SourceFormat::kVariable;
  } else if (EqualsUpper(text, "AUTO")) {
    *format = SourceFormat::kAuto;
  } else {
    return false;
  }
  return true;
}

std::string_view SourceFormatName(SourceFormat format) {
  switch (format) {
    case SourceFormat::kAuto:
      return "auto";
    case SourceFormat::kFixed:
      return "fixed";
    case SourceFormat::kVariable:
      return "variable";
    case SourceFormat::kFree:
      return "free";
  }
  return "auto";
}

// size_ reads the member, not the moved-from parameter, which works because text_ is declared
// before size_.
TextPhysicalLines::TextPhysicalLines(std::string text)
    : text_(std::move(text)), size_(text_.size()) {
  // size_ was taken before the slack went in, so Read() does not give these bytes out as lines;
  // they are there for callers that read past a line's end.
  text_.append(kLineSlack, '\0');
}

bool TextPhysicalLines::Read(std::string_view* line) {
  // After a last line without a line end pos_ is size_ + 1, hence the >=. A text that ends with a
  // line end gives no empty line after it.
  if (pos_ >= size_) return false;
  size_t end = std::string_view(text_.data(), size_).find('\n', pos_);
  if (end == std::string::npos) end = size_;
  std::string_view view(text_.data() + pos_, end - pos_);
  if (!view.empty() && view.back() == '\r') view.remove_suffix(1);
  pos_ = end + 1;
  *line = view.substr(0, kPhysicalLineLimit);
  return true;
}

void ExpandTabs(std::string* line) {
  if (line->find('\t') == std::string::npos) return;
  std::string out;
  out.reserve(line->size() + 16);
  for (char c : *line) {
    if (c != '\t') {
      out.push_back(c);
      continue;
    }
    // A tab gives at least one space, so one that stands on a stop moves to the next: after 2
    // characters it adds 6 spaces, after 8 it adds 8.
    do out.push_back(' ');
    while (out.size() % 8 != 0);
  }
  if (out.size() > kPhysicalLineLimit) out.resize(kPhysicalLineLimit);
  line->swap(out);
}

size_t FindInlineComment(std::string_view text, size_t from) {
  // Most lines have no `*>` at all: one search for the pair settles them.
  if (from >= text.size() || text.find("*>", from) == std::string_view::npos) {
    return std::string_view::npos;
  }
  // The quote state starts afresh at `from`, so that place must lie outside a literal. In `DISPLAY
  // "*>" *> x` the pair at 9 is inside quotes and 13 is returned. A literal left open hides what
  // follows it.
  char quote = 0;
  for (size_t i = from; i < text.size(); ++i) {
    char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;  // a doubled quote closes and reopens: the same in the end
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '*' && i + 1 < text.size() && text[i + 1] == '>') {
      return i;
    }
  }
  return std::string_view::npos;
}

bool FormatReader::Directive(std::string_view text) {
  if (state_.conditional.Directive(text)) return true;
  std::array<std::string, 6> words = DirectiveWords(text);
  size_t i = 0;
  if (words[0] == "SET" || words[0] == "SOURCEFORMAT") {
    // `$SET SOURCEFORMAT"FREE"`, `>>SET SOURCEFORMAT "FIXED"`
    if (words[0] == "SET") ++i;
    if (words[i] != "SOURCEFORMAT") return true;
    ++i;
  } else if (words[0] == "SOURCE" || words[0] == "FORMAT") {
    // `>>SOURCE [FORMAT] [IS] FREE`
    i = 1;
    // `SOURCE FORMAT IS FREE` moves i to 3, `FORMAT FREE` leaves it at 1.
    if (words[0] == "SOURCE" && words[i] == "FORMAT") ++i;
    if (words[i] == "IS") ++i;
  } else {
    return true;
  }
  SourceFormat format;
  // AUTO and unknown or absent names leave the format as it is. A switch counts from the next
  // line, since this one is already being read in the old format.
  if (ParseSourceFormat(words[i], &format) && format != SourceFormat::kAuto) {
    state_.format = format;
  }
  return true;
}

void FormatReader::Interpret(ProgramLine* line) {
  raw_.assign(physical_);
  ExpandTabs(&raw_);
  line->text.clear();
  // Fixed() and Free() rely on this start value: they return early, without setting a kind, for
  // lines that hold no program text.
  line->kind = ProgramLine::Kind::kComment;
  if (!state_.conditional.active()) {
    // A line that is not compiled: a comment, unless it is a directive of the >>IF family.
    size_t from = state_.format == SourceFormat::kFree ? 0 : std::min<size_t>(6, raw_.size());
    size_t first = raw_.find_first_not_of(' ', from);
    if (first != std::string::npos && raw_.compare(first, 2, ">>") == 0) {
      // Only the conditional text sees the directive, so the end of the skipped part is noticed
      // while a format switch inside it is not obeyed.
      state_.conditional.Directive(std::string_view(raw_).substr(first + 2));
    }
    line->columns = state_.format != SourceFormat::kFree;
    line->text.assign(raw_.substr(std::min<size_t>(from, raw_.size()), 72));
    return;
  }
  switch (state_.format) {
    case SourceFormat::kAuto:
      // A line that a fixed-format program cannot hold: free format from here on. Columns 1-7
      // of sequence numbers or spaces and an indicator are the common case, checked first.
      if (PlainSequenceArea(raw_)) {
        Fixed(line, 72);
        return;
      }
      // Column 7 holds no space once the second test passes, so the search finds a place and
      // compare() cannot throw. `DISPLAY X` from column 1 puts Y there and turns the format to
      // free.
      if (raw_.size() >= 7 && !IsFixedIndicator(raw_[6]) &&
          raw_.compare(raw_.find_first_not_of(' '), 2, ">>") != 0) {
        state_.format = SourceFormat::kFree;
      } else if (size_t start = raw_.find_first_not_of(' ');
                 start != std::string::npos && start < 6 && raw_.compare(start, 2, "*>") == 0) {
        state_.format = SourceFormat::kFree;
      } else if (DivisionHeaderBeforeColumn8(raw_)) {
        // Catches what the column 7 test lets through: with `DATA DIVISION.` from column 2 the D
        // of DIVISION stands in column 7 and looks like a debugging line.
        state_.format = SourceFormat::kFree;
      }
      if (state_.format == SourceFormat::kFree) {
        Free(line);
      } else {
        // The format stays kAuto, so the next line is examined again.
        Fixed(line, 72);
      }
      return;
    case SourceFormat::kFixed:
      Fixed(line, 72);
      return;
    case SourceFormat::kVariable:
      Fixed(line, 250);
      return;
    case SourceFormat::kFree:
      Free(line);
      return;
  }
  return;
}

void FormatReader::Fixed(ProgramLine* line, size_t text_end) {
  line->columns = true;
  std::string_view raw(raw_);
  char indicator = raw.size() >= 7 ? raw[6] : ' ';
  // text_end is the last column that counts, so 72 gives at most 65 characters from column 8.
  std::string_view text = raw.size() > 7 ? raw.substr(7, text_end - 7) : std::string_view();
  LineTraits t = ScanLine(text);
  // A directive may start in column 7 or further right.
  size_t directive = std::string_view::npos;
  if (indicator == '>' && !text.empty() && text[0] == '>') {
    directive = 6;
  } else if (indicator == ' ' && t.first >= 0 && text.size() >= static_cast<size_t>(t.first) + 2 &&
             text[t.first] == '>' && text[t.first + 1] == '>') {
    // t.first counts from column 8, directive from column 1: `>>` in column 12 gives 4 and 11.
    directive = 7 + static_cast<size_t>(t.first);
  }
  if (directive != std::string_view::npos) {
    std::string_view rest = raw.substr(directive + 2, text_end - directive - 2);
    // The space after D tells a debugging line from `>>DEFINE`.
    if (rest.size() >= 2 && Upper(rest[0]) == 'D' && rest[1] == ' ') {
      // `>>D` starts a debugging line in any format.
      indicator = 'D';
      text = raw.substr(directive + 3, text_end - directive - 3);
      t = ScanLine(text);
    } else {
      Directive(rest);
      line->text.assign(raw.substr(directive, text_end - directive));
      return;
    }
  }
  switch (indicator) {
    case '$':
      Directive(text);
      line->text.assign(raw.substr(6, text_end - 6));
      return;
    case ' ':
      line->kind = ProgramLine::Kind::kCode;
      break;
    case '-':
      line->kind = ProgramLine::Kind::kContinuation;
      break;
    case 'D':
    case 'd':
      if (!state_.debugging) {
        line->text.assign(text);
        return;
      }
      line->kind = ProgramLine::Kind::kCode;
      break;
    default:
      line->text.assign(text);
      return;
  }
  line->text.assign(text);
  if (t.star) {
    if (size_t comment = FindInlineComment(line->text); comment != std::string::npos) {
      line->text.resize(comment);
      // The traits must describe the text without the comment, which may now be blank.
      t = ScanLine(line->text);
    }
  }
  line->traits = t;
  // A blank continuation line keeps its kind.
  if (line->kind == ProgramLine::Kind::kCode && t.first < 0) {
    line->kind = ProgramLine::Kind::kComment;  // a blank line
    return;
  }
  // Runs after the comment is cut, so DEBUGGING MODE in a `*>` comment does not switch the mode
  // on.
  if (state_.seek_debugging) NoteDebuggingMode(line->text, state_);
}

void FormatReader::Free(ProgramLine* line) {
  line->columns = false;
  std::string_view raw(raw_);
  size_t first = raw.find_first_not_of(' ');
  if (first == std::string_view::npos) return;  // a blank line
  if (raw.compare(first, 2, "*>") == 0) {
    line->text.assign(raw.substr(first));
    return;
  }
  size_t start = 0;
  if (raw.compare(first, 2, ">>") == 0) {
    std::string_view directive = raw.substr(first + 2);
    if (directive.size() >= 2 && Upper(directive[0]) == 'D' && directive[1] == ' ') {
      if (!state_.debugging) {
        line->text.assign(raw.substr(first));
        return;
      }
      // Passes over `>>D` and keeps the space after it; for other code lines start stays 0 and
      // leading spaces remain.
      start = first + 3;
    } else {
      Directive(directive);
      line->text.assign(raw.substr(first));
      return;
    }
  } else if (raw[first] == '$') {
    Directive(raw.substr(first + 1));
    line->text.assign(raw.substr(first));
    return;
  }
  line->kind = ProgramLine::Kind::kCode;
  line->text.assign(raw.substr(start));
  LineTraits t = ScanLine(line->text);
  if (t.star) {
    if (size_t comment = FindInlineComment(line->text); comment != std::string::npos) {
      line->text.resize(comment);
      t = ScanLine(line->text);
    }
  }
  line->traits = t;
  // Happens for `>>D` followed by nothing but spaces or a comment.
  if (t.first < 0) {
    line->kind = ProgramLine::Kind::kComment;
    return;
  }
  if (state_.seek_debugging) NoteDebuggingMode(line->text, state_);
}

}  // namespace kel
