#include "source/preprocessor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/bytes.h"
#include "platform/letter_case.h"
#include "source/line_scan.h"
#include "source/line_scan_avx2.h"

namespace kel {
namespace {

bool IsDivisionWord(std::string_view w) {
  return w == "IDENTIFICATION" || w == "ID" || w == "ENVIRONMENT" || w == "DATA" ||
         w == "PROCEDURE";
}

// Words that make a whole sentence of their own: a word before a full stop that is one of
// these is a statement, not a procedure name.
bool IsStatementAlone(std::string_view w) {
  // All of them start with one of four letters: most words are settled by their first.
  if (w.size() < 4 || (w[0] != 'E' && w[0] != 'G' && w[0] != 'C' && w[0] != 'S')) return false;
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

#if !defined(__SSE2__)
constexpr std::array<bool, 256> MakeNameCharacters() {
  std::array<bool, 256> t{};
  for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<size_t>(c)] = true;
  for (int c = '0'; c <= '9'; ++c) t[static_cast<size_t>(c)] = true;
  t['-'] = true;
  return t;
}
constexpr std::array<bool, 256> kNameCharacters = MakeNameCharacters();
#endif

// True when the characters of `text` from `first` up to `end` are letters, digits and hyphens
// (a name). `text` is followed by 16 readable bytes.
bool NameCharactersOnly(std::string_view text, size_t first, size_t end) {
#if defined(__SSE2__)
  // Sixteen characters at a time (signed compares: the bytes from 0x80 on are no letters).
  const __m128i before_a = _mm_set1_epi8('A' - 1), after_z = _mm_set1_epi8('Z' + 1);
  const __m128i before_0 = _mm_set1_epi8('0' - 1), after_9 = _mm_set1_epi8('9' + 1);
  const __m128i hyphen = _mm_set1_epi8('-');
  for (size_t i = first; i < end; i += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i name = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(c, before_a), _mm_cmpgt_epi8(after_z, c)),
                     _mm_and_si128(_mm_cmpgt_epi8(c, before_0), _mm_cmpgt_epi8(after_9, c))),
        _mm_cmpeq_epi8(c, hyphen));
    unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(name)) & 0xFFFFu;
    if (end - i < 16) others &= (1u << (end - i)) - 1;
    if (others != 0) return false;
  }
#else
  for (size_t i = first; i < end; ++i) {
    if (!kNameCharacters[static_cast<unsigned char>(text[i])]) return false;
  }
#endif
  return true;
}

// The text words of a line that is one word of letters, digits and hyphens followed by its full
// stop (a paragraph header, EXIT.), the most common line at the start of a sentence that may
// be a header, or such a word, one space, SECTION and the full stop (a section header): the
// words, as NextTextWord() would give them. False for any other line, and `words` is left as it
// was. `text` is followed by 16 readable bytes; `last` is its last character that is no space.
bool NameAndFullStop(std::string_view text, size_t first, size_t last,
                     std::array<std::string_view, 4>* words) {
  if (last <= first || text[last] != '.') return false;
  if (NameCharactersOnly(text, first, last)) {
    (*words)[0] = text.substr(first, last - first);
    (*words)[1] = text.substr(last, 1);
    return true;
  }
  constexpr std::string_view kSection = " SECTION";
  if (last > first + kSection.size() &&
      text.substr(last - kSection.size(), kSection.size()) == kSection &&
      NameCharactersOnly(text, first, last - kSection.size())) {
    (*words)[0] = text.substr(first, last - kSection.size() - first);
    (*words)[1] = text.substr(last - kSection.size() + 1, kSection.size() - 1);
    (*words)[2] = text.substr(last, 1);
    return true;
  }
  return false;
}

