#include "translator/collector.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kel {
namespace {

// Copies `n` characters in moves of 16, 8, 4 or 1, the last move overlapping the one before:
// what memcpy does for a short text, without the string instruction the compiler puts in its
// place when it knows the length is small, whose start-up costs more than the copy.
[[gnu::always_inline]] inline void CopyShort(char* to, const char* from, size_t n) {
  if (n >= 16) {
    for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    // One to three characters: the first, the middle and the last cover them all.
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

}  // namespace

Collector::Collector(const RunState& state, SentenceSink& sink)
    : state_(state), sink_(sink), block_(std::make_unique<SentenceBlock>()) {}

void Collector::SetSentenceItems(int items) {
  limit_ = std::max(items, 1);
  if (limit_ < SentenceBlock::kCapacity) block_->items.resize(static_cast<size_t>(limit_));
  Grow();
}

void Collector::Grow() {
  const size_t size = block_->items.size();
  const size_t limit = static_cast<size_t>(limit_);
  if (static_cast<size_t>(count_) >= size - (size < limit ? 1 : 0) && size < limit + 1 &&
      size != limit) {
    block_->items.resize(std::min(std::max(size * 2, size_t{2}), limit + 1));
  }
  // With as many entries as the bound, a block of that many items is full and gets no full
  // stop after it; with fewer, one entry stays free for that full stop.
  const size_t entries = block_->items.size();
  room_ = entries >= limit ? limit_ : static_cast<int>(entries) - 1;
}

void Collector::EmitAtBoundary(const Item& item) {
  switch (phase_) {
    case Phase::kBetweenSentences:
      if (state_.input.end_of_input) {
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
  const bool end_item = item.type == ItemType::kEnd;
  // A full stop or the end item ends the block, and so does any item that finds it full; the
  // item is then taken once more by the empty block.
  while (item.type == ItemType::kFullStop || end_item || count_ == limit_) {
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
  if (count_ >= room_) Grow();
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
  entry.type = Letter(item.type);
  entry.cls = Letter(item.cls);
  // The text field is 80 contiguous characters, and every item of the program passes here: it
  // is first filled with spaces by a copy of fixed size (a few vector moves; a fill of the
  // varying rest compiles to a string instruction that costs more than the whole item), then
  // the text is copied over its start.
  constexpr size_t kWidth = decltype(entry.text)::size();
  static constexpr std::array<char, kWidth> kSpaces = [] {
    std::array<char, kWidth> spaces;
    spaces.fill(' ');
    return spaces;
  }();
  size_t n = std::min(item.text.size(), kWidth);
  char* field = &entry.text[0];
  std::memcpy(field, kSpaces.data(), kWidth);
  CopyShort(field, item.text.data(), n);
  switch (item.type) {
    case ItemType::kMarker:
    case ItemType::kZ:
    case ItemType::kTab:
    case ItemType::kSpace:
    case ItemType::kComment:
    case ItemType::kEnd:
      return;
    default:
      last_class_ = item.cls;
      if (item.cls == ItemClass::kVerb) {
        std::string_view verb = item.Text30();
        last_verb_length_ = verb.size();
        CopyShort(last_verb_.data(), verb.data(), verb.size());
      }
      return;
  }
}

void Collector::Call() {
  block_->count = count_;
  block_->capacity = limit_;
  block_->reserved = 1;
  return_code_ = sink_.Sentence(*block_);
  if (return_code_ != 0) failed_ = true;
}

}  // namespace kel
