#include "source/copy_expander.h"

#include <dirent.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/bytes.h"
#include "platform/letter_case.h"
#include "source/line_scan.h"

namespace kel {
namespace {

bool IsBlankText(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

using Token = TextWord;

// What a character does to a word running through it: nothing (most), ends it, ends it before
// a space or the line end (the separator full stop, comma and semicolon), or ends it when doubled
// in pseudo-text (==). One look-up in place of a chain of compares for every character.
enum class WordEnd : uint8_t { kNo, kAlways, kBeforeSpace, kDoubled };

constexpr std::array<WordEnd, 256> MakeWordEnds() {
  std::array<WordEnd, 256> t{};
  for (unsigned char c : {' ', '"', '\'', '(', ')', ':'}) t[c] = WordEnd::kAlways;
  for (unsigned char c : {'.', ',', ';'}) t[c] = WordEnd::kBeforeSpace;
  t['='] = WordEnd::kDoubled;
  return t;
}

constexpr std::array<WordEnd, 256> kWordEnds = MakeWordEnds();

bool EndsWord(std::string_view text, size_t i, bool pseudo_marks) {
  switch (kWordEnds[static_cast<unsigned char>(text[i])]) {
    case WordEnd::kNo:
      return false;
    case WordEnd::kAlways:
      return true;
    case WordEnd::kBeforeSpace:
      return i + 1 == text.size() || text[i + 1] == ' ';
    case WordEnd::kDoubled:
      return pseudo_marks && i + 1 < text.size() && text[i + 1] == '=';
  }
  return false;
}

// The first place from `pos` on that is not a space, or the size of `text`. Eight characters at
// a time: columns of spaces stand between the words of most lines.
size_t SkipSpaces(std::string_view text, size_t pos) {
  for (; pos + 8 <= text.size(); pos += 8) {
    if (uint64_t differ = LoadEight(text.data() + pos) ^ (kEachByte * ' '); differ != 0) {
      return pos + static_cast<size_t>(std::countr_zero(differ)) / 8;
    }
  }
  while (pos < text.size() && text[pos] == ' ') ++pos;
  return pos;
}

}  // namespace

bool NextTextWord(std::string_view text, size_t pos, TextWord* token, bool pseudo_marks) {
  for (;;) {
    pos = SkipSpaces(text, pos);
    if (pos >= text.size()) return false;
    char c = text[pos];
    if ((c == ',' || c == ';') && (pos + 1 == text.size() || text[pos + 1] == ' ')) {
      ++pos;  // a separator comma or semicolon stands for a space
      continue;
    }
    break;
  }
  token->start = pos;
  token->literal = false;
  char c = text[pos];
  if (c == '"' || c == '\'') {
    size_t i = pos + 1;
    for (;;) {
      if (i >= text.size()) break;
      if (text[i] == c) {
        if (i + 1 < text.size() && text[i + 1] == c) {
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      ++i;
    }
    token->end = i;
    token->literal = true;
    return true;
  }
  if (pseudo_marks && c == '=' && pos + 1 < text.size() && text[pos + 1] == '=') {
    token->end = pos + 2;
    return true;
  }
  if (c == '(' || c == ')' || c == ':' || c == '.') {
    token->end = pos + 1;
    return true;
  }
  size_t i = pos + 1;
  for (;;) {
    while (i < text.size() && kWordEnds[static_cast<unsigned char>(text[i])] == WordEnd::kNo) ++i;
    if (i >= text.size() || EndsWord(text, i, pseudo_marks)) break;
    ++i;
  }
  token->end = i;
  return true;
}

namespace {

bool NextToken(std::string_view text, size_t pos, Token* token, bool pseudo_marks) {
  return NextTextWord(text, pos, token, pseudo_marks);
}

std::vector<Token> Tokens(std::string_view text, bool pseudo_marks) {
  std::vector<Token> tokens;
  Token t;
  size_t pos = 0;
  while (NextToken(text, pos, &t, pseudo_marks)) {
    tokens.push_back(t);
    pos = t.end;
  }
  return tokens;
}

}  // namespace

bool MayHoldStatementWord(std::string_view text) {
  // Clearing the bit between the cases of each character leaves a letter in upper case and maps
  // only the two cases of a letter onto it: four characters compared with a word of letters in
  // one step.
  constexpr uint64_t kFold = 0xDFDFDFDF;
  const uint64_t copy = LoadFour("COPY"), repl = LoadFour("REPL"), lace = LoadFour("LACE");
  auto at = [&](size_t i) {
    const char* p = text.data() + i;
    if (i + 4 > text.size()) return false;
    if ((LoadFour(p) & kFold) == copy) return true;
    return i + 7 <= text.size() && (LoadFour(p) & kFold) == repl &&
           (LoadFour(p + 3) & kFold) == lace;
  };
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen places at a time: only those of a C followed by an O, or an R followed by an E, are
  // looked at (the characters after the text are not read).
  const __m128i fold = _mm_set1_epi8(static_cast<char>(0xDF));
  const __m128i c = _mm_set1_epi8('C'), o = _mm_set1_epi8('O');
  const __m128i r = _mm_set1_epi8('R'), e = _mm_set1_epi8('E');
  for (; i + 17 <= text.size(); i += 16) {
    const __m128i here =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i)), fold);
    const __m128i next =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i + 1)), fold);
    const __m128i pairs =
        _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(here, c), _mm_cmpeq_epi8(next, o)),
                     _mm_and_si128(_mm_cmpeq_epi8(here, r), _mm_cmpeq_epi8(next, e)));
    for (unsigned m = static_cast<unsigned>(_mm_movemask_epi8(pairs)); m != 0; m &= m - 1) {
      if (at(i + static_cast<size_t>(std::countr_zero(m)))) return true;
    }
  }
