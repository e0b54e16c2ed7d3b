// The statement scan of one sentence: finds PERFORM, GO TO, STOP RUN, EXIT PROGRAM and GOBACK,
// hands conditional statements to the conditional scan, and writes calls records to a sink.
// Tested through flow_analyser_test.cc and if_scan_test.cc (sentence blocks in, records out).
#ifndef KEL_FLOW_STATEMENT_SCAN_H_
#define KEL_FLOW_STATEMENT_SCAN_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "calls/calls_record.h"
#include "calls/calls_sink.h"
#include "flow/flow_options.h"
#include "flow/if_scan.h"
#include "flow/scope_scan.h"
#include "flow/sentence_block.h"
#include "platform/console.h"
#include "platform/field.h"

namespace kel {

// The flow state kept for the whole run.
struct FlowState {
  Field<30> section;
  Field<30> paragraph;
  CallsFlag flow_flag = CallsFlag::kBlank;  // copied into every record
  bool sentence_reachable = true;  // control can reach the point after the current sentence
  bool branch_jumped = false;      // set by a plain GO TO and by a level whose parts both jump
  CallsFlag last_flag = CallsFlag::kBlank;  // flag and kind of the record written last
  CallsKind last_kind = CallsKind::kMarker;
};

// True when the first 30 characters of the item's text are `word` followed by spaces.
inline bool TextIs(const BlockItem& item, std::string_view word) {
  std::string_view t = item.text.view().substr(0, 30);
  return t.substr(0, word.size()) == word && IsBlank(t.substr(word.size()));
}

// The words the statement and conditional scans look for. Each item of a sentence is
// classified once, when the sentence is set: the scans look at every item against a dozen words,
// some items several times, and comparing texts there cost more than the rest of the analysis.
enum class FlowWord : uint8_t {
  kOther,  // any other text
  kBlank,  // 30 spaces
  kFullStop,
  kIf,
  kAt,
  kOn,
  kWhen,
  kElse,
  kPerform,
  kGo,
  kStop,
  kExit,
  kGoback,
  kDepending,
  kUntil,
  kVarying,
  kWith,
  kTest,
  kTimes,
  kThru,
  kThrough,
  kForever,
  kTo,
  kRun,
  kProgram,
};

// The word whose TextIs() holds for `item`: kOther when none of them does.
FlowWord ClassifyFlowWord(const BlockItem& item);

// True for the words at which the statement or conditional scan does something other than go on
// to the next item: a full stop, ELSE, and the words that open a statement it analyses.
inline bool IsScanStop(FlowWord word) {
  constexpr uint32_t kStops =
      1u << static_cast<int>(FlowWord::kFullStop) | 1u << static_cast<int>(FlowWord::kIf) |
      1u << static_cast<int>(FlowWord::kAt) | 1u << static_cast<int>(FlowWord::kOn) |
      1u << static_cast<int>(FlowWord::kWhen) | 1u << static_cast<int>(FlowWord::kElse) |
      1u << static_cast<int>(FlowWord::kPerform) | 1u << static_cast<int>(FlowWord::kGo) |
      1u << static_cast<int>(FlowWord::kStop) | 1u << static_cast<int>(FlowWord::kExit) |
      1u << static_cast<int>(FlowWord::kGoback);
  return (kStops >> static_cast<int>(word) & 1) != 0;
}

// True for the words that open a conditional statement: IF, AT, ON and WHEN.
inline bool IsConditionalWord(FlowWord word) {
  return word == FlowWord::kIf || word == FlowWord::kAt || word == FlowWord::kOn ||
         word == FlowWord::kWhen;
}

class StatementScan {
 public:
  // `console` and `sink` must outlive the scan.
  StatementScan(Console& console, CallsSink& sink);
  StatementScan(const StatementScan&) = delete;
  StatementScan& operator=(const StatementScan&) = delete;

  FlowState& state() { return state_; }
  // Set before the first sentence.
  void SetOptions(const FlowOptions& options) { options_ = options; }
  const FlowOptions& options() const { return options_; }

  // Makes entries 1..count of `block` the sentence analysed (count includes a full stop the
  // caller appended). The block's cursor is the scan's position. The items must not change
  // while the sentence is scanned.
  void SetSentence(SentenceBlock* block, int count);
  int count() const { return count_; }
  int cursor() const { return block_->cursor; }
  void SetCursor(int k) { block_->cursor = k; }
  void Advance() { ++block_->cursor; }
  // Advances over the items the scans only step past (most of a sentence), up to the next
  // IsScanStop() word or past the sentence.
  void SkipPlainItems() {
    if (!classified_) ClassifyWords();
    int k = block_->cursor;
    while (k <= count_ && !IsScanStop(words_[k - 1])) ++k;
    block_->cursor = k;
  }
  bool AtEnd() const { return block_->cursor > count_; }
  // Entry k of the sentence, 1-based; k must be within 1..count().
  const BlockItem& At(int k) const { return block_->items[k - 1]; }
  const BlockItem& Current() const { return At(block_->cursor); }
  // The word class of entry k, and of the entry at the cursor.
  FlowWord WordAt(int k) const {
    if (!classified_) ClassifyWords();
    return words_[k - 1];
  }
  FlowWord CurrentWord() const { return WordAt(block_->cursor); }

  // Scans the whole sentence from its first item.
  void Scan();
  // The analyses, each started with the cursor on its keyword; each leaves the cursor where
  // the statement ended (on the word that ended it, a full stop, or past the sentence).
  // Perform() is true for an in-line PERFORM (with COBOL-85 scope its body follows; without,
  // it is reported on the console).
  bool Perform();
  void GoTo();
  void Stop();
  // Writes a record of `kind` with the current names and flow flag, after the blank rule.
  void Write(CallsKind kind, std::string_view target = {}, std::string_view thru = {});

 private:
  // Advances to the next word item of the sentence; at a full stop or the sentence end the
  // current word is blank.
  void NextWord();
  bool WordIs(FlowWord w) const { return word_code_ == w; }
  // Makes the current word blank.
  void ClearWord() {
    word_.Clear();
    word_code_ = FlowWord::kBlank;
    word_class_ = ' ';
  }
  void InlinePerform(const Field<30>& word);
  // Classifies every item of the sentence, on the first look at a word: the sentences of the
  // DATA DIVISION and the headers are never scanned, and make a good part of a program.
  void ClassifyWords() const;

  Console& console_;
  CallsSink& sink_;
  FlowOptions options_;
  IfScan if_scan_;
  ScopeScan scope_scan_;
  SentenceBlock* block_ = nullptr;
  int count_ = 0;
  // Entry k's word is words_[k - 1], once classified_ (a cache of ClassifyFlowWord()).
  mutable std::vector<FlowWord> words_ = std::vector<FlowWord>(SentenceBlock::kCapacity);
  mutable bool classified_ = false;
  FlowState state_;
  Field<30> word_;
  FlowWord word_code_ = FlowWord::kBlank;  // the FlowWord of word_
  char word_class_ = ' ';
  CallsRecord record_;
};

}  // namespace kel

#endif  // KEL_FLOW_STATEMENT_SCAN_H_
