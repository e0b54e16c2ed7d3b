// The scan keeps one level per open conditional statement. A level scans its then part up to an
// ELSE or the full stop, then its else part when it has one; a nested conditional pushes a level,
// and when that level closes the enclosing one resumes in the part it was scanning. A part is
// marked when it ends in a jump: a plain GO TO in it, or a nested level whose parts both jump.
// The end of the sentence is unreachable only when every level that closed had both parts marked.
#include "flow/if_scan.h"

#include <string_view>

#include "flow/statement_scan.h"

namespace kel {

void IfScan::Run() {
  stack_.Clear();
  if (!Open()) return;
  while (Step()) {
  }
}

bool IfScan::Step() {
  Level& level = stack_.Top();
  switch (level.phase) {
    case Phase::kThen:
      return StepThen(level);
    case Phase::kElseStart:
      return StepElseStart();
    case Phase::kElse:
      return StepElse(level);
  }
  return false;
}

bool IfScan::StepThen(Level& level) {
  scan_.SkipPlainItems();  // each would only be stepped past, one Step() at a time
  if (scan_.AtEnd()) {
    Abandon('A');
    return false;
  }
  const FlowWord word = scan_.CurrentWord();
  if (word == FlowWord::kElse || word == FlowWord::kFullStop) {
    level.phase = Phase::kElseStart;
    return true;
  }
  if (IsConditionalWord(word)) return Open();
  bool jumps = false;
  if (Transfer(&jumps)) {
    if (jumps) level.then_jumps = true;
  } else {
    scan_.Advance();
  }
  return true;
}

bool IfScan::StepElseStart() {
  if (scan_.AtEnd()) {
    Abandon('B');
    return false;
  }
  if (scan_.CurrentWord() != FlowWord::kElse) return Close();
  scan_.Advance();
  stack_.Top().phase = Phase::kElse;
  return true;
}

bool IfScan::StepElse(Level& level) {
  scan_.SkipPlainItems();  // each would only be stepped past, one Step() at a time
  if (scan_.AtEnd()) {
    Abandon('C');
    return false;
  }
  const FlowWord word = scan_.CurrentWord();
  // A second ELSE is not consumed: it closes this level and goes to the enclosing one.
  if (word == FlowWord::kElse || word == FlowWord::kFullStop) return Close();
  if (IsConditionalWord(word)) return Open();
  bool jumps = false;
  if (Transfer(&jumps)) {
    if (jumps) level.else_jumps = true;
  } else {
    scan_.Advance();
  }
  return true;
}

bool IfScan::Open() {
  if (!stack_.Push(Level())) {
    TooDeep();
    return false;
  }
  scan_.Advance();
  scan_.state().branch_jumped = false;
  return true;
}

bool IfScan::Close() {
  FlowState& state = scan_.state();
  const Level& level = stack_.Top();
  if (level.then_jumps && level.else_jumps) {
    state.branch_jumped = true;
  } else {
    state.sentence_reachable = true;
  }
  stack_.Pop();
  if (stack_.empty()) return false;
  Level& outer = stack_.Top();
  if (state.branch_jumped) {
    if (outer.phase == Phase::kThen) {
      outer.then_jumps = true;
    } else {
      outer.else_jumps = true;
    }
  }
  return true;
}

bool IfScan::Transfer(bool* jumps) {
  switch (scan_.CurrentWord()) {
    case FlowWord::kPerform:
      scan_.Perform();
      return true;
    case FlowWord::kGo:
      scan_.GoTo();
      *jumps = scan_.state().branch_jumped;
      return true;
    case FlowWord::kStop:
    case FlowWord::kExit:
    case FlowWord::kGoback:
      scan_.Stop();
      return true;
    default:
      return false;
  }
}

// The sentence ran out before its full stop (an overlength sentence): the levels still open
// cannot be judged, so the items are shown for the user to check, and the end of this piece is
// taken as reachable: the rest of the same sentence follows in the next block and must not be
// reported as dead code on a guess.
void IfScan::Abandon(char letter) {
  console_.Write(std::string_view(&letter, 1));
  console_.Write("\n \n");
  for (int k = 1; k <= scan_.count(); ++k) {
    const BlockItem& item = scan_.At(k);
    if (item.type == ' ' || item.type == '*' || item.type == 'X') continue;
    const char tail[] = {' ', item.type, ' ', item.cls, '\n'};
    console_.Write(item.text.view().substr(0, 30));
    console_.Write(std::string_view(tail, sizeof tail));
  }
  console_.WriteLine("WARNING: IF-SCAN ABANDONED");
  scan_.state().sentence_reachable = true;
  stack_.Clear();
}

// Nesting deeper than the stack holds: the rest of the sentence is still scanned for its
// transfers (they stay conditional), and its end is taken as reachable, so that no code after
// it is reported as dead on a guess.
void IfScan::TooDeep() {
  console_.Write("WARNING: IF-SCAN DEEPER THAN 100 LEVELS IN PARAGRAPH ");
  console_.Write(scan_.state().paragraph.view());
  console_.Write("\n");
  scan_.state().sentence_reachable = true;
  stack_.Clear();
  while (!scan_.AtEnd() && scan_.CurrentWord() != FlowWord::kFullStop) {
    bool jumps = false;
    if (!Transfer(&jumps)) scan_.Advance();
  }
}

}  // namespace kel