#endif
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t v = LoadEight(text.data() + i) & ~(kEachByte * 0x20);
    // Only the places of a C or an R are looked at (LoadEight puts the first one lowest).
    for (uint64_t m = BytesEqual(v, 'C') | BytesEqual(v, 'R'); m != 0; m &= m - 1) {
      if (at(i + static_cast<size_t>(std::countr_zero(m)) / 8)) return true;
    }
  }
  for (; i < text.size(); ++i) {
    if (at(i)) return true;
  }
  return false;
}

namespace {

// The start of the first COPY or REPLACE word of `text`, or npos.
size_t FindStatementWord(std::string_view text) {
  if (!MayHoldStatementWord(text)) return std::string_view::npos;
  Token t;
  size_t pos = 0;
  while (NextToken(text, pos, &t, false)) {
    std::string_view word = text.substr(t.start, t.end - t.start);
    if (!t.literal && (EqualsUpper(word, "COPY") || EqualsUpper(word, "REPLACE"))) return t.start;
    pos = t.end;
  }
  return std::string_view::npos;
}

std::string Folded(std::string_view text) {
  std::string out(text);
  FoldCase(&out);
  return out;
}

// Statement tokens as texts, for the parser below.
class StatementParser {
 public:
  explicit StatementParser(std::string_view text) : text_(text), tokens_(Tokens(text, true)) {}

  bool AtEnd() const { return i_ >= tokens_.size() || Is("."); }
  bool Is(std::string_view upper) const {
    return i_ < tokens_.size() && !tokens_[i_].literal && EqualsUpper(Text(i_), upper);
  }
  std::string_view Text(size_t k) const {
    return text_.substr(tokens_[k].start, tokens_[k].end - tokens_[k].start);
  }
  bool literal() const { return i_ < tokens_.size() && tokens_[i_].literal; }
  std::string_view Take() { return i_ < tokens_.size() ? Text(i_++) : std::string_view(); }
  void Skip() { ++i_; }

