// The statement scan of one sentence: words for every item in one pass, then PERFORM, GO TO, STOP
// and the conditional or scope scan, writing calls records to a sink. Tested through
// flow_analyser_test.cc, if_scan_test.cc, scope_scan_test.cc and flow_words_test.cc.
#ifndef KEL_FLOW_STATEMENT_SCAN_H_
#define KEL_FLOW_STATEMENT_SCAN_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "calls/calls_record.h"
#include "calls/calls_sink.h"
#include "flow/flow_options.h"
#include "flow/flow_words.h"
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

class StatementScan {
 public:
  // `console` and `sink` must outlive the scan.
  StatementScan(Console& console, CallsSink& sink);
  StatementScan(const StatementScan&) = delete;
  StatementScan& operator=(const StatementScan&) = delete;

  FlowState& state() { return state_; }
  // Set before the first sentence.
  void SetOptions(const FlowOptions& options) {
    options_ = options;
    stop_mark_ = options.cobol85_scope ? ItemWords::kScopeStop : ItemWords::kPlainStop;
    acts_mark_ = options.cobol85_scope ? ItemWords::kScopeActs : ItemWords::kPlainActs;
  }
  const FlowOptions& options() const { return options_; }

  // Makes entries 1..count of `block` the sentence analysed (count includes a full stop the
  // caller appended). The block's cursor is the scan's position. The items must not change
  // while the sentence is scanned.
  void SetSentence(SentenceBlock* block, int count) {
    block_ = block;
    count_ = count;
    block->cursor = 1;
    classified_ = 0;
    stop_count_ = 0;
    stop_at_ = 0;
    marks_ = 0;
    if (count > room_) Grow(count);
    stops_[0] = count + 1;
  }
  // The sentence pass: gives every item its words, in one probe each, up to the first area-A
  // name or end item, and returns that item's entry (0 when there is none). Such a sentence is a
  // header and is not scanned; the scans classify what is left of it if they are run. Inline
  // with its loop in the analyser's sentence step: it runs once for every sentence, and the call
  // layers between would cost more than their work.
  [[gnu::always_inline]] int Classify() { return ClassifyFrom<true>(1); }
  int count() const { return count_; }
  int cursor() const { return block_->cursor; }
  void SetCursor(int k) { block_->cursor = k; }
  void Advance() { ++block_->cursor; }
  // The first stop of the sentence's scan at entry k or after it, or count() + 1: a plain-scan
  // stop (IsScanStop()) or, with COBOL-85 scope, any item whose ScopeWord is not kOther.
  int NextStop(int k) {
    if (k > count_) return k;
    const int* stops = stops_.data();
    int at = stop_at_;
    if (at > 0 && stops[at - 1] >= k) at = 0;  // the cursor was set back
    while (stops[at] < k) ++at;
    stop_at_ = at;
    return stops[at];
  }
  // The stops of the sentence's scan in their order, then count() + 1 (see NextStop()).
  const int* stops() const { return stops_.data(); }
  // Advances over the items the scans only step past (most of a sentence), up to the next
  // IsScanStop() word or past the sentence.
  void SkipPlainItems() { block_->cursor = NextStop(block_->cursor); }
  bool AtEnd() const { return block_->cursor > count_; }
  // Entry k of the sentence, 1-based; k must be within 1..count().
  const BlockItem& At(int k) const { return block_->items[k - 1]; }
  // Entry 1 of the sentence, and the others after it (count() in all).
  const BlockItem* items() const { return block_->items.data(); }
  const BlockItem& Current() const { return At(block_->cursor); }
  // The words of entry k (ClassifyItem()), and of the entry at the cursor.
  const ItemWords& WordsAt(int k) const { return words_[k - 1]; }
  FlowWord WordAt(int k) const { return words_[k - 1].flow; }
  FlowWord CurrentWord() const { return WordAt(block_->cursor); }
  ScopeWord ScopeWordAt(int k) const { return words_[k - 1].scope; }

  // True when the whole sentence has been classified and holds no word at which its scan would
  // do more than step past: Scan() would only set the cursor past the sentence.
  bool Passive() const { return classified_ == count_ && (marks_ & acts_mark_) == 0; }
  // Scans the whole sentence from its first item.
  void Scan();
  // The analyses, each started with the cursor on its keyword; each leaves the cursor where
  // the statement ended (on the word that ended it, a full stop, or past the sentence).
  // Perform() is true for an in-line PERFORM (with COBOL-85 scope its body follows; without,
  // it is reported on the console).
  bool Perform();
  void GoTo();
  void Stop();
  // SORT or MERGE (with COBOL-85 scope): a PERFORM record for each INPUT PROCEDURE and OUTPUT
  // PROCEDURE [IS] name [THRU name] the statement names; it ends at the next scope word but ON
  // (ON ASCENDING KEY is a phrase of the statement).
  void SortProcedures();
  // Writes a record of `kind` with the current names and flow flag, after the blank rule.
  void Write(CallsKind kind, std::string_view target, std::string_view thru = {});
  // The same with the names as fields (blank when not given).
  void Write(CallsKind kind, const Field<30>& target = Field<30>(),
             const Field<30>& thru = Field<30>());

