#include "flow/statement_scan.h"

#include <bit>
#include <cstring>
#include <utility>

#include "platform/bytes.h"

namespace kel {
namespace {

// Eight characters as one integer, the first the lowest byte: `w` padded with spaces.
constexpr uint64_t Eight(std::string_view w) {
  uint64_t v = 0;
  for (size_t i = 8; i-- > 0;) v = v << 8 | static_cast<uint8_t>(i < w.size() ? w[i] : ' ');
  return v;
}

constexpr uint64_t kSpaces = Eight("");

// The words of up to eight characters, found by one probe: the multiplier spreads them over 32
// slots without two in one slot (checked below).
struct WordSlot {
  uint64_t text = 0;  // eight NUL characters in an unused slot: such a text is kOther anyway
  FlowWord word = FlowWord::kOther;
};
struct WordSlots {
  std::array<WordSlot, 32> slots{};
  bool distinct = true;
};
constexpr size_t SlotOf(uint64_t text) { return (text * 0xB92B62ED9D7A8747ull) >> 59; }

constexpr WordSlots MakeWordSlots() {
  constexpr std::pair<std::string_view, FlowWord> kWords[] = {
      {"", FlowWord::kBlank},          {".", FlowWord::kFullStop},
      {"IF", FlowWord::kIf},           {"AT", FlowWord::kAt},
      {"ON", FlowWord::kOn},           {"WHEN", FlowWord::kWhen},
      {"ELSE", FlowWord::kElse},       {"PERFORM", FlowWord::kPerform},
      {"GO", FlowWord::kGo},           {"STOP", FlowWord::kStop},
      {"EXIT", FlowWord::kExit},       {"GOBACK", FlowWord::kGoback},
      {"UNTIL", FlowWord::kUntil},     {"VARYING", FlowWord::kVarying},
      {"WITH", FlowWord::kWith},       {"TEST", FlowWord::kTest},
      {"TIMES", FlowWord::kTimes},     {"THRU", FlowWord::kThru},
      {"THROUGH", FlowWord::kThrough}, {"FOREVER", FlowWord::kForever},
      {"TO", FlowWord::kTo},           {"RUN", FlowWord::kRun},
      {"PROGRAM", FlowWord::kProgram},
  };
  WordSlots table;
  for (const auto& [text, word] : kWords) {
    WordSlot& slot = table.slots[SlotOf(Eight(text))];
    if (slot.word != FlowWord::kOther) table.distinct = false;
    slot = {Eight(text), word};
  }
  return table;
}
constexpr WordSlots kWordSlots = MakeWordSlots();
static_assert(kWordSlots.distinct, "two flow words share a slot: choose another multiplier");

}  // namespace

FlowWord ClassifyFlowWord(const BlockItem& item) {
  // The first 30 characters as integers of eight: a word of up to eight letters matches when the
  // first integer is that word padded and columns 9 to 30 are spaces, which is what TextIs()
  // tests. Columns 23 to 30 are read as one integer that overlaps the one before.
  const char* text = item.text.view().data();
  if (LoadEight(text + 16) != kSpaces || LoadEight(text + 22) != kSpaces) return FlowWord::kOther;
  const uint64_t first = LoadEight(text);
  const uint64_t second = LoadEight(text + 8);
  if (second != kSpaces) {
    return first == Eight("DEPENDIN") && second == Eight("G") ? FlowWord::kDepending
                                                              : FlowWord::kOther;
  }
  const WordSlot& slot = kWordSlots.slots[SlotOf(first)];
  return slot.text == first ? slot.word : FlowWord::kOther;
}

StatementScan::StatementScan(Console& console, CallsSink& sink)
    : console_(console), sink_(sink), if_scan_(*this, console), scope_scan_(*this, console) {}

void StatementScan::SetSentence(SentenceBlock* block, int count) {
  block_ = block;
  count_ = count;
  block_->cursor = 1;
  classified_ = false;
}

void StatementScan::ClassifyWords() const {
  if (words_.size() < static_cast<size_t>(count_)) words_.resize(static_cast<size_t>(count_));
  for (int k = 1; k <= count_; ++k) words_[k - 1] = ClassifyFlowWord(At(k));
  classified_ = true;
}

void StatementScan::Scan() {
  if (options_.cobol85_scope) {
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
      word_.Assign(item.text.view().substr(0, 30));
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
  Write(CallsKind::kPerform, target.view(), thru.view());
  return false;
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
    Write(CallsKind::kGoto, target.view());
    return;
  }
  // A computed GO TO can fall through (an index out of range), so it does not mark a jump.
  state_.branch_jumped = false;
  NextWord();
  state_.flow_flag = CallsFlag::kConditional;
  Write(CallsKind::kGoto, target.view());
  while (!WordIs(FlowWord::kDepending) && !WordIs(FlowWord::kBlank)) {
    state_.flow_flag = CallsFlag::kConditional;
    Write(CallsKind::kGoto, word_.view());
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
  record_.target.Assign(target);
  record_.thru.Assign(thru);
  state_.last_flag = record_.flag;
  state_.last_kind = record_.kind;
  sink_.Put(record_);
}

}  // namespace kel
