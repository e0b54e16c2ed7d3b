/*
 * Inserts COBOL trace lines into the item stream by means of a small state machine. Hooks only set
 * a phase or hold a word back; while a phase is set, the statement handler offers its items to
 * Take() first, and the returned step says who deals with the item. Inserted lines go straight to
 * the collector, so a held STOP or EXIT must be emitted after its call lines and before the item
 * that released it. The paragraph name, module name and point count persist between insertions,
 * and the sentence counts are shared with the handler through the run state.
 */
#include "translator/trace.h"

#include <cstdio>

namespace kel {
namespace {

constexpr std::string_view kCopyLine = "    COPY QUENTARPATH";
constexpr std::string_view kCallLine = "CALL \"QUPATH\" USING QUENTAR-PATH";
constexpr std::string_view kDelimiterLine = "    DELIMITED SIZE INTO QUENTAR-PARAM";
constexpr size_t kCopyWidth = 25;
constexpr size_t kCallWidth = 47;
// A STRING line fills this exactly: 8 characters up to the opened quote, 30 of padded name, 4
// between the quotes, 4 digits and the closing quote make 47.
constexpr size_t kStringWidth = 47;
constexpr size_t kDelimiterWidth = 50;
constexpr size_t kMoveWidth = 65;

std::string FourDigits(int n) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04d", n % 10000);
  return digits;
}

bool IsWord(const Item& item) { return item.type == ItemType::kWord; }

}  // namespace

Trace::Trace(RunState& state, Collector& collector) : state_(state), collector_(collector) {
  held_.text.reserve(kItemTextWidth);
  scratch_.text.reserve(kItemTextWidth);
}

bool Trace::option(int position) const { return Option(state_, position) == '1'; }

std::string Trace::StringLine(std::string_view point_name, std::string_view number) const {
  return "STRING \"" + Pad(point_name, 30) + "\", \"" + std::string(number) + "\"";
}

std::string Trace::MoveLine() const {
  return "MOVE   \"" + module_name_.str() + "\" TO QUENTAR-PROCESS";
}

// Text is padded and length set to the same width, so the two agree. The scratch item is
// overwritten by the next insertion.
void Trace::EmitLine(std::string_view line, size_t width) {
  // Each inserted line is one word item whose text is the whole template line.
  scratch_.Clear();
  scratch_.type = ItemType::kWord;
  scratch_.text = Pad(line, width);
  scratch_.length = static_cast<int>(width);
  collector_.Emit(scratch_);
}

void Trace::EmitFullStop(ItemType type) {
  scratch_.Clear();
  scratch_.type = type;
  scratch_.text.push_back('.');
  scratch_.length = 1;
  collector_.Emit(scratch_);
}

void Trace::CallLines(std::string_view point_name, std::string_view number) {
  EmitLine(StringLine(point_name, number), kStringWidth);
  EmitLine(kDelimiterLine, kDelimiterWidth);
  EmitLine(kCallLine, kCallWidth);
}

// There is one slot, so a held word must be emitted before another is held. Setting the phase is
// what routes the next item to Take().
void Trace::Hold(const Item& word, Phase phase) {
  held_ = word;
  phase_ = phase;
}

void Trace::AfterWorkingStorage() {
  if (!option(4)) return;
  EmitLine(kCopyLine, kCopyWidth);
  EmitFullStop(ItemType::kFullStop);
  EmitFullStop(ItemType::kMarker);
}

void Trace::AfterProgramId() {
  if (option(5)) phase_ = Phase::kProgramName;
}

void Trace::AfterProcedureName() {
  if (option(5)) phase_ = Phase::kParagraphStart;
}

// STOP depends on option 5 and EXIT on option 4. Neither can be emitted yet, because only the
// following item shows whether call lines belong in front of it.
bool Trace::HoldsSelectedWord(const Item& word) {
  if (option(5) && word.Is("STOP")) {
    Hold(word, Phase::kAfterStop);
    return true;
  }
  if (option(4) && word.Is("EXIT")) {
    Hold(word, Phase::kAfterExit);
    return true;
  }
  return false;
}

