#include "translator/collector.h"

#include <algorithm>

namespace kel {

void collector_internal::CopyLong(char* to, const char* from, size_t n) {
  for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
  std::memcpy(to + n - 16, from + n - 16, 16);
}

Collector::Collector(const RunState& state, SentenceSink& sink)
    : state_(state), sink_(sink), block_(std::make_unique<SentenceBlock>()) {
  last_verb_.fill(' ');
  Locate(0);
}

void Collector::SetSentenceItems(int items) {
  limit_ = std::max(items, 1);
  if (limit_ < SentenceBlock::kCapacity) block_->items.resize(static_cast<size_t>(limit_));
  Grow();
}

void Collector::Locate(int count) {
  first_ = block_->items.data();
  next_ = first_ + count;
  Reopen();
}

void Collector::Grow() {
  const size_t size = block_->items.size();
  const size_t limit = static_cast<size_t>(limit_);
  const int n = count();
  if (static_cast<size_t>(n) >= size - (size < limit ? 1 : 0) && size < limit + 1 &&
      size != limit) {
    block_->items.resize(std::min(std::max(size * 2, size_t{2}), limit + 1));
  }
  // With as many entries as the bound, a block of that many items is full and gets no full
  // stop after it; with fewer, one entry stays free for that full stop.
  const size_t entries = block_->items.size();
  room_ = entries >= limit ? limit_ : static_cast<int>(entries) - 1;
  Locate(n);
}

void Collector::EmitAtBoundary(const Item& item) {
  if (tap_ != nullptr) {
    tap_->Take(item);
    // With a tap every item comes here: those Emit() would have added are added now.
    if (phase_ == Phase::kInSentence && item.type != ItemType::kFullStop &&
        item.type != ItemType::kEnd && count() < room_) {
      Add(item);
      return;
    }
  }
  switch (phase_) {
    case Phase::kBetweenSentences:
      if (state_.input.end_of_input) {
        phase_ = Phase::kFinished;
        return;
      }
      next_ = first_;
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
  const bool end_item = item.type == ItemType::kEnd;
  if (end_item || item.type == ItemType::kFullStop) {
    // The sentence goes to the sink; after it the end item gives two calls, the first with no
    // items (entry 1 then marked "$"), the second with entry 1 alone.
    if (count() > 0) {
      Call();
      next_ = first_;
      if (end_item) {
        first_->type = '$';
        Call();
      }
    }
    if (end_item) {
      next_ = first_ + 1;
      first_->type = '$';
      Call();
    }
    phase_ = Phase::kBetweenSentences;
    Reopen();
    return;
  }
  // A full block goes to the sink, and the sentence goes on in the emptied one.
  if (count() == limit_) {
    Call();
    next_ = first_;
  }
  if (count() >= room_) Grow();
  Add(item);
  phase_ = Phase::kInSentence;
  Reopen();
}

void Collector::Call() {
  const int n = count();
  block_->count = n;
  block_->capacity = limit_;
  block_->reserved = 1;
  return_code_ = sink_.Sentence(*block_);
  if (return_code_ != 0) failed_ = true;
  // The sink may have lengthened the items.
  Locate(n);
}

}  // namespace kel
