// One level per open scope: levels_[0] is the sentence itself, above it IF, EVALUATE, phrase and
// in-line PERFORM levels. A closing word (END-IF, END-EVALUATE, END-PERFORM, a statement's END-
// word, ELSE, WHEN, the next phrase) closes every level above the one it belongs to, so that a
// phrase or IF left open without its own END- word ends where its enclosing scope ends. A level
// "always jumps" when every way through it ends in a plain GO TO: an IF with both parts marked,
// an EVALUATE with WHEN OTHER and every branch marked. Phrases and loop bodies may be skipped,
// so they never do. The end of the sentence is unreachable exactly when a top-level statement
// always jumps; a plain GO TO at the top level keeps it reachable as in the plain scan, its
// effect shown by the blank flag of the next record.
#include "flow/scope_scan.h"

#include <array>
#include <string_view>
#include <utility>

#include "flow/statement_scan.h"
#include "platform/bytes.h"

namespace kel {

enum class ScopeScan::Verb : uint8_t {
  kNone,
  kRead,
  kReturn,
  kWrite,
  kRewrite,
  kDelete,
  kStart,
  kSearch,
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kCompute,
  kCall,
  kString,
  kUnstring,
  kAccept,
  kDisplay,
  kReceive,
  kCount,
};

enum class ScopeScan::Phrase : uint8_t {
  kAtEnd,
  kInvalidKey,
  kSizeError,
  kOverflow,
  kException,
  kEndOfPage,
  kSearchWhen,
  kUnknown,  // a phrase word no open statement takes: conditional all the same
};

// The verbs are the first values, so that a verb word converts to its Verb and back.
enum class ScopeScan::Word : uint8_t {
  kOther = static_cast<uint8_t>(Verb::kCount),
  kVerbEnd,  // END-READ ... END-RECEIVE: kVerbEnd + verb
  kFullStop = kVerbEnd + static_cast<uint8_t>(Verb::kCount),
  kIf,
  kElse,
  kEndIf,
  kEvaluate,
  kWhen,
  kWhenOther,  // OTHER
  kEndEvaluate,
  kPerform,
  kEndPerform,
  kGo,
  kStop,
  kExit,
  kGoback,
  kExec,
  kEndExec,
  kNot,
  kAt,
  kOn,
  kEnd,
  kEndOfPage,
  kInvalid,
  kSize,
  kError,
  kOverflow,
  kException,
  kOtherVerb,  // another statement verb (class "V")
};

namespace {

using Word = ScopeScan::Word;
using Verb = ScopeScan::Verb;
using Phrase = ScopeScan::Phrase;

constexpr Word VerbWord(Verb v) { return static_cast<Word>(v); }
constexpr Word VerbEndWord(Verb v) {
  return static_cast<Word>(static_cast<uint8_t>(Word::kVerbEnd) + static_cast<uint8_t>(v));
}
constexpr bool IsVerb(Word w) {
  return w != Word::kOther && static_cast<uint8_t>(w) < static_cast<uint8_t>(Verb::kCount);
}
constexpr bool IsVerbEnd(Word w) {
  return static_cast<uint8_t>(w) >= static_cast<uint8_t>(Word::kVerbEnd) &&
         static_cast<uint8_t>(w) < static_cast<uint8_t>(Word::kFullStop);
}
constexpr Verb EndedVerb(Word w) {
  return static_cast<Verb>(static_cast<uint8_t>(w) - static_cast<uint8_t>(Word::kVerbEnd));
}

// Whether `verb` takes `phrase`.
bool Takes(Verb verb, Phrase phrase) {
  switch (phrase) {
    case Phrase::kAtEnd:
      return verb == Verb::kRead || verb == Verb::kReturn || verb == Verb::kSearch ||
             verb == Verb::kReceive;
    case Phrase::kInvalidKey:
      return verb == Verb::kRead || verb == Verb::kWrite || verb == Verb::kRewrite ||
             verb == Verb::kDelete || verb == Verb::kStart;
    case Phrase::kSizeError:
      return verb == Verb::kAdd || verb == Verb::kSubtract || verb == Verb::kMultiply ||
             verb == Verb::kDivide || verb == Verb::kCompute;
    case Phrase::kOverflow:
      return verb == Verb::kString || verb == Verb::kUnstring || verb == Verb::kCall;
    case Phrase::kException:
      return verb == Verb::kCall || verb == Verb::kAccept || verb == Verb::kDisplay;
    case Phrase::kEndOfPage:
      return verb == Verb::kWrite;
    case Phrase::kSearchWhen:
      return verb == Verb::kSearch;
    case Phrase::kUnknown:
      return false;
  }
  return false;
}

// Sixteen characters as two integers of eight, the first the lowest byte: `w` padded with spaces.
constexpr uint64_t Eight(std::string_view w, size_t from) {
  uint64_t v = 0;
  for (size_t i = from + 8; i-- > from;) {
    v = v << 8 | static_cast<uint8_t>(i < w.size() ? w[i] : ' ');
  }
  return v;
}
constexpr uint64_t kSpaces = Eight("", 0);

// The words, found by one probe: the multiplier spreads them over 256 slots without two in one
// slot (checked below).
struct WordSlot {
  uint64_t first = 0;  // NUL characters in an unused slot: no item text matches it
  uint64_t second = 0;
  Word word = Word::kOther;
};
struct WordSlots {
  std::array<WordSlot, 256> slots{};
  bool distinct = true;
};
constexpr size_t SlotOf(uint64_t first, uint64_t second) {
  return ((first + second * 3) * 0xA4946D15B17DD255ull) >> 56;
}

constexpr WordSlots MakeWordSlots() {
  constexpr std::pair<std::string_view, Word> kWords[] = {
      {"IF", Word::kIf},
      {"ELSE", Word::kElse},
      {"END-IF", Word::kEndIf},
      {"EVALUATE", Word::kEvaluate},
      {"WHEN", Word::kWhen},
      {"OTHER", Word::kWhenOther},
      {"END-EVALUATE", Word::kEndEvaluate},
      {"PERFORM", Word::kPerform},
      {"END-PERFORM", Word::kEndPerform},
      {"GO", Word::kGo},
      {"STOP", Word::kStop},
      {"EXIT", Word::kExit},
      {"GOBACK", Word::kGoback},
      {"EXEC", Word::kExec},
      {"EXECUTE", Word::kExec},
      {"END-EXEC", Word::kEndExec},
      {"NOT", Word::kNot},
      {"AT", Word::kAt},
      {"ON", Word::kOn},
      {"END", Word::kEnd},
      {"END-OF-PAGE", Word::kEndOfPage},
      {"EOP", Word::kEndOfPage},
      {"INVALID", Word::kInvalid},
      {"SIZE", Word::kSize},
      {"ERROR", Word::kError},
      {"OVERFLOW", Word::kOverflow},
      {"EXCEPTION", Word::kException},
  };
  constexpr std::pair<std::string_view, Verb> kVerbs[] = {
      {"READ", Verb::kRead},         {"RETURN", Verb::kReturn},   {"WRITE", Verb::kWrite},
      {"REWRITE", Verb::kRewrite},   {"DELETE", Verb::kDelete},   {"START", Verb::kStart},
      {"SEARCH", Verb::kSearch},     {"ADD", Verb::kAdd},         {"SUBTRACT", Verb::kSubtract},
      {"MULTIPLY", Verb::kMultiply}, {"DIVIDE", Verb::kDivide},   {"COMPUTE", Verb::kCompute},
      {"CALL", Verb::kCall},         {"STRING", Verb::kString},   {"UNSTRING", Verb::kUnstring},
      {"ACCEPT", Verb::kAccept},     {"DISPLAY", Verb::kDisplay}, {"RECEIVE", Verb::kReceive},
  };
  constexpr std::string_view kEnds[] = {
      "END-READ",   "END-RETURN", "END-WRITE",    "END-REWRITE",  "END-DELETE",  "END-START",
      "END-SEARCH", "END-ADD",    "END-SUBTRACT", "END-MULTIPLY", "END-DIVIDE",  "END-COMPUTE",
      "END-CALL",   "END-STRING", "END-UNSTRING", "END-ACCEPT",   "END-DISPLAY", "END-RECEIVE",
  };
  static_assert(std::size(kEnds) == std::size(kVerbs));
  WordSlots table;
  auto put = [&table](std::string_view text, Word word) {
    const uint64_t first = Eight(text, 0);
    const uint64_t second = Eight(text, 8);
    WordSlot& slot = table.slots[SlotOf(first, second)];
    if (slot.word != Word::kOther) table.distinct = false;
    slot = {first, second, word};
  };
  for (const auto& [text, word] : kWords) put(text, word);
  for (size_t i = 0; i < std::size(kVerbs); ++i) {
    put(kVerbs[i].first, VerbWord(kVerbs[i].second));
    put(kEnds[i], VerbEndWord(kVerbs[i].second));
  }
  return table;
}
constexpr WordSlots kWordSlots = MakeWordSlots();
static_assert(kWordSlots.distinct, "two scope words share a slot: choose another multiplier");

Word Classify(const BlockItem& item) {
  if (item.type != 'W') return TextIs(item, ".") ? Word::kFullStop : Word::kOther;
  // Columns 17 to 30 are spaces in every word of the table (columns 23 to 30 are read as one
  // integer that overlaps the one before).
  const char* text = item.text.view().data();
  const Word verb = item.cls == 'V' ? Word::kOtherVerb : Word::kOther;
  if (LoadEight(text + 16) != kSpaces || LoadEight(text + 22) != kSpaces) return verb;
  const uint64_t first = LoadEight(text);
  const uint64_t second = LoadEight(text + 8);
  const WordSlot& slot = kWordSlots.slots[SlotOf(first, second)];
  return slot.first == first && slot.second == second ? slot.word : verb;
}

}  // namespace

ScopeScan::Word ScopeScan::CurrentWord() const { return WordAt(scan_.cursor()); }

void ScopeScan::Run() {
  const int count = scan_.count();
  if (words_.size() < static_cast<size_t>(count)) words_.resize(static_cast<size_t>(count));
  for (int k = 1; k <= count; ++k) words_[k - 1] = Classify(scan_.At(k));
  FlowState& state = scan_.state();
  depth_ = 0;
  levels_[0] = Level();
  top_jumps_ = false;
  scan_.SetCursor(1);
  while (!scan_.AtEnd()) {
    const Word word = CurrentWord();
    Level& top = levels_[depth_];
    switch (word) {
      case Word::kFullStop:
        CloseAbove(0);
        scan_.Advance();
        break;
      case Word::kIf:
      case Word::kEvaluate:
        top.pending = Verb::kNone;
        if (!Open(word == Word::kIf ? Kind::kIf : Kind::kEvaluate)) return TooDeep();
        scan_.Advance();
        break;
      case Word::kElse:
        OnElse();
        break;
      case Word::kEndIf:
        OnEnd(Kind::kIf);
        break;
      case Word::kWhen:
        OnWhen();
        break;
      case Word::kEndEvaluate:
        OnEnd(Kind::kEvaluate);
        break;
      case Word::kEndPerform:
        OnEnd(Kind::kLoop);
        break;
      case Word::kPerform:
      case Word::kGo:
      case Word::kStop:
      case Word::kGoback:
        top.pending = Verb::kNone;
        Transfer(word);
        if (depth_ > kMaxDepth) return TooDeep();
        break;
      case Word::kExit:
        top.pending = Verb::kNone;
        OnExit();
        break;
      case Word::kExec:
        top.pending = Verb::kNone;
        OnExec();
        break;
      case Word::kOther: {
        // Most of a sentence: names, literals, spaces and the words no statement starts with.
        int k = scan_.cursor() + 1;
        while (k <= count && words_[k - 1] == Word::kOther) ++k;
        scan_.SetCursor(k);
        break;
      }
      case Word::kOtherVerb:
        top.pending = Verb::kNone;
        scan_.Advance();
        break;
      case Word::kNot:
      case Word::kAt:
      case Word::kOn:
      case Word::kInvalid:
      case Word::kSize:
      case Word::kOverflow:
      case Word::kException:
      case Word::kEndOfPage: {
        Phrase phrase;
        int words = 0;
        if (PhraseAt(&phrase, &words)) {
          OnPhrase(phrase, words);
          if (depth_ > kMaxDepth) return TooDeep();
        } else {
          scan_.Advance();
        }
        break;
      }
      default:
        if (IsVerb(word)) {
          top.pending = static_cast<Verb>(word);
        } else if (IsVerbEnd(word)) {
          OnEndVerb(EndedVerb(word));
          break;
        }
        scan_.Advance();  // END, ERROR, OTHER and END-EXEC out of place
        break;
    }
  }
  // A piece of an overlength sentence ends without its full stop: the scopes still open cannot
  // be judged, and the rest of the sentence follows in the next block, so its end is taken as
  // reachable.
  if (depth_ > 0) {
    console_.WriteLine("WARNING: IF-SCAN ABANDONED");
    depth_ = 0;
    return;
  }
  if (top_jumps_) state.sentence_reachable = false;
}

bool ScopeScan::Open(Kind kind) {
  if (depth_ == kMaxDepth) {
    depth_ = kMaxDepth + 1;  // marks the overflow for TooDeep()
    return false;
  }
  Level& level = levels_[++depth_];
  level = Level();
  level.kind = kind;
  return true;
}

void ScopeScan::Close() {
  const Level& level = levels_[depth_];
  bool jumps = false;
  switch (level.kind) {
    case Kind::kIf:
      jumps = level.in_else && level.then_jumps && level.part_jumps;
      break;
    case Kind::kEvaluate:
      jumps = level.other && level.branches && level.all_jump && level.part_jumps;
      break;
    case Kind::kTop:
    case Kind::kPhrase:
    case Kind::kLoop:
      break;
  }
  --depth_;
  if (jumps) {
    levels_[depth_].part_jumps = true;
    if (depth_ == 0) top_jumps_ = true;
  }
}

int ScopeScan::Innermost(Kind kind) const {
  for (int k = depth_; k > 0; --k) {
    if (levels_[k].kind == kind) return k;
  }
  return 0;
}

void ScopeScan::CloseAbove(int level) {
  while (depth_ > level) Close();
}

void ScopeScan::OnElse() {
  // The ELSE belongs to the innermost IF still in its then part; an IF already in its else part
  // ends here, and the ELSE goes on to the IF around it.
  for (int k = Innermost(Kind::kIf); k > 0; k = Innermost(Kind::kIf)) {
    if (!levels_[k].in_else) {
      CloseAbove(k);
      Level& level = levels_[k];
      level.then_jumps = level.part_jumps;
      level.part_jumps = false;
      level.in_else = true;
      level.pending = Verb::kNone;
      break;
    }
    CloseAbove(k - 1);
  }
  scan_.Advance();
}

void ScopeScan::OnWhen() {
  Level& top = levels_[depth_];
  if (top.pending == Verb::kSearch) {
    OnPhrase(Phrase::kSearchWhen, 1);
    return;
  }
  // The innermost EVALUATE, or SEARCH phrase, takes the WHEN.
  int k = depth_;
  while (k > 0 && levels_[k].kind != Kind::kEvaluate &&
         !(levels_[k].kind == Kind::kPhrase && levels_[k].owner == Verb::kSearch)) {
    --k;
  }
  if (k == 0 || levels_[k].kind == Kind::kPhrase) {
    OnPhrase(Phrase::kSearchWhen, 1);
    return;
  }
  CloseAbove(k);
  Level& evaluate = levels_[k];
  if (evaluate.branches) evaluate.all_jump = evaluate.all_jump && evaluate.part_jumps;
  evaluate.branches = true;
  evaluate.part_jumps = false;
  evaluate.pending = Verb::kNone;
  scan_.Advance();
  while (!scan_.AtEnd() && scan_.Current().type != 'W' && CurrentWord() != Word::kFullStop) {
    scan_.Advance();
  }
  if (!scan_.AtEnd() && CurrentWord() == Word::kWhenOther) {
    evaluate.other = true;
    scan_.Advance();
  }
}

void ScopeScan::OnEnd(Kind kind) {
  // A closing word with no open scope of its kind is passed over.
  if (int k = Innermost(kind); k > 0) CloseAbove(k - 1);
  scan_.Advance();
}

void ScopeScan::OnEndVerb(Verb verb) {
  scan_.Advance();
  // The END- word of a statement that took no phrase ends that statement only.
  if (levels_[depth_].pending == verb) {
    levels_[depth_].pending = Verb::kNone;
    return;
  }
  for (int k = depth_; k > 0; --k) {
    if (levels_[k].kind == Kind::kPhrase && levels_[k].owner == verb) {
      CloseAbove(k - 1);
      return;
    }
  }
}

bool ScopeScan::PhraseAt(Phrase* phrase, int* words) const {
  const int count = scan_.count();
  int k = scan_.cursor();
  // The next word item after entry k (spaces and separators passed over), or kOther.
  auto next = [&](int* at) {
    for (++*at; *at <= count; ++*at) {
      if (scan_.At(*at).type == 'W') return WordAt(*at);
      if (WordAt(*at) == Word::kFullStop) break;
    }
    return Word::kOther;
  };
  Word w = WordAt(k);
  if (w == Word::kNot) w = next(&k);
  switch (w) {
    case Word::kAt: {
      const Word after = next(&k);
      if (after == Word::kEnd) {
        *phrase = Phrase::kAtEnd;
      } else if (after == Word::kEndOfPage) {
        *phrase = Phrase::kEndOfPage;
      } else {
        return false;  // DISPLAY ... AT position and the like
      }
      break;
    }
    case Word::kEndOfPage:
      *phrase = Phrase::kEndOfPage;
      break;
    case Word::kInvalid: {
      *phrase = Phrase::kInvalidKey;
      int key = k;
      const Word after = next(&key);
      if (after == Word::kOther && TextIs(scan_.At(key), "KEY")) k = key;
      break;
    }
    case Word::kOn: {
      const Word after = next(&k);
      if (after == Word::kSize) {
        *phrase = Phrase::kSizeError;
        next(&k);  // ERROR
      } else if (after == Word::kOverflow) {
        *phrase = Phrase::kOverflow;
      } else if (after == Word::kException) {
        *phrase = Phrase::kException;
      } else {
        return false;  // DEPENDING ON, SORT ... ON ASCENDING KEY and the like
      }
      break;
    }
    case Word::kSize: {
      int error = k;
      if (next(&error) != Word::kError) return false;
      *phrase = Phrase::kSizeError;
      k = error;
      break;
    }
    case Word::kOverflow:
      *phrase = Phrase::kOverflow;
      break;
    case Word::kException:
      *phrase = Phrase::kException;
      break;
    default:
      return false;
  }
  *words = k - scan_.cursor() + 1;
  return true;
}

void ScopeScan::OnPhrase(Phrase phrase, int words) {
  // The phrase belongs to the innermost statement that takes it: one begun at some level, or
  // the one whose phrase is open (the next phrase then ends that one).
  Verb owner = Verb::kNone;
  int at = depth_;
  for (int k = depth_; k >= 0; --k) {
    if (Takes(levels_[k].pending, phrase)) {
      owner = levels_[k].pending;
      at = k;
      break;
    }
    if (levels_[k].kind == Kind::kPhrase && Takes(levels_[k].owner, phrase)) {
      owner = levels_[k].owner;
      at = k - 1;
      break;
    }
  }
  if (owner == Verb::kNone) phrase = Phrase::kUnknown;
  CloseAbove(at);
  levels_[depth_].pending = Verb::kNone;
  for (int i = 0; i < words; ++i) scan_.Advance();
  if (!Open(Kind::kPhrase)) return;
  levels_[depth_].owner = owner;
}

void ScopeScan::Transfer(Word word) {
  FlowState& state = scan_.state();
  state.flow_flag = depth_ > 0 ? CallsFlag::kConditional : CallsFlag::kUnconditional;
  switch (word) {
    case Word::kPerform:
      if (scan_.Perform() && !Open(Kind::kLoop)) return;
      break;
    case Word::kGo:
      scan_.GoTo();
      if (state.branch_jumped) levels_[depth_].part_jumps = true;
      break;
    default:
      scan_.Stop();
      break;
  }
}

void ScopeScan::OnExit() {
  // EXIT PROGRAM ends the program; EXIT PARAGRAPH, EXIT SECTION and EXIT PERFORM [CYCLE] leave
  // a procedure or a loop and are no transfer the calls file shows.
  scan_.state().flow_flag = depth_ > 0 ? CallsFlag::kConditional : CallsFlag::kUnconditional;
  scan_.Stop();
  if (scan_.AtEnd() || CurrentWord() != Word::kPerform) return;
  scan_.Advance();
  while (!scan_.AtEnd() && scan_.Current().type != 'W' && CurrentWord() != Word::kFullStop) {
    scan_.Advance();
  }
  if (!scan_.AtEnd() && TextIs(scan_.Current(), "CYCLE")) scan_.Advance();
}

void ScopeScan::OnExec() {
  // The words up to END-EXEC belong to another language; EXEC CICS RETURN and EXEC CICS XCTL
  // leave the program as GOBACK does.
  FlowState& state = scan_.state();
  std::string_view words[2];
  int seen = 0;
  for (scan_.Advance(); !scan_.AtEnd(); scan_.Advance()) {
    const Word w = CurrentWord();
    if (w == Word::kEndExec || w == Word::kFullStop) break;
    if (seen < 2 && scan_.Current().type == 'W') {
      words[seen++] = TrimRight(scan_.Current().text.view().substr(0, 30));
    }
  }
  if (!scan_.AtEnd() && CurrentWord() == Word::kEndExec) scan_.Advance();
  if (seen == 2 && words[0] == "CICS" && (words[1] == "RETURN" || words[1] == "XCTL")) {
    state.flow_flag = depth_ > 0 ? CallsFlag::kConditional : CallsFlag::kUnconditional;
    scan_.Write(CallsKind::kStop, words[1] == "RETURN" ? "EXEC CICS RETURN" : "EXEC CICS XCTL");
  }
}

void ScopeScan::TooDeep() {
  FlowState& state = scan_.state();
  console_.Write("WARNING: IF-SCAN DEEPER THAN 100 LEVELS IN PARAGRAPH ");
  console_.Write(state.paragraph.view());
  console_.Write("\n");
  depth_ = kMaxDepth;
  while (!scan_.AtEnd() && CurrentWord() != Word::kFullStop) {
    const Word w = CurrentWord();
    if (w == Word::kPerform || w == Word::kGo || w == Word::kStop || w == Word::kGoback) {
      Transfer(w);
      depth_ = kMaxDepth;  // an in-line PERFORM opens no level here
    } else {
      scan_.Advance();
    }
  }
  depth_ = 0;
}

}  // namespace kel