// The first text words of `text` from `first` on (as many as `words` holds, the rest left as
// they were) and whether each is a literal.
void FirstTextWords(std::string_view text, size_t first, std::array<std::string_view, 4>* words,
                    std::array<bool, 4>* literal) {
  TextWord w;
  size_t pos = first;
  for (size_t k = 0; k < words->size() && NextTextWord(text, pos, &w); ++k) {
    (*words)[k] = text.substr(w.start, w.end - w.start);
    (*literal)[k] = w.literal;
    pos = w.end;
  }
}

// The paragraphs of the IDENTIFICATION DIVISION whose text is a comment entry.
bool IsCommentEntryParagraph(std::string_view w) {
  return w == "AUTHOR" || w == "INSTALLATION" || w == "DATE-WRITTEN" || w == "DATE-COMPILED" ||
         w == "SECURITY" || w == "REMARKS";
}

bool IsDigits(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Makes the physical line `raw` of a fixed-format source the record: columns 1-6 blank, cut
// after column 72.
// `raw` is followed by kLineSlack readable bytes.
[[gnu::always_inline]] inline void TakeRecord(std::string_view raw, std::string* record) {
  constexpr size_t kWidth = 72;
  if (raw.size() < 7) {
    record->assign(raw);
    record->resize(7, ' ');
  } else {
    // A copy of fixed length (a few vector moves; what it takes past the line is cut off
    // again) into the record, which is usually as long already from the one before.
    if (record->size() < kWidth) record->resize(kWidth);
    std::memcpy(record->data(), raw.data(), kWidth);
    record->resize(raw.size() < kWidth ? raw.size() : kWidth);
  }
  std::memset(record->data(), ' ', 6);
  // A comment is marked '*', as the other path marks it.
  if ((*record)[6] == '/') (*record)[6] = '*';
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
  common_path_ = options.common_path;
}

bool Preprocessor::Next(std::string* record) {
  std::string_view view;
  if (!Next(&view)) return false;
  if (view.data() == record_.data()) {
    record->assign(view);
  } else {
    TakeRecord(view, record);
  }
  return true;
}

bool Preprocessor::NextPortable(std::string_view* record) {
  if (PlainMayOpen()) {
    plain_open_ = false;
    std::string_view raw;
    FixedTextScan scan;
    const bool scanned = TakeFullLine(&raw, &scan);
    // A record or the end, unless the general path takes the line.
    if (const Common common = CommonLine(raw, scan, scanned, record); common != Common::kGeneral) {
      return common == Common::kGiven;
    }
  } else if (VariableMayOpen()) {
    // A record or the end, unless the general path takes the line.
    if (const Common common = VariableLine(record); common != Common::kGeneral) {
      return common == Common::kGiven;
    }
  }
  return NextGeneral(record);
}

#if defined(KEL_HAVE_AVX2_PATH)
__attribute__((target("avx2"))) bool Preprocessor::NextAvx2(std::string_view* record) {
  // Next() with the scan of the 80-column line inline.
  if (PlainMayOpen()) {
    plain_open_ = false;
    std::string_view raw;
    FixedTextScan scan;
    bool scanned = false;
    if (const char* p = FullLineStart(); p != nullptr) {
      const std::string_view line(p, kFullLine);
      if (!IsCommentIndicator(line[6])) {
        const std::string_view text = line.substr(kFixedTextStart, kFixedTextWidth);
        if (!ScanFixedTextAvx2Inline(text, &scan) && !scan.lower_star_or_tab) {
          scan.traits = ScanLine(text);
        }
      }
      if (FinishFullLine(line, scan)) {
        raw = line;
        scanned = true;
      }
    }
    // A record or the end, unless the general path takes the line.
    if (const Common common = CommonLine(raw, scan, scanned, record); common != Common::kGeneral) {
      return common == Common::kGiven;
    }
  } else if (VariableMayOpen()) {
    // A record or the end, unless the general path takes the line.
    if (const Common common = VariableLine(record); common != Common::kGeneral) {
      return common == Common::kGiven;
    }
  }
  return NextGeneral(record);
}
#endif

inline Preprocessor::Common Preprocessor::CommonLine(std::string_view raw, FixedTextScan& scan,
                                                     bool scanned, std::string_view* record) {
  if (!scanned) {
    if (!reader_.ReadPhysical()) return Common::kEnd;
    raw = reader_.physical();
  }
  if (PlainRecord(raw, scan, scanned, record)) return Common::kGiven;
  // Most lines of a program written in lower case, or in area A.
  if ((scan.lower_star_or_tab || scan.traits.lower ||
       (in_procedure_ && scan.traits.first >= 0 && scan.traits.first < 4)) &&
      FoldedRecord(raw, record)) {
    return Common::kGiven;
  }
  reader_.Interpret(&line_);
  expander_.Push(std::move(line_));
  return Common::kGeneral;
}

bool Preprocessor::NextGeneral(std::string_view* record) {
  if (!Fetch(&line_)) return false;
  Place(line_, &record_);
  const size_t n = record_.size();
  record_.resize(n + kLineSlack, ' ');
  *record = std::string_view(record_.data(), n);
  return true;
}

inline bool Preprocessor::PlainMayOpen() const {
  // Only the general path changes what opens the common one: after a line the common path
  // took, the next may take it without the tests.
  return plain_open_ ||
         (common_path_ && ahead_.empty() && expander_.idle() && !in_comment_entry_ &&
          (state_.format == SourceFormat::kFixed || state_.format == SourceFormat::kAuto) &&
          state_.conditional.active());
}

inline bool Preprocessor::PlainRecord(std::string_view raw, FixedTextScan& scan, bool scanned,
                                      std::string_view* record) {
  if (!Plain(raw, scan, scanned)) return false;
  plain_open_ = true;
  if (raw.size() >= 7 && raw[6] == '/') {
    // The one mark of the line that the record changes.
    TakeRecord(raw, &record_);
    const size_t n = record_.size();
    record_.resize(n + kLineSlack, ' ');
    *record = std::string_view(record_.data(), n);
  } else {
    *record = raw.substr(0, 72);
  }
  return true;
}

inline const char* Preprocessor::FullLineStart() {
  TextReader* file = reader_.file();
  if (file == nullptr) return nullptr;
  if (full_lines_pause_ > 0) {
    --full_lines_pause_;
    return nullptr;
  }
  size_t avail;
  const char* p = file->Unread(&avail);
  // Room for CR LF after the line, so that a CR is known to be one or not.
  if (avail < kFullLine + 2) return nullptr;
  // Columns 73-80 hold no character below 14 (no line end), the next one is a line end. Columns
  // 1-7 hold digits, spaces and the indicator (FinishFullLine() looks at 8-72).
  const uint64_t identification = LoadEight(p + 72);
  const bool below_14 =
      ((identification - kEachByte * 0x0E) & ~identification & (kEachByte * 0x80)) != 0;
  constexpr size_t kPause = 32;
  if (below_14 || (p[kFullLine] != '\n' && p[kFullLine] != '\r') ||
      !PlainSequenceArea(std::string_view(p, kFullLine))) {
    full_lines_pause_ = kPause;
    return nullptr;
  }
  return p;
}

inline bool Preprocessor::FinishFullLine(std::string_view line, const FixedTextScan& scan) {
  // The one pass sees no character below the space in 8-72 when it settles the text. The text of
  // a comment line is not scanned (Plain() looks only for a tab in it), nor is it when the pass
  // did not settle it: a line end in it is looked for.
  if ((IsCommentIndicator(line[6]) || !scan.masks) &&
      FindFirstLineEnd(line.data() + kFixedTextStart, kFixedTextWidth) != nullptr) {
    return false;
  }
  const char* p = line.data();
  const bool crlf = p[kFullLine] == '\r' && p[kFullLine + 1] == '\n';
  reader_.TakePhysical(line, kFullLine + 1 + (crlf ? 1 : 0), crlf);
  return true;
}

inline bool Preprocessor::TakeFullLine(std::string_view* raw, FixedTextScan* scan) {
  const char* p = FullLineStart();
  if (p == nullptr) return false;
  const std::string_view line(p, kFullLine);
  if (!IsCommentIndicator(line[6])) *scan = ScanFixedText(line);
  if (!FinishFullLine(line, *scan)) return false;
  *raw = line;
  return true;
}

namespace {

// ScanFixedText() of a line for the plain-line test: a text that the one pass does not settle
// because of a lower-case letter, an asterisk or a tab is not scanned again, as the test fails
// for it whatever its traits (every line of a lower-case program).
// A text that runs past column 72 (variable format, `text_end` 250) is scanned by ScanLine, with
// both hints left true.
FixedTextScan ScanForPlain(std::string_view line, size_t text_end) {
  constexpr size_t kTextStart = 7;
  if (text_end != 72) {
    FixedTextScan s;
    if (line.size() > kTextStart)
      s.traits = ScanLine(line.substr(kTextStart, text_end - kTextStart));
    return s;
  }
#if defined(KEL_HAVE_AVX2_PATH)
  constexpr size_t kTextWidth = 65;
  if (kHasAvx2 && line.size() > kTextStart) {
    FixedTextScan s;
    const std::string_view text = line.substr(kTextStart, kTextWidth);
    if (ScanFixedTextAvx2(text, &s) || s.lower_star_or_tab) return s;
    s.traits = ScanLine(text);
    return s;
  }
#endif
  return ScanFixedText(line);
}

}  // namespace

inline bool Preprocessor::Plain(std::string_view raw, FixedTextScan& scan, bool scanned,
                                size_t* shift, const std::string_view* written, size_t text_end) {
  if (shift != nullptr) *shift = 0;
  // The line may run to the identification area's end (or to the text's, in variable format).
  const size_t line_limit = text_end == kFixedTextEnd ? kFullLine : text_end;
  if (!scanned && (raw.size() > line_limit || !PlainSequenceArea(raw))) return false;
  const char indicator = raw.size() >= 7 ? raw[6] : ' ';
  if (indicator == '*' || indicator == '/') {
    // A comment line, as the line reader takes it from a fixed-format file.
    return raw.find('\t') == std::string::npos;
  }
  std::string_view text = raw.size() > 7 ? raw.substr(7, text_end - kFixedTextStart) : "";
  if (!scanned) scan = ScanForPlain(raw, text_end);
  // A lower-case letter, an asterisk (a `*>` comment may start) or a tab: the general path's.
  if (scan.lower_star_or_tab) return false;
  const LineTraits& t = scan.traits;
  // An asterisk may start a `*>` comment; where the one pass settled the text (`masks`), no `>`
  // follows any of its asterisks.
  if (t.lower || t.tab || (t.star && !scan.masks)) return false;
  if (t.first >= 0) {
    if (text[t.first] == '>') return false;  // a directive
    if (scan.may_copy && MayHoldCopyOrReplace(text)) return false;
    const size_t first = static_cast<size_t>(t.first);
    if (indicator == ' ') {
      bool header = false;
      if (sentence_start_ && MayStartHeader(text, scan)) {
        // Headers already in column 8 and statements not in area A stand where they are.
        std::array<std::string_view, 4> words;
        std::array<bool, 4> literal{};
        if (!NameAndFullStop(text, first, static_cast<size_t>(t.last), &words)) {
          FirstTextWords(text, first, &words, &literal);
        }
        switch (OpeningOf(words, literal)) {
          case Opening::kStatement:
            break;
          case Opening::kHeader:
            if (first != 0 || (in_identification_ && IsCommentEntryParagraph(words[0]))) {
              return false;
            }
            header = true;
            break;
          case Opening::kDivision:
          case Opening::kNameAlone:
            return false;
        }
      }
      // A statement written in area A moves to column 12, as Place() moves it.
      if (!header && in_procedure_ && first < 4) {
        if (shift == nullptr) return false;
        *shift = 4 - first;
      }
      if (in_procedure_ && scan.may_stop && HeaderInside(text, t) != std::string_view::npos) {
        return false;
      }
    }
    if (state_.seek_debugging) {
      if (written != nullptr) {
        NoteDebuggingMode(*written, state_);
      } else if (MayHoldDoubleG(text)) {
        NoteDebuggingMode(text, state_, /*may_hold_small=*/false);
      }
    }
    sentence_start_ = EndsWithFullStop(text, scan);
  }
  return true;
}

bool Preprocessor::FoldedRecord(std::string_view raw, std::string_view* record) {
  // A line of code (or a continuation) of at most 80 columns, its columns 1-7 as Plain() takes
  // them: the fold leaves them as they are.
  if (raw.size() <= kFixedTextStart || raw.size() > kFullLine || IsCommentIndicator(raw[6]) ||
      !PlainSequenceArea(raw)) {
    return false;
  }
  // The text of columns 8-72 folded, as the format reader cuts it and the COPY expander folds it
  // (the literals of a line start and end within it: it is no debugging line).
  record_.assign(raw);
  std::memset(record_.data(), ' ', 6);  // as every record made here
  const size_t n = record_.size();
  record_.resize(n + kLineSlack, ' ');
  char* const text = record_.data() + kFixedTextStart;
  const size_t length = std::min(n, kFixedTextStart + kFixedTextWidth) - kFixedTextStart;
  if (!UpperCaseAllWithoutQuotes(text, length)) {
    // Literals keep their case: the text again, folded outside them.
    std::memcpy(text, raw.data() + kFixedTextStart, length);
    FoldCase(text, length);
  }
  std::string_view line(record_.data(), n);
  std::string_view written = raw.substr(kFixedTextStart, kFixedTextWidth);
  FixedTextScan scan = ScanForPlain(line, kFixedTextEnd);
  if (!scan.masks) {
    // The one pass does not settle the folded text (small letters left in literals, an asterisk,
    // a tab): its traits as the general path has them, what stands from an inline comment on
    // cut off, the small letters folded.
    FixedTextScan cut;
    if (!CodeText(&written, &cut.traits)) return false;
    cut.traits.lower = false;
    scan = cut;
    line = line.substr(0, kFixedTextStart + written.size());
  }
  size_t shift;
  if (!Plain(line, scan, /*scanned=*/true, &shift, &written)) return false;
  plain_open_ = true;
  *record = shift != 0 ? ShiftedRecord(line, shift, kFixedTextEnd) : line.substr(0, 72);
  return true;
}

bool Preprocessor::VariableMayOpen() const {
  return variable_open_ ||
         (common_path_ && ahead_.empty() && expander_.idle() && !in_comment_entry_ &&
          (state_.format == SourceFormat::kVariable || state_.format == SourceFormat::kFree) &&
          state_.conditional.active());
}

Preprocessor::Common Preprocessor::VariableLine(std::string_view* record) {
  variable_open_ = false;
  if (!reader_.ReadPhysical()) return Common::kEnd;
  const std::string_view raw = reader_.physical();
  if (state_.format == SourceFormat::kFree ? FreeRecord(raw, record) : WideRecord(raw, record)) {
    variable_open_ = true;
    return Common::kGiven;
  }
  reader_.Interpret(&line_);
  expander_.Push(std::move(line_));
  return Common::kGeneral;
}

bool Preprocessor::CodeText(std::string_view* text, LineTraits* traits) {
  *traits = ScanLine(*text);
  if (traits->tab) return false;
  if (traits->star) {
    if (size_t comment = FindInlineComment(*text); comment != std::string_view::npos) {
      *text = text->substr(0, comment);
      *traits = ScanLine(*text);
    }
    traits->star = false;  // no `*>` comment is left in it
  }
  // A blank text makes a comment line, which the general path marks so.
  return traits->first >= 0;
}

void Preprocessor::FoldText(char* text, size_t n, LineTraits* traits) {
  if (!traits->lower) return;
  if (!traits->quote) {
    UpperCaseAll(text, n);
  } else {
    FoldCase(text, n);  // small letters in literals stay, as the general path leaves them
  }
  traits->lower = false;
}

bool Preprocessor::WideRecord(std::string_view raw, std::string_view* record) {
  if (raw.size() <= kFixedTextStart || raw.size() > kVariableTextEnd || !PlainSequenceArea(raw)) {
    return false;
  }
  // The record is made here: as wide as the line, columns 1-6 blank.
  const auto take = [&](std::string_view raw) {
    record_.assign(raw);
    std::memset(record_.data(), ' ', 6);
    const size_t n = record_.size();
    record_.resize(n + kLineSlack, ' ');
    return std::string_view(record_.data(), n);
  };
  if (IsCommentIndicator(raw[6])) {
    // A comment as the general path gives it: marked '*', cut after column 72.
    if (raw.find('\t') != std::string_view::npos) return false;
    const std::string_view line = take(raw);
    record_[6] = '*';
    *record = line.substr(0, kFixedTextEnd);
    return true;
  }
  // The text as the format reader cuts it and the COPY expander folds it.
  std::string_view written = raw.substr(kFixedTextStart);
  FixedTextScan scan;
  if (!CodeText(&written, &scan.traits)) return false;
  const std::string_view line = take(raw.substr(0, kFixedTextStart + written.size()));
  FoldText(record_.data() + kFixedTextStart, written.size(), &scan.traits);
  size_t shift;
  if (!Plain(line, scan, /*scanned=*/true, &shift, &written, kVariableTextEnd)) return false;
  *record = shift != 0 ? ShiftedRecord(line, shift, kVariableTextEnd) : line;
  return true;
}

bool Preprocessor::FreeRecord(std::string_view raw, std::string_view* record) {
  if (raw.size() > kVariableTextEnd) return false;
  const size_t first = raw.find_first_not_of(' ');
  if (first == std::string_view::npos || raw[first] == '>' || raw[first] == '$') return false;
  if (raw.find('\t') != std::string_view::npos) return false;  // tabs are expanded first
  constexpr std::string_view kComment = "      * ";
  if (raw.compare(first, 2, "*>") == 0) {
    // A comment, as Place() puts it: from its first character on, cut after column 72.
    record_.assign(kComment);
    record_.append(raw.substr(first, kFixedTextEnd - kComment.size()));
  } else {
    // The text as the format reader cuts it and the COPY expander folds it, in area B (column
    // 12); a header moves to column 8 below.
    std::string_view written = raw;
    LineTraits t;
    if (!CodeText(&written, &t)) return false;
    constexpr size_t kAreaB = 11;
    record_.assign(kAreaB, ' ');
    record_.append(written);
    FoldText(record_.data() + kAreaB, written.size(), &t);
    const std::string_view text(record_.data() + kAreaB, written.size());
    if (MayHoldCopyOrReplace(text)) return false;
    bool header = false;
    if (sentence_start_ && MayStartHeader(text, first)) {
      std::array<std::string_view, 4> words;
      std::array<bool, 4> literal{};
      FirstTextWords(text, first, &words, &literal);
      switch (OpeningOf(words, literal)) {
        case Opening::kStatement:
          break;
        case Opening::kHeader:
          if (in_identification_ && IsCommentEntryParagraph(words[0])) return false;
          header = true;
          break;
        case Opening::kDivision:
        case Opening::kNameAlone:
          return false;
      }
    }
    if (in_procedure_ && HeaderInside(text, t) != std::string_view::npos) return false;
    if (state_.seek_debugging) NoteDebuggingMode(written, state_);
    sentence_start_ = EndsWithFullStop(text, t);
    if (header) record_.erase(kFixedTextStart, kAreaB - kFixedTextStart + first);
  }
  const size_t n = record_.size();
  record_.resize(n + kLineSlack, ' ');
  *record = std::string_view(record_.data(), n);
  return true;
}

std::string_view Preprocessor::ShiftedRecord(std::string_view line, size_t shift, size_t text_end) {
  const size_t n = std::min<size_t>(line.size(), text_end);
  if (line.data() != record_.data()) {
    record_.assign(line.substr(0, n));
    std::memset(record_.data(), ' ', 6);  // as every record made here
  }
  record_.resize(n);
  record_.insert(kFixedTextStart, shift, ' ');
  const size_t size = record_.size();
  record_.resize(size + kLineSlack, ' ');
  return std::string_view(record_.data(), size);
}

bool Preprocessor::Fetch(ProgramLine* line) {
  if (ahead_.empty()) return expander_.Next(line);
  *line = std::move(ahead_.front());
  ahead_.pop_front();
  return true;
}

bool Preprocessor::NextCodeStartsWithFullStop() {
  // Comment lines between a name and its full stop are few; a long run of them ends the search.
  constexpr size_t kLookAhead = 64;
  for (size_t i = 0;; ++i) {
    if (i == ahead_.size()) {
      ProgramLine next;
      if (ahead_.size() >= kLookAhead || !expander_.Next(&next)) return false;
      ahead_.push_back(std::move(next));
    }
    const ProgramLine& line = ahead_[i];
    TextWord w;
    if (line.kind == ProgramLine::Kind::kComment || !NextTextWord(line.text, 0, &w)) continue;
    return !w.literal && w.end - w.start == 1 && line.text[w.start] == '.';
  }
}

Preprocessor::Opening Preprocessor::OpeningOf(const std::array<std::string_view, 4>& words,
                                              const std::array<bool, 4>& literal) const {
  if (literal[0] || words[0].empty()) return Opening::kStatement;
  if (words[1] == ".") {
    // A word and its full stop (the common case, a paragraph header or EXIT.): of the rules
    // below only these two can apply.
    return words[0] == "DECLARATIVES" || !IsStatementAlone(words[0]) ? Opening::kHeader
                                                                     : Opening::kStatement;
  }
  if (IsDivisionWord(words[0]) && (words[1].empty() || words[1] == "DIVISION")) {
    return Opening::kDivision;
  }
  if (words[0] == "DECLARATIVES" ||
      (words[0] == "END" && (words[1] == "DECLARATIVES" || words[1] == "PROGRAM"))) {
    return Opening::kHeader;
  }
  if (words[1] == "." && !IsStatementAlone(words[0])) return Opening::kHeader;
  if (words[1] == "SECTION" && (words[2] == "." || (IsDigits(words[2]) && words[3] == "."))) {
    return Opening::kHeader;
  }
  if (in_procedure_ &&
      (words[1].empty() ||
       (words[1] == "SECTION" && (words[2].empty() || IsDigits(words[2])) && words[3].empty())) &&
      !IsStatementAlone(words[0])) {
    return Opening::kNameAlone;
  }
  return Opening::kStatement;
}

size_t Preprocessor::HeaderInside(std::string_view text, const LineTraits& traits) {
  // Only a full stop before the last text word can start a sentence inside the line.
  size_t stop = text.find(". ");
  if (stop == std::string_view::npos || stop >= static_cast<size_t>(traits.last)) {
    return std::string_view::npos;
  }
  TextWord w;
  size_t pos = 0;
  bool after_stop = false;
  bool first = true;
  while (NextTextWord(text, pos, &w)) {
    std::string_view word = text.substr(w.start, w.end - w.start);
    if (after_stop && !first && !w.literal && word != ".") {
      // The three text words after it.
      std::array<std::string_view, 3> next;
      TextWord n;
      size_t p = w.end;
      for (std::string_view& v : next) {
        if (!NextTextWord(text, p, &n)) break;
        v = n.literal ? std::string_view("\"") : text.substr(n.start, n.end - n.start);
        p = n.end;
      }
      if ((next[0] == "." && !IsStatementAlone(word) && !IsDivisionWord(word)) ||
          (next[0] == "SECTION" && (next[1] == "." || (IsDigits(next[1]) && next[2] == ".")))) {
        return w.start;
      }
    }
    after_stop = !w.literal && word == ".";
    first = false;
    pos = w.end;
  }
  return std::string_view::npos;
}

void Preprocessor::Place(ProgramLine& line, std::string* record) {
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
      if (line.traits.first >= 0) sentence_start_ = EndsWithFullStop(text, line.traits);
      return;
    case ProgramLine::Kind::kCode:
      break;
  }
  record->push_back(' ');
  if (line.traits.first < 0) return;  // no text words: a line a REPLACE emptied
  const size_t first = static_cast<size_t>(line.traits.first);
  // At the start of a sentence, the first text words of the line decide where it stands.
  std::array<std::string_view, 4> words;
  std::array<bool, 4> literal{};
  if (in_comment_entry_ || (sentence_start_ && MayStartHeader(text, first))) {
    FirstTextWords(text, first, &words, &literal);
  }
  if (in_comment_entry_) {
    // A comment entry runs up to the next line with a word in area A (in free format, up to
    // the next paragraph or division of the IDENTIFICATION DIVISION).
    bool ends = line.columns ? first < 4
                             : IsDivisionWord(words[0]) || IsCommentEntryParagraph(words[0]) ||
                                   words[0] == "PROGRAM-ID";
    if (!ends) {
      record->back() = '*';
      if (!line.columns) record->push_back(' ');
      record->append(text.substr(0, 72 - record->size()));
      return;
    }
    in_comment_entry_ = false;
    sentence_start_ = true;
  }
  bool header = false;
  if (sentence_start_) {
    switch (OpeningOf(words, literal)) {
      case Opening::kStatement:
        break;
      case Opening::kDivision:
        header = true;
        in_procedure_ = words[0] == "PROCEDURE";
        if (in_procedure_) state_.seek_debugging = false;
        in_identification_ = words[0] == "IDENTIFICATION" || words[0] == "ID";
        break;
      case Opening::kHeader:
        header = true;
        break;
      case Opening::kNameAlone:
        // A name (and SECTION) alone on its line: a header when the full stop opens the next.
        header = NextCodeStartsWithFullStop();
        break;
    }
  }
  // A header that starts a sentence later in the line starts a line of its own.
  if (in_procedure_) {
    if (size_t split = HeaderInside(text, line.traits); split != std::string_view::npos) {
      ProgramLine rest;
      rest.kind = ProgramLine::Kind::kCode;
      rest.columns = line.columns;
      rest.text.assign(text.substr(split));
      rest.traits = ScanLine(rest.text);
      line.text.resize(split);
      line.traits = ScanLine(line.text);
      text = line.text;
      ahead_.push_front(std::move(rest));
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
  sentence_start_ = EndsWithFullStop(text, line.traits);
  if (header && in_identification_ && IsCommentEntryParagraph(words[0])) in_comment_entry_ = true;
}

namespace {

// The first character of `text` that is not a space, or npos; eight at a time.
size_t FirstNonSpace(std::string_view text) {
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    if (uint64_t differ = LoadEight(text.data() + i) ^ (kEachByte * ' '); differ != 0) {
      return i + static_cast<size_t>(std::countr_zero(differ)) / 8;
    }
  }
  for (; i < text.size(); ++i) {
    if (text[i] != ' ') return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::string_view RealWorldHint::CheckClosely(std::string_view record) {
  if (given_) return {};
  size_t first = FirstNonSpace(record);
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
  // The places of P or p followed by R or r, the only ones where the words can start.
  for (size_t at = FindPair(record, 0, 'p', 'r', 0x20);
       at != std::string_view::npos && at + 18 <= record.size();
       at = FindPair(record, at + 1, 'p', 'r', 0x20)) {
    if (!EqualsUpper(record.substr(at, 9), "PROCEDURE")) continue;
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