 private:
  // Advances to the next word item of the sentence; at a full stop or the sentence end the
  // current word is blank.
  // Inline in the analyses, which take two or three words each.
  [[gnu::always_inline]] inline void NextWord();
  bool WordIs(FlowWord w) const { return word_code_ == w; }
  // Makes the current word blank.
  void ClearWord() {
    word_.Clear();
    word_code_ = FlowWord::kBlank;
    word_class_ = ' ';
  }
  void InlinePerform(const Field<30>& word);
  // Makes room for the words and stops of `count` items.
  void Grow(int count);
  // Classifies entries k.. of the sentence; with kHeaders, stops at the first area-A name or end
  // item and returns its entry, else returns 0.
  template <bool kHeaders>
  [[gnu::always_inline]] inline int ClassifyFrom(int k);
  // The rest of the sentence, when a scan runs on a sentence the pass stopped in.
  void ClassifyAll();
  // Leaves out of the stops those the scope scan only passes over in a sentence without a
  // conditional phrase.
  [[gnu::always_inline]] inline void DropPassiveStops();

  Console& console_;
  CallsSink& sink_;
  FlowOptions options_;
  IfScan if_scan_;
  ScopeScan scope_scan_;
  SentenceBlock* block_ = nullptr;
  int count_ = 0;
  // Entry k's words are words_[k - 1], for k up to classified_.
  std::vector<ItemWords> words_ = std::vector<ItemWords>(SentenceBlock::kCapacity + 1);
  int classified_ = 0;
  // The entries that are stops of the scan (see NextStop()), then count_ + 1; stop_at_ is where
  // the last search ended.
  std::vector<int> stops_ = std::vector<int>(SentenceBlock::kCapacity + 2);
  int room_ = SentenceBlock::kCapacity + 1;  // the items words_ and stops_ have room for
  int stop_count_ = 0;
  int stop_at_ = 0;
  uint8_t stop_mark_ = ItemWords::kPlainStop;  // the stop and acting marks of the scan run
  uint8_t acts_mark_ = ItemWords::kPlainActs;
  uint8_t marks_ = 0;  // the marks of the stops classified
  FlowState state_;
  Field<30> word_;
  FlowWord word_code_ = FlowWord::kBlank;  // the FlowWord of word_
  char word_class_ = ' ';
  CallsRecord record_;
};

template <bool kHeaders>
inline int StatementScan::ClassifyFrom(int k) {
  // Every item of a program's procedure division passes here once, so the two common items take
  // the fewest steps: a space between words two tests, a name (or a verb) one probe of the table
  // that misses. The rest is ClassifyItem(). What the loop keeps in registers is copied
  // out of the members first (the stores through the arrays could otherwise alias them).
  namespace detail = flow_words_detail;
  const BlockItem* item = block_->items.data() + (k - 1);
  const BlockItem* const end = block_->items.data() + count_;
  ItemWords* const words = words_.data();
  ItemWords* word = words + (k - 1);  // the words of *item
  int* stops = stops_.data();
  int n = stop_count_;
  uint8_t marks = marks_;
  const uint8_t stop_mark = stop_mark_;
  int header = 0;
  // The words are taken by reference from the table: copied as a whole rather than built
  // member by member.
  const auto& table = detail::kTables.words;
  for (; item != end; ++item, ++word) {
    const char* text = item->text.view().data();
    if (item->type == ' ' && text[0] == ' ') {
      *word = ItemWords();  // a space between words
      continue;
    }
    const ItemWords* w;
    if (item->type == 'W') {
      const uint64_t first = LoadEight(text);
      const size_t slot = detail::SlotOf(first);
      const size_t kind = item->cls == 'V' ? 2 : 1;
      if (detail::kTables.firsts[slot] != first) {
        if (kind == 1) {
          *word = ItemWords();  // a name
          continue;
        }
        w = &table[0][2];  // kOtherVerbWords
      } else {
        // ClassifyWord() from the slot the probe found.
        w = detail::IsSlotText(slot, text) ? &detail::kTables.slot_item_words[slot][kind]
                                           : &table[0][kind];
      }
    } else if (kHeaders && (item->type == 'P' || item->type == '$')) {
      header = static_cast<int>(word - words) + 1;
      break;
    } else {
      // ClassifyItem() of an item that is no word.
      w = text[0] == ' ' ? &table[0][1] : &table[static_cast<size_t>(detail::Lookup(text))][0];
    }
    *word = *w;
    if (w->marks & stop_mark) {
      stops[n++] = static_cast<int>(word - words) + 1;
      marks |= w->marks;  // the acting marks are only ever on stops
    }
  }
  classified_ = static_cast<int>(word - words);
  stops[n] = count_ + 1;
  stop_count_ = n;
  marks_ = marks;
  return header;
}

}  // namespace kel

#endif  // KEL_FLOW_STATEMENT_SCAN_H_