  // One operand of a pair: pseudo-text, a literal, or a word with its qualifiers and subscripts.
  // Its text words go to `words`. False when there is none.
  bool Operand(std::vector<std::string>* words) {
    words->clear();
    if (AtEnd()) return false;
    if (Is("==")) {
      Skip();
      while (i_ < tokens_.size() && !Is("==")) words->push_back(Folded(Take()));
      Skip();
      return true;
    }
    words->push_back(Folded(Take()));
    for (;;) {
      if ((Is("OF") || Is("IN")) && i_ + 1 < tokens_.size()) {
        words->push_back(Folded(Take()));
        words->push_back(Folded(Take()));
      } else if (Is("(")) {
        int depth = 0;
        do {
          if (Is("(")) ++depth;
          if (Is(")")) --depth;
          words->push_back(Folded(Take()));
        } while (depth > 0 && i_ < tokens_.size() && !Is("."));
      } else {
        return true;
      }
    }
  }

  // Pairs `operand BY operand` up to the full stop.
  std::vector<Replacement> Pairs() {
    std::vector<Replacement> pairs;
    while (!AtEnd()) {
      Replacement r;
      if (Is("LEADING")) {
        r.mode = Replacement::Mode::kLeading;
        Skip();
      } else if (Is("TRAILING")) {
        r.mode = Replacement::Mode::kTrailing;
        Skip();
      }
      if (!Operand(&r.pattern) || !Is("BY")) break;
      Skip();
      std::vector<std::string> by;
      if (!Operand(&by)) break;
      for (const std::string& w : by) {
        if (!r.by.empty()) r.by.push_back(' ');
        r.by.append(w);
      }
      // A partial replacement takes one word.
      if (r.mode != Replacement::Mode::kWords && r.pattern.size() != 1) continue;
      if (!r.pattern.empty()) pairs.push_back(std::move(r));
    }
    return pairs;
  }

 private:
  std::string_view text_;
  std::vector<Token> tokens_;
  size_t i_ = 0;
};

}  // namespace

void FoldCase(std::string* text) { FoldCase(text->data(), text->size()); }

void FoldCase(char* p, size_t n) {
  {
    // A line without a small letter (all of many programs) has nothing to fold, whatever its
    // literals: settled by one scan.
    uint64_t small = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t v;
      std::memcpy(&v, p + i, sizeof v);
      small |= SmallLetters(v);
    }
    for (; i < n; ++i) small |= p[i] >= 'a' && p[i] <= 'z';
    if (small == 0) return;
  }
  char quote = 0;
  for (size_t i = 0; i < n;) {
    // Outside literals, eight characters without a quote or an apostrophe at once.
    if (quote == 0 && i + 8 <= n) {
      uint64_t v;
      std::memcpy(&v, p + i, sizeof v);
      if (!HasByte(v, '"') && !HasByte(v, '\'')) {
        v = UpperLetters(v);
        std::memcpy(p + i, &v, sizeof v);
        i += 8;
        continue;
      }
    }
    if (quote != 0) {
      // Inside a literal: straight to its closing quote.
      const void* close = std::memchr(p + i, quote, n - i);
      if (close == nullptr) return;
      i = static_cast<size_t>(static_cast<const char*>(close) - p) + 1;
      quote = 0;
      continue;
    }
    char& c = p[i++];
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
}