void Trace::EntryCall() {
  // The count runs 1 to 9999, then 0: the move precedes point 0001, and after a wrap both 0000 and
  // 0001.
  point_number_ = (point_number_ + 1) % 10000;
  // The module name is moved at the first trace point, and again after the count wraps.
  if (point_number_ <= 1) EmitLine(MoveLine(), kMoveWidth);
  CallLines(point_name_.view(), FourDigits(point_number_));
  EmitFullStop(ItemType::kFullStop);
  // The full stop just inserted ended the sentence, so the paragraph's first statement must start
  // counting from zero.
  state_.sentence.handler_word_count = 0;
  state_.sentence.word_count = 0;
  scratch_.Clear();
  scratch_.type = ItemType::kSpace;
  scratch_.text.push_back(' ');
  scratch_.length = 1;
  collector_.Emit(scratch_);
}

TraceStep Trace::Take(Item& item) {
  switch (phase_) {
    case Phase::kIdle:
      return TraceStep::kRules;
    case Phase::kProgramName:
      return WaitForProgramName(item);
    case Phase::kParagraphStart:
      return WaitForParagraphStart(item);
    case Phase::kAfterStop:
      return WaitAfterStop(item);
    case Phase::kAfterExit:
      return WaitAfterExit(item);
  }
  return TraceStep::kRules;
}

// Items before the name, such as the full stop after PROGRAM-ID, pass through while the wait goes
// on; the name is copied and still passed on.
TraceStep Trace::WaitForProgramName(Item& item) {
  switch (item.type) {
    case ItemType::kWord:
      module_name_.Assign(item.Text30());
      phase_ = Phase::kIdle;
      return TraceStep::kPass;
    case ItemType::kAreaAName:
    case ItemType::kEnd:
      // No name before the next area-A word or the end: that item keeps its usual handling
      // (a division header must still be seen) and the module stays unnamed.
      phase_ = Phase::kIdle;
      return TraceStep::kRules;
    default:
      return TraceStep::kPass;
  }
}

TraceStep Trace::WaitForParagraphStart(Item& item) {
  switch (item.type) {
    case ItemType::kSpace:
    case ItemType::kMarker:
    case ItemType::kZ:
    case ItemType::kComment:
      return TraceStep::kPass;
    case ItemType::kFullStop:
      state_.sentence.handler_word_count = 0;
      state_.sentence.word_count = 0;
      return TraceStep::kPass;
    case ItemType::kEnd:
      // The source ends before the paragraph has a statement: no call, and the end item goes on.
      phase_ = Phase::kIdle;
      return TraceStep::kRules;
    default:
      break;
  }
  // Cleared before the EXIT test because Hold() sets the next phase; clearing afterwards would
  // strand the held word.
  phase_ = Phase::kIdle;
  if (IsWord(item) && item.Is("EXIT")) {
    // A paragraph that starts with EXIT gets no entry call; EXIT PROGRAM gets its own.
    ++state_.sentence.handler_word_count;
    Hold(item, Phase::kAfterExit);
    return TraceStep::kDone;
  }
  // An area-A name also arrives here, so a paragraph without statements still gets its call, ahead
  // of the next name.
  EntryCall();
  return TraceStep::kRulesAfterEntryCall;
}

TraceStep Trace::WaitAfterStop(Item& item) {
  switch (item.type) {
    case ItemType::kWord:
    case ItemType::kLiteral:
    case ItemType::kAreaAName:
    case ItemType::kEnd:
      break;
    default:
      return TraceStep::kDone;  // dropped while STOP waits
  }
  phase_ = Phase::kIdle;
  // These lines carry no full stop, so in IF A STOP RUN the call stays in the same branch as the
  // STOP.
  if (IsWord(item) && item.Is("RUN")) CallLines("*** STOP RUN ***", "9999");
  collector_.Emit(held_);
  return TraceStep::kRules;
}

TraceStep Trace::WaitAfterExit(Item& item) {
  switch (item.type) {
    case ItemType::kWord:
    case ItemType::kAreaAName:
    // In a plain EXIT sentence the full stop releases the word: EXIT is emitted without a call,
    // then the full stop takes its usual path.
    case ItemType::kFullStop:
    case ItemType::kEnd:
      break;
    default:
      return TraceStep::kDone;  // dropped while EXIT waits
  }
  phase_ = Phase::kIdle;
  if (IsWord(item) && item.Is("PROGRAM")) CallLines("*** EXIT PROGRAM ***", "9999");
  collector_.Emit(held_);
  return TraceStep::kRules;
}

}  // namespace kel
