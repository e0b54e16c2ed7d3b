#include "flow/statement_scan.h"

#include <cstring>

#include "platform/bytes.h"

namespace kel {

StatementScan::StatementScan(Console& console, CallsSink& sink)
    : console_(console), sink_(sink), if_scan_(*this, console), scope_scan_(*this, console) {}

void StatementScan::Grow(int count) {
  const size_t n = static_cast<size_t>(count);
  if (words_.size() < n) words_.resize(n);
  if (stops_.size() < n + 1) stops_.resize(n + 1);
  room_ = count;
}

void StatementScan::ClassifyAll() {
  if (classified_ < count_) ClassifyFrom<false>(classified_ + 1);
}

void StatementScan::DropPassiveStops() {
  // Verbs, their END- words, END, ERROR, OTHER and END-EXEC only matter to the scope scan once a
  // phrase has opened (or inside EXEC and EVALUATE, which look at their items themselves).
  int kept = 0;
  for (int j = 0; j < stop_count_; ++j) {
    const int k = stops_[j];
    const ItemWords& w = words_[k - 1];
    if ((w.marks & ItemWords::kScopeActs) != 0 || w.scope == ScopeWord::kFullStop) {
      stops_[kept++] = k;
    }
  }
  stops_[kept] = count_ + 1;
  stop_count_ = kept;
  stop_at_ = 0;
}

void StatementScan::Scan() {
  ClassifyAll();
  // A sentence without a word that opens a scope or a statement the scans analyse (most
  // sentences: MOVE, ADD, DISPLAY ...) is only stepped over.
  if ((marks_ & acts_mark_) == 0) {
    block_->cursor = count_ + 1;
    return;
  }
  if (options_.cobol85_scope) {
    if ((marks_ & ItemWords::kScopePhrase) == 0) DropPassiveStops();
    scope_scan_.Run();
    return;
  }
  block_->cursor = 1;
  for (SkipPlainItems(); !AtEnd(); SkipPlainItems()) {
    // After an analysis the loop looks at the word that ended the statement without advancing:
    // it may start the next one (PERFORM A PERFORM B gives two records).
    switch (CurrentWord()) {
      case FlowWord::kIf:
      case FlowWord::kAt:
      case FlowWord::kOn:
      case FlowWord::kWhen:
        state_.sentence_reachable = false;
        state_.flow_flag = CallsFlag::kConditional;
        if_scan_.Run();
        break;
      case FlowWord::kPerform:
        state_.flow_flag = CallsFlag::kUnconditional;
        Perform();
        break;
      case FlowWord::kGo:
        state_.flow_flag = CallsFlag::kUnconditional;
        GoTo();
        break;
      case FlowWord::kStop:
      case FlowWord::kExit:
      case FlowWord::kGoback:
        state_.flow_flag = CallsFlag::kUnconditional;
        Stop();
        break;
      default:
        Advance();
        break;
    }
  }
}

void StatementScan::NextWord() {
  Advance();
  while (!AtEnd()) {
    const BlockItem& item = Current();
    if (item.type == 'W') {
      std::memcpy(&word_[0], item.text.view().data(), Field<30>::size());
      word_code_ = CurrentWord();
      word_class_ = item.cls;
      return;
    }
    if (CurrentWord() == FlowWord::kFullStop) break;
    Advance();
  }
  ClearWord();
}

void StatementScan::InlinePerform(const Field<30>& word) {
  console_.Write("COBOL-85 INLINE PERFORM IGNORED ");
  console_.Write(word.view());
  console_.Write("\n");
}

bool StatementScan::Perform() {
  const bool cobol85 = options_.cobol85_scope;
  NextWord();
  if (WordIs(FlowWord::kUntil) || WordIs(FlowWord::kVarying) || WordIs(FlowWord::kWith) ||
      WordIs(FlowWord::kTest) || word_class_ == 'V' || word_class_ == 'R' ||
      (cobol85 && (WordIs(FlowWord::kForever) || WordIs(FlowWord::kBlank)))) {
    if (!cobol85) InlinePerform(word_);
    return true;
  }
  Field<30> target = word_;
  NextWord();
  // PERFORM 4 TIMES and PERFORM WS-COUNT TIMES open an in-line loop: the word before TIMES is a
  // count, not a procedure. The out-of-line PERFORM P1 4 TIMES still names P1.
  if (WordIs(FlowWord::kTimes)) {
    if (!cobol85) InlinePerform(target);
    return true;
  }
  Field<30> thru;
  if (WordIs(FlowWord::kThru) || (cobol85 && WordIs(FlowWord::kThrough))) {
    NextWord();
    thru = word_;
    NextWord();
  }
  Write(CallsKind::kPerform, target, thru);
  return false;
}

void StatementScan::SortProcedures() {
  NextWord();
  for (;;) {
    if (AtEnd() || CurrentWord() == FlowWord::kFullStop) return;
    const ScopeWord w = ScopeWordAt(cursor());
    if (w != ScopeWord::kOther && w != ScopeWord::kOn) return;  // the next statement or a scope
    const bool input = word_ == "INPUT";
    if (!input && !(word_ == "OUTPUT")) {
      NextWord();
      continue;
    }
    NextWord();
    if (!(word_ == "PROCEDURE")) continue;
    NextWord();
    if (word_ == "IS") NextWord();
    if (word_.blank()) return;
    Field<30> target = word_;
    NextWord();
    Field<30> thru;
    if (WordIs(FlowWord::kThru) || WordIs(FlowWord::kThrough)) {
      NextWord();
      thru = word_;
      NextWord();
    }
    Write(CallsKind::kPerform, target, thru);
  }
}

void StatementScan::GoTo() {
  state_.branch_jumped = true;
  NextWord();
  if (WordIs(FlowWord::kTo)) NextWord();
  Field<30> target = word_;
  // GO TO A B C DEPENDING ON K: the names run up to DEPENDING, but a DEPENDING after a later
  // verb belongs to another statement.
  bool depending = false;
  for (int k = cursor(); k <= count_; ++k) {
    if (WordAt(k) == FlowWord::kDepending) {
      depending = true;
      break;
    }
    if (At(k).cls == 'V') break;
  }
  ClearWord();
  if (!depending) {
    Write(CallsKind::kGoto, target);
    return;
  }
  // A computed GO TO can fall through (an index out of range), so it does not mark a jump.
  state_.branch_jumped = false;
  NextWord();
  state_.flow_flag = CallsFlag::kConditional;
  Write(CallsKind::kGoto, target);
  while (!WordIs(FlowWord::kDepending) && !WordIs(FlowWord::kBlank)) {
    state_.flow_flag = CallsFlag::kConditional;
    Write(CallsKind::kGoto, word_);
    NextWord();
  }
}

void StatementScan::Stop() {
  if (CurrentWord() == FlowWord::kStop) {
    NextWord();
    if (WordIs(FlowWord::kRun)) Write(CallsKind::kStop, "STOP RUN");
  } else if (CurrentWord() == FlowWord::kExit) {
    NextWord();
    if (WordIs(FlowWord::kProgram)) Write(CallsKind::kStop, "EXIT PROGRAM");
  } else {
    Advance();
    Write(CallsKind::kStop, "GOBACK");
  }
}

void StatementScan::Write(CallsKind kind, std::string_view target, std::string_view thru) {
  Write(kind, Field<30>(target), Field<30>(thru));
}

void StatementScan::Write(CallsKind kind, const Field<30>& target, const Field<30>& thru) {
  // Control does not fall into whatever follows an unconditional GO TO or STOP: the flag of the
  // next record is blank, and stays blank until a statement or a sentence end sets it again.
  if (state_.last_flag == CallsFlag::kUnconditional &&
      (state_.last_kind == CallsKind::kGoto || state_.last_kind == CallsKind::kStop)) {
    state_.flow_flag = CallsFlag::kBlank;
  }
  record_.section = state_.section;
  record_.paragraph = state_.paragraph;
  record_.flag = state_.flow_flag;
  record_.kind = kind;
  record_.target = target;
  record_.thru = thru;
  state_.last_flag = record_.flag;
  state_.last_kind = record_.kind;
  sink_.Put(record_);
}

}  // namespace kel
