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

#include "flow/statement_scan.h"

namespace kel {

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

namespace {

using Word = ScopeWord;
using Verb = ScopeVerb;
using Phrase = ScopeScan::Phrase;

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

}  // namespace

ScopeWord ScopeScan::WordAt(int k) const { return scan_.ScopeWordAt(k); }

ScopeWord ScopeScan::CurrentWord() const { return WordAt(scan_.cursor()); }

void ScopeScan::Run() {
  FlowState& state = scan_.state();
  depth_ = 0;
  levels_[0] = Level();
  top_jumps_ = false;
  // From stop to stop: the items between them are names, literals, spaces and words no
  // statement starts with. The stops and the words do not change while the sentence is scanned,
  // and only this loop looks for stops in a scope scan: it keeps its place in their list itself
  // (as NextStop() would, also where an analysis has moved the cursor past several).
  const int count = scan_.count();
  const int* const stops = scan_.stops();
  const ItemWords* const words = &scan_.WordsAt(1);
  int at = 0;
  for (int k = 1; k <= count; k = scan_.cursor()) {
    if (at > 0 && stops[at - 1] >= k) at = 0;  // the cursor was set back
    while (stops[at] < k) ++at;
    k = stops[at];
    scan_.SetCursor(k);
    if (k > count) break;
    const Word word = words[k - 1].scope;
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
      case Word::kSort:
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
      case Word::kOther:  // no stop: passed over above
        scan_.Advance();
        break;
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
      if (after == Word::kOther && scan_.WordsAt(key).text == FlowText::kKey) k = key;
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
    case Word::kSort:
      scan_.SortProcedures();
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
  if (!scan_.AtEnd() && scan_.WordsAt(scan_.cursor()).text == FlowText::kCycle) scan_.Advance();
}

void ScopeScan::OnExec() {
  // The words up to END-EXEC belong to another language; EXEC CICS RETURN and EXEC CICS XCTL
  // leave the program as GOBACK does.
  FlowState& state = scan_.state();
  FlowText words[2] = {};
  int seen = 0;
  for (scan_.Advance(); !scan_.AtEnd(); scan_.Advance()) {
    const Word w = CurrentWord();
    if (w == Word::kEndExec || w == Word::kFullStop) break;
    if (seen < 2 && scan_.Current().type == 'W') words[seen++] = scan_.WordsAt(scan_.cursor()).text;
  }
  if (!scan_.AtEnd() && CurrentWord() == Word::kEndExec) scan_.Advance();
  if (seen == 2 && words[0] == FlowText::kCics &&
      (words[1] == FlowText::kReturn || words[1] == FlowText::kXctl)) {
    state.flow_flag = depth_ > 0 ? CallsFlag::kConditional : CallsFlag::kUnconditional;
    scan_.Write(CallsKind::kStop,
                words[1] == FlowText::kReturn ? "EXEC CICS RETURN" : "EXEC CICS XCTL");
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
    if (w == Word::kPerform || w == Word::kGo || w == Word::kStop || w == Word::kGoback ||
        w == Word::kSort) {
      Transfer(w);
      depth_ = kMaxDepth;  // an in-line PERFORM opens no level here
    } else {
      scan_.Advance();
    }
  }
  depth_ = 0;
}

}  // namespace kel