void ApplyReplacements(const std::vector<Replacement>& list, std::string* text) {
  if (list.empty()) return;
  std::vector<Token> tokens = Tokens(*text, false);
  std::string out;
  size_t copied = 0;  // characters of `text` already in `out`
  auto word = [&](size_t k) {
    return std::string_view(*text).substr(tokens[k].start, tokens[k].end - tokens[k].start);
  };
  bool changed = false;
  for (size_t k = 0; k < tokens.size();) {
    size_t matched = 0;
    for (const Replacement& r : list) {
      if (r.mode != Replacement::Mode::kWords) {
        std::string_view w = word(k);
        const std::string& p = r.pattern[0];
        if (tokens[k].literal || w.size() < p.size()) continue;
        size_t at = r.mode == Replacement::Mode::kLeading ? 0 : w.size() - p.size();
        if (w.substr(at, p.size()) != p) continue;
        out.append(*text, copied, tokens[k].start + at - copied);
        out.append(r.by);
        copied = tokens[k].start + at + p.size();
        matched = 1;
        break;
      }
      if (k + r.pattern.size() > tokens.size()) continue;
      bool all = true;
      for (size_t j = 0; j < r.pattern.size() && all; ++j) all = word(k + j) == r.pattern[j];
      if (!all) continue;
      out.append(*text, copied, tokens[k].start - copied);
      out.append(r.by);
      copied = tokens[k + r.pattern.size() - 1].end;
      matched = r.pattern.size();
      break;
    }
    if (matched > 0) {
      changed = true;
      k += matched;
    } else {
      ++k;
    }
  }
  if (!changed) return;
  out.append(*text, copied, std::string::npos);
  text->swap(out);
}

