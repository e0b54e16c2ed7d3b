#include "flow/statement_scan.h"

namespace kel {

StatementScan::StatementScan(Console& console, CallsSink& sink)
    : console_(console), sink_(sink), if_scan_(*this, console) {}

void StatementScan::SetSentence(SentenceBlock* block, int count) {
  block_ = block;
  count_ = count;
  block_->cursor = 1;
}

void StatementScan::Scan() {
  block_->cursor = 1;
  while (!AtEnd()) {
    const BlockItem& item = Current();
    // After an analysis the loop looks at the word that ended the statement without advancing:
    // it may start the next one (PERFORM A PERFORM B gives two records).
    if (IsConditionalWord(item)) {
      state_.sentence_reachable = false;
      state_.flow_flag = 'C';
      if_scan_.Run();
    } else if (TextIs(item, "PERFORM")) {
      state_.flow_flag = 'U';
      Perform();
    } else if (TextIs(item, "GO")) {
      state_.flow_flag = 'U';
      GoTo();
    } else if (TextIs(item, "STOP") || TextIs(item, "EXIT") || TextIs(item, "GOBACK")) {
      state_.flow_flag = 'U';
      Stop();
    } else {
      Advance();
    }
  }
}

void StatementScan::NextWord() {
  Advance();
  while (!AtEnd()) {
    const BlockItem& item = Current();
    if (item.type == 'W') {
      word_.Assign(item.text.view().substr(0, 30));
      word_class_ = item.cls;
      return;
    }
    if (TextIs(item, ".")) break;
    Advance();
  }
  word_.Clear();
  word_class_ = ' ';
}

void StatementScan::InlinePerform(const Field<30>& word) {
  console_.Write("COBOL-85 INLINE PERFORM IGNORED ");
  console_.Write(word.view());
  console_.Write("\n");
}

void StatementScan::Perform() {
  NextWord();
  if (WordIs("UNTIL") || WordIs("VARYING") || WordIs("WITH") || WordIs("TEST") ||
      word_class_ == 'V' || word_class_ == 'R') {
    InlinePerform(word_);
    return;
  }
  Field<30> target = word_;
  NextWord();
  // PERFORM 4 TIMES and PERFORM WS-COUNT TIMES open an in-line loop: the word before TIMES is a
  // count, not a procedure. The out-of-line PERFORM P1 4 TIMES still names P1.
  if (WordIs("TIMES")) {
    InlinePerform(target);
    return;
  }
  Field<30> thru;
  if (WordIs("THRU")) {
    NextWord();
    thru = word_;
    NextWord();
  }
  Write(kKindPerform, target.view(), thru.view());
}

void StatementScan::GoTo() {
  state_.branch_jumped = true;
  NextWord();
  if (WordIs("TO")) NextWord();
  Field<30> target = word_;
  // GO TO A B C DEPENDING ON K: the names run up to DEPENDING, but a DEPENDING after a later
  // verb belongs to another statement.
  bool depending = false;
  for (int k = cursor(); k <= count_; ++k) {
    const BlockItem& item = At(k);
    if (TextIs(item, "DEPENDING")) {
      depending = true;
      break;
    }
    if (item.cls == 'V') break;
  }
  word_.Clear();
  word_class_ = ' ';
  if (!depending) {
    Write(kKindGoto, target.view());
    return;
  }
  // A computed GO TO can fall through (an index out of range), so it does not mark a jump.
  state_.branch_jumped = false;
  NextWord();
  state_.flow_flag = 'C';
  Write(kKindGoto, target.view());
  while (!WordIs("DEPENDING") && !word_.blank()) {
    state_.flow_flag = 'C';
    Write(kKindGoto, word_.view());
    NextWord();
  }
}

void StatementScan::Stop() {
  if (TextIs(Current(), "STOP")) {
    NextWord();
    if (WordIs("RUN")) Write(kKindStop, "STOP RUN");
  } else if (TextIs(Current(), "EXIT")) {
    NextWord();
    if (WordIs("PROGRAM")) Write(kKindStop, "EXIT PROGRAM");
  } else {
    Advance();
    Write(kKindStop, "GOBACK");
  }
}

void StatementScan::Write(std::string_view kind, std::string_view target, std::string_view thru) {
  // Control does not fall into whatever follows an unconditional GO TO or STOP: the flag of the
  // next record is blank, and stays blank until a statement or a sentence end sets it again.
  if (state_.last_flag == 'U' &&
      (state_.last_kind.trimmed() == kKindGoto || state_.last_kind.trimmed() == kKindStop)) {
    state_.flow_flag = ' ';
  }
  record_.section = state_.section;
  record_.paragraph = state_.paragraph;
  record_.flag = state_.flow_flag;
  record_.kind.Assign(kind);
  record_.target.Assign(target);
  record_.thru.Assign(thru);
  state_.last_flag = record_.flag;
  state_.last_kind = record_.kind;
  sink_.Put(record_);
}

}  // namespace kel
