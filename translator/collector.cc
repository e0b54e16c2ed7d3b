#include "translator/collector.h"

#include <algorithm>

namespace kel {

void Collector::AddLong(const Item& item, bool noted) {
  BlockItem& entry = *next_++;
  CopyHead(entry, item);
  // The text cut to the field in moves of 16, the last one overlapping the one before (n > 16):
  // a few moves where library calls would cost more. The field is spaces past its 16th
  // character (as every entry a sentence is given is, see unclean_), so the text covers the
  // rest of what it is to hold.
  const size_t n = std::min(item.text.size(), decltype(entry.text)::size());
  const char* text = item.text.data();
  char* field = &entry.text[0];
  for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(field + i, text + i, 16);
  std::memcpy(field + n - 16, text + n - 16, 16);
  unclean_.push_back(static_cast<int>(&entry - first_));
  if (noted) Note(entry, item.cls);
}

void Collector::CleanEntry(size_t k) {
  // By pointer: the vector's size would be a division by the entry's width.
  const auto entry = block_->items.begin() + static_cast<std::ptrdiff_t>(k);
  if (entry >= block_->items.end()) return;
  std::memcpy(&entry->text[16], collector_internal::kSpaces.data(), 64);
}

void Collector::Clean() {
  for (int k : unclean_) CleanEntry(static_cast<size_t>(k));
  unclean_.clear();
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

void Collector::Call(bool keep_entries) {
  const int n = count();
  block_->count = n;
  block_->capacity = limit_;
  block_->reserved = 1;
  return_code_ = sink_.Sentence(*block_);
  if (return_code_ != 0) failed_ = true;
  // The sink may have lengthened the items, and written the entry after the last item.
  first_ = next_ = block_->items.data();
  if (keep_entries) {
    KeepUnclean(n);
  } else {
    CleanEntry(static_cast<size_t>(n));
    // The entries given a longer text are cleaned now rather than at the first item of the
    // next sentence, which then begins in the common way (without a look at the block).
    if (!unclean_.empty()) Clean();
  }
}

void Collector::EmitAtBoundary(const Item& item) {
  switch (phase_) {
    case Phase::kBetweenSentences:
      BetweenSentences(item);
      return;
    case Phase::kInSentence:
      InSentence(item);
      return;
    case Phase::kFinished:
      return;
  }
}

void Collector::BetweenSentences(const Item& item) {
  // Once the end of the input is reached nothing more is taken.
  if (state_.input.end_of_input) {
    phase_ = Phase::kFinished;
    Reopen();
    return;
  }
  switch (item.type) {
    case ItemType::kFullStop:  // an empty sentence is not given to the sink
      return;
    case ItemType::kEnd:
      EndOfInput(false);
      return;
    default:
      // The first item of a sentence.
      next_ = first_;
      if (!unclean_.empty()) Clean();
      Add(item, collector_internal::Noted(item.type));
      phase_ = Phase::kInSentence;
      Reopen();
      return;
  }
}

void Collector::InSentence(const Item& item) {
  switch (item.type) {
    case ItemType::kFullStop:
      SendSentence();
      return;
    case ItemType::kEnd:
      Call(true);
      EndOfInput(true);
      return;
    default:
      // A full block goes to the sink, and the sentence goes on in the emptied one.
      if (count() == limit_) {
        Call();
        Reopen();
        if (!unclean_.empty()) Clean();
      }
      if (count() >= room_) Grow();
      Add(item, collector_internal::Noted(item.type));
      return;
  }
}

void Collector::SendSentence() {
  Call();
  phase_ = Phase::kBetweenSentences;
  Reopen();
}

void Collector::EndOfInput(bool after_sentence) {
  // After a sentence: a call with no items (entry 1 then marked "$"). Then a call with entry 1
  // alone, marked "$".
  if (after_sentence) {
    first_->type = '$';
    Call(true);
  }
  next_ = first_ + 1;
  first_->type = '$';
  Call(true);
  KeepUnclean(0);
  phase_ = Phase::kBetweenSentences;
  Reopen();
}

void Collector::KeepUnclean(int k) { unclean_.push_back(k); }

}  // namespace kel
