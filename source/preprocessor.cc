#include "source/preprocessor.h"

#include <array>
#include <cstdlib>

namespace kel {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Upper(text[i]) != upper[i]) return false;
  }
  return true;
}

bool IsDivisionWord(std::string_view w) {
  return w == "IDENTIFICATION" || w == "ID" || w == "ENVIRONMENT" || w == "DATA" ||
         w == "PROCEDURE";
}

// Words that make a whole sentence of their own: a word before a full stop that is one of
// these is a statement, not a procedure name.
bool IsStatementAlone(std::string_view w) {
  static constexpr std::array<std::string_view, 34> kWords = {
      "EXIT",         "GOBACK",       "CONTINUE",     "EJECT",        "SKIP1",     "SKIP2",
      "SKIP3",        "END-ACCEPT",   "END-ADD",      "END-CALL",     "END-CHAIN", "END-COMPUTE",
      "END-DELETE",   "END-DISPLAY",  "END-DIVIDE",   "END-EVALUATE", "END-EXEC",  "END-IF",
      "END-INVOKE",   "END-JSON",     "END-MULTIPLY", "END-PERFORM",  "END-READ",  "END-RECEIVE",
      "END-RETURN",   "END-REWRITE",  "END-SEARCH",   "END-SEND",     "END-START", "END-STRING",
      "END-SUBTRACT", "END-UNSTRING", "END-WRITE",    "END-XML"};
  for (std::string_view word : kWords) {
    if (w == word) return true;
  }
  return false;
}

bool IsDigits(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// True when the last text word of `text` is a full stop.
bool EndsWithFullStop(std::string_view text) {
  size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos || text[last] != '.') return false;
  if (text.find_first_of("\"'") == std::string_view::npos) return true;
  TextWord w;
  size_t pos = 0;
  bool stop = false;
  while (NextTextWord(text, pos, &w)) {
    stop = !w.literal && w.end - w.start == 1 && text[w.start] == '.';
    pos = w.end;
  }
  return stop;
}

}  // namespace

std::vector<std::string> CopyFolders(const std::string& source_path,
                                     const std::vector<std::string>& extra) {
  std::vector<std::string> folders;
  size_t slash = source_path.rfind('/');
  folders.push_back(slash == std::string::npos ? "." : source_path.substr(0, slash + 1));
  for (const std::string& folder : extra) folders.push_back(folder);
  if (const char* cobcpy = std::getenv("COBCPY")) {
    for (std::string& folder : SplitFolderList(cobcpy)) folders.push_back(std::move(folder));
  }
  return folders;
}

Preprocessor::Preprocessor(PhysicalLines& main, const SourceOptions& options,
                           MemberLibrary& library, CopyEvents& events)
    : reader_(main, state_), expander_(reader_, state_, library, events) {
  state_.format = options.format;
}

bool Preprocessor::Next(std::string* record) {
  if (!expander_.Next(&line_)) return false;
  Place(line_, record);
  return true;
}

void Preprocessor::Place(const ProgramLine& line, std::string* record) {
  record->assign(6, ' ');
  std::string_view text(line.text);
  switch (line.kind) {
    case ProgramLine::Kind::kComment:
      record->push_back('*');
      // A comment of free format never starts in column 8, where `$` would define a keyword.
      if (!line.columns) record->push_back(' ');
      record->append(text.substr(0, 72 - record->size()));
      return;
    case ProgramLine::Kind::kContinuation:
      record->push_back('-');
      record->append(text.substr(0, kRecordLimit - record->size()));
      sentence_start_ = EndsWithFullStop(text);
      return;
    case ProgramLine::Kind::kCode:
      break;
  }
  record->push_back(' ');
  // The first text words of the line decide where it stands.
  std::array<std::string_view, 4> words;
  std::array<bool, 4> literal{};
  size_t first = std::string_view::npos;
  {
    TextWord w;
    size_t pos = 0;
    for (size_t k = 0; k < words.size() && NextTextWord(text, pos, &w); ++k) {
      words[k] = text.substr(w.start, w.end - w.start);
      literal[k] = w.literal;
      if (k == 0) first = w.start;
      pos = w.end;
    }
  }
  bool header = false;
  if (sentence_start_ && !literal[0] && !words[0].empty()) {
    if (IsDivisionWord(words[0]) && (words[1].empty() || words[1] == "DIVISION")) {
      header = true;
      in_procedure_ = words[0] == "PROCEDURE";
    } else if (words[0] == "DECLARATIVES" ||
               (words[0] == "END" && (words[1] == "DECLARATIVES" || words[1] == "PROGRAM"))) {
      header = true;
    } else if (words[1] == "." && !IsStatementAlone(words[0])) {
      header = true;
    } else if (words[1] == "SECTION" &&
               (words[2] == "." || (IsDigits(words[2]) && words[3] == "."))) {
      header = true;
    }
  }
  size_t limit = kRecordLimit;
  if (header) {
    // Column 8, where a fixed-format header would start.
    record->append(text.substr(first, limit - record->size()));
  } else if (!line.columns) {
    // Free format: area B.
    record->append(4, ' ');
    record->append(text.substr(0, limit - record->size()));
  } else if (in_procedure_ && first < 4) {
    // A statement written in area A: moved to column 12, where it cannot be taken as a name.
    record->append(4 - first, ' ');
    record->append(text.substr(0, limit - record->size()));
  } else {
    record->append(text.substr(0, limit - record->size()));
  }
  sentence_start_ = EndsWithFullStop(text);
}

std::string_view RealWorldHint::Check(std::string_view record) {
  if (given_) return {};
  size_t first = record.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  if (record[first] == '>' || record[first] == '$') {
    // A request for free format: `>>SOURCE [FORMAT] [IS] FREE`, `$SET SOURCEFORMAT"FREE"`.
    std::string upper(record.substr(first));
    for (char& c : upper) c = Upper(c);
    if ((upper.starts_with(">>SOURCE") || upper.find("SOURCEFORMAT") != std::string::npos) &&
        upper.find("FREE") != std::string::npos) {
      given_ = true;
      return "Warning: the source asks for free format: read it with TAB=PLAIN";
    }
    return {};
  }
  if (header_seen_) return {};
  if (record.size() >= 7 && (record[6] == '*' || record[6] == '/')) return {};
  // PROCEDURE DIVISION in any letter case.
  for (size_t at = 0; at + 18 <= record.size(); ++at) {
    if (Upper(record[at]) != 'P' || !EqualsUpper(record.substr(at, 9), "PROCEDURE")) continue;
    size_t next = record.find_first_not_of(' ', at + 9);
    if (next == std::string_view::npos || next == at + 9 ||
        !EqualsUpper(record.substr(next, 8), "DIVISION")) {
      continue;
    }
    std::string_view words = record.substr(at, next + 8 - at);
    header_seen_ = true;
    for (char c : words) {
      if (c >= 'a' && c <= 'z') {
        given_ = true;
        return "Warning: the PROCEDURE DIVISION header is in lower case: read the source with "
               "TAB=PLAIN";
      }
    }
    return {};
  }
  return {};
}

}  // namespace kel
