#include "translator/collector.h"

#include <algorithm>
#include <cstring>

namespace kel {

Collector::Collector(const RunState& state, SentenceSink& sink)
    : state_(state), sink_(sink), block_(std::make_unique<SentenceBlock>()) {}

void Collector::Emit(const Item& item) {
  switch (phase_) {
    case Phase::kBetweenSentences:
      if (state_.end_of_input) {
        phase_ = Phase::kFinished;
        return;
      }
      count_ = 0;
      Take(item);
      return;
    case Phase::kInSentence:
      Take(item);
      return;
    case Phase::kFinished:
      return;
  }
}

void Collector::Take(const Item& item) {
  const bool end_item = item.type == '$';
  // A full stop or the end item ends the block, and so does any item that finds it full; the
  // item is then taken once more by the empty block.
  while (item.type == '.' || end_item || count_ == SentenceBlock::kCapacity) {
    if (count_ == 0) {
      if (end_item) {
        count_ = 1;
        block_->items[0].type = '$';
        Call();
      }
      phase_ = Phase::kBetweenSentences;
      return;
    }
    Call();
    count_ = 0;
    if (end_item) {
      block_->items[0].type = '$';
      Call();
    }
  }
  Add(item);
  phase_ = Phase::kInSentence;
}

void Collector::Add(const Item& item) {
  BlockItem& entry = block_->items[count_++];
  entry.length = item.length;
  entry.column = item.column;
  entry.indent = item.indent;
  entry.level = item.level;
  entry.mark = item.mark;
  entry.type = item.type;
  entry.cls = item.cls;
  // The text field is 80 contiguous characters: copied and padded in two moves, since every item
  // of the program passes here.
  constexpr size_t kWidth = decltype(entry.text)::size();
  size_t n = std::min(item.text.size(), kWidth);
  char* field = &entry.text[0];
  std::memcpy(field, item.text.data(), n);
  std::memset(field + n, ' ', kWidth - n);
  switch (item.type) {
    case 'X':
    case 'Z':
    case 'T':
    case ' ':
    case '*':
    case '$':
      return;
    default:
      last_class_ = item.cls;
      if (item.cls == 'V') last_verb_.Assign(item.Text30());
      return;
  }
}

void Collector::Call() {
  block_->count = count_;
  block_->capacity = SentenceBlock::kCapacity;
  block_->reserved = 1;
  return_code_ = sink_.Sentence(*block_);
  if (return_code_ != 0) failed_ = true;
}

}  // namespace kel