std::vector<std::string> SplitFolderList(std::string_view list) {
  std::vector<std::string> folders;
  while (!list.empty()) {
    size_t colon = list.find(':');
    std::string_view part = list.substr(0, colon);
    if (!part.empty()) folders.emplace_back(part);
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return folders;
}

namespace {

bool EqualIgnoringLetterCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

}  // namespace

const std::vector<std::string>* FolderMemberLibrary::Listing(const std::string& dir) {
  auto it = listings_.find(dir);
  if (it == listings_.end()) {
    std::optional<std::vector<std::string>> names;
    if (DIR* d = ::opendir(dir.empty() ? "." : dir.c_str())) {
      names.emplace();
      while (struct dirent* e = ::readdir(d)) names->emplace_back(e->d_name);
      ::closedir(d);
    }
    it = listings_.emplace(dir, std::move(names)).first;
  }
  return it->second ? &*it->second : nullptr;
}

std::unique_ptr<PhysicalLines> FolderMemberLibrary::Open(std::string_view name,
                                                         std::string_view library,
                                                         std::string* path) {
  if (name.empty()) return nullptr;
  std::string upper(name), lower(name);
  for (char& c : upper) c = Upper(c);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  static constexpr std::array<std::string_view, 7> kExtensions = {"",     ".cpy", ".CPY", ".cbl",
                                                                  ".CBL", ".cob", ".COB"};
  std::vector<std::string> prefixes;
  if (name.front() == '/') prefixes.emplace_back();  // a path from the root: only itself
  for (const std::string& folder : name.front() == '/' ? std::vector<std::string>() : folders_) {
    std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (!library.empty()) prefixes.push_back(base + std::string(library) + "/");
    prefixes.push_back(base);
  }
  for (const std::string& prefix : prefixes) {
    for (std::string_view spelling : {name, std::string_view(upper), std::string_view(lower)}) {
      // A file is found under its name, or else under the first name of its folder that is
      // the same but for letter case; the folder's listing tells which without a look at the
      // disk for every spelling that is not there.
      const std::vector<std::string>* listing =
          spelling.find('/') == std::string_view::npos ? Listing(prefix) : nullptr;
      for (std::string_view ext : kExtensions) {
        std::string candidate = prefix + std::string(spelling) + std::string(ext);
        if (listing != nullptr) {
          const std::string leaf = candidate.substr(prefix.size());
          if (std::find(listing->begin(), listing->end(), leaf) == listing->end()) {
            auto same = std::find_if(listing->begin(), listing->end(), [&](const std::string& n) {
              return EqualIgnoringLetterCase(n, leaf);
            });
            if (same == listing->end()) continue;
            candidate = prefix + *same;
          }
        }
        auto file = std::make_unique<FilePhysicalLines>();
        if (file->Open(candidate) == OpenStatus::kOk) {
          *path = file->path();
          return file;
        }
      }
    }
  }
  return nullptr;
}

// ---- Expander ----

struct CopyExpander::Member {
  std::unique_ptr<PhysicalLines> lines;
  FormatReader reader;
  std::string path;
  std::vector<Replacement> replacing;
  bool has_after = false;
  ProgramLine after;  // the rest of the COPY statement's line, read when the member ends
  Member(std::unique_ptr<PhysicalLines> l, FormatState& state)
      : lines(std::move(l)), reader(*lines, state) {}
};

CopyExpander::CopyExpander(FormatReader& main, FormatState& state, MemberLibrary& library,
                           CopyEvents& events)
    : main_(main), state_(state), library_(library), events_(events) {}

CopyExpander::~CopyExpander() = default;

bool CopyExpander::Next(ProgramLine* line) {
  while (ready_.empty()) {
    int origin = 0;
    if (!statement_.active) {
      // Most lines hold no COPY or REPLACE: they go out at once.
      if (!Fetch(line, &origin)) break;
      if (line->kind == ProgramLine::Kind::kComment) return true;
      if (FindStatementWord(line->text) == std::string::npos) {
        Emit(*line, origin);
        return true;
      }
      Process(std::move(*line), origin);
      continue;
    }
    if (!Fetch(&fetched_, &origin)) {
      statement_.active = false;
      events_.Problem(CopyProblem::kUnended, "", statement_.line);
      return false;
    }
    Process(std::move(fetched_), origin);
  }
  if (ready_.empty()) return false;
  *line = std::move(ready_.front().first);
  // The text buffer the caller's line held before goes back to the next read, which then needs
  // no new one: one allocation and one release per line fewer.
  std::string& spare = ready_.front().first.text;
  if (spare.capacity() > fetched_.text.capacity()) fetched_.text.swap(spare);
  ready_.pop_front();
  return true;
}

bool CopyExpander::Fetch(ProgramLine* line, int* origin) {
  for (;;) {
    if (members_.empty()) {
      *origin = 0;
      if (pushed_) {
        *line = std::move(pushed_line_);
        pushed_ = false;
        return true;
      }
      return main_.Next(line);
    }
    Member& member = *members_.back();
    if (member.reader.Next(line)) {
      *origin = depth();
      return true;
    }
    bool has_after = member.has_after;
    ProgramLine after = std::move(member.after);
    members_.pop_back();
    if (has_after) {
      *line = std::move(after);
      *origin = depth();
      return true;
    }
  }
}

void CopyExpander::Process(ProgramLine line, int origin) {
  for (;;) {
    if (line.kind == ProgramLine::Kind::kComment) {
      ready_.emplace_back(std::move(line), origin);
      return;
    }
    if (statement_.active) {
      size_t end = Collect(line.text, 0);
      if (end == std::string::npos) return;  // the whole line belongs to the statement
      std::fill(line.text.begin(), line.text.begin() + static_cast<long>(end), ' ');
      line.kind = ProgramLine::Kind::kCode;
      if (Perform()) {
        if (!IsBlankText(line.text)) {
          line.traits = ScanLine(line.text);
          members_.back()->has_after = true;
          members_.back()->after = std::move(line);
        }
        return;
      }
      if (IsBlankText(line.text)) return;
      continue;
    }
    line.traits = ScanLine(line.text);
    size_t at = FindStatementWord(line.text);
    if (at == std::string::npos) {
      Emit(line, origin);
      ready_.emplace_back(std::move(line), origin);
      return;
    }
    if (!IsBlankText(std::string_view(line.text).substr(0, at))) {
      ProgramLine head = line;
      head.text.resize(at);
      head.traits = ScanLine(head.text);
      Emit(head, origin);
      ready_.emplace_back(std::move(head), origin);
    }
    std::fill(line.text.begin(), line.text.begin() + static_cast<long>(at), ' ');
    statement_.active = true;
    statement_.origin = origin;
    statement_.text.clear();
    statement_.pseudo_open = false;
    statement_.line = main_line();
  }
}

size_t CopyExpander::Collect(std::string_view text, size_t from) {
  // The full stop that ends the statement: outside pseudo-text and literals, before a space or
  // the end of the line.
  constexpr size_t kStatementLimit = 1 << 16;
  // Whether the text so far left pseudo-text open is kept with the statement, so that each line
  // is read once: reading the whole statement again for every line of it made a statement of
  // many lines cost the square of its length.
  Token t;
  size_t pos = from;
  bool& open = statement_.pseudo_open;
  statement_.text.push_back(' ');
  while (NextToken(text, pos, &t, true)) {
    std::string_view word = text.substr(t.start, t.end - t.start);
    if (!t.literal && word == "==") open = !open;
    if (!t.literal && !open && word == ".") {
      statement_.text.append(text.substr(from, t.end - from));
      return t.end;
    }
    pos = t.end;
  }
  statement_.text.append(text.substr(from));
  if (statement_.text.size() > kStatementLimit) {
    statement_.active = false;
    events_.Problem(CopyProblem::kUnended, "", statement_.line);
  }
  return std::string::npos;
}

bool CopyExpander::Perform() {
  statement_.active = false;
  StatementParser p(statement_.text);
  if (p.Is("REPLACE")) {
    p.Skip();
    if (p.Is("LAST")) p.Skip();
    if (p.Is("OFF")) {
      replace_.clear();
      return false;
    }
    bool also = p.Is("ALSO");
    if (also) p.Skip();
    std::vector<Replacement> pairs = p.Pairs();
    if (!also) replace_.clear();
    for (Replacement& r : pairs) replace_.push_back(std::move(r));
    return false;
  }
  p.Skip();  // COPY
  if (p.AtEnd()) return false;
  bool literal = p.literal();
  std::string name(p.Take());
  if (literal && name.size() >= 2) name = name.substr(1, name.size() - 2);
  std::string library;
  if (p.Is("OF") || p.Is("IN")) {
    p.Skip();
    bool lib_literal = p.literal();
    library = std::string(p.Take());
    if (lib_literal && library.size() >= 2) library = library.substr(1, library.size() - 2);
  }
  if (p.Is("SUPPRESS")) {
    p.Skip();
    if (p.Is("PRINTING")) p.Skip();
  }
  std::vector<Replacement> replacing;
  if (p.Is("REPLACING")) {
    p.Skip();
    replacing = p.Pairs();
  }
  if (depth() >= kMaxCopyDepth || opens_ >= kMaxCopyOpens) {
    events_.Problem(CopyProblem::kTooDeep, name, statement_.line);
    return false;
  }
  std::string path;
  std::unique_ptr<PhysicalLines> lines = library_.Open(name, library, &path);
  if (lines == nullptr) {
    events_.Problem(CopyProblem::kMissing, name, statement_.line);
    return false;
  }
  for (const auto& member : members_) {
    if (member->path == path) {
      events_.Problem(CopyProblem::kCycle, name, statement_.line);
      return false;
    }
  }
  ++opens_;
  auto member = std::make_unique<Member>(std::move(lines), state_);
  member->path = path;
  member->replacing = std::move(replacing);
  members_.push_back(std::move(member));
  return true;
}

const std::vector<Replacement>* CopyExpander::ReplacingAt(int origin) const {
  if (origin < 1 || origin > depth()) return nullptr;
  return &members_[static_cast<size_t>(origin - 1)]->replacing;
}

void CopyExpander::Emit(ProgramLine& line, int origin) {
  if (line.traits.lower) {
    if (line.traits.quote) {
      FoldCase(&line.text);
    } else {
      UpperCaseAll(&line.text);
    }
    line.traits.lower = false;
  }
  const std::vector<Replacement>* replacing = ReplacingAt(origin);
  if ((replacing != nullptr && !replacing->empty()) || !replace_.empty()) {
    if (replacing != nullptr) ApplyReplacements(*replacing, &line.text);
    ApplyReplacements(replace_, &line.text);
    line.traits = ScanLine(line.text);
    line.traits.lower = false;
  }
}

}  // namespace kel
