// The sentence collector and the option string: gathers the translated items of one sentence
// into the sentence block and hands each block to the flow analyser (a SentenceSink), with the
// end-of-input blocks at the end of the source. Tested by collector_test.cc.
#ifndef KEL_TRANSLATOR_COLLECTOR_H_
#define KEL_TRANSLATOR_COLLECTOR_H_

#include <array>
#include <memory>
#include <string_view>

#include "flow/sentence_block.h"
#include "platform/field.h"
#include "translator/item.h"
#include "translator/pipeline.h"

namespace kel {

// Position 1 to 9 of the option string (a space past its end).
inline char Option(const RunState& state, int position) {
  size_t i = static_cast<size_t>(position - 1);
  return i < state.options.size() ? state.options[i] : ' ';
}

// Sees every item the collector is given, before the collector takes it, and the roles of the
// structure labels among them (the translated program's writer).
class ItemTap {
 public:
  virtual ~ItemTap() = default;
  virtual void Take(const Item& item) = 0;
  // The role of the label item taken last (see Pipeline::LabelRole).
  virtual void LabelRole(std::string_view label, std::string_view role, bool is_name) = 0;
};

class Collector {
 public:
  // Reads the end-of-input flag from `state`; `sink` receives the blocks. Both outlive it.
  Collector(const RunState& state, SentenceSink& sink);
  Collector(const Collector&) = delete;
  Collector& operator=(const Collector&) = delete;

  // A sentence of up to `items` items goes to the sink in one block (the block grows to it as
  // needed); a longer one in blocks of that many items. 500 unless set; set before the first item.
  void SetSentenceItems(int items);

  // The file-name field of the block (the calls file's name, space-filled to 60).
  void SetFileName(std::string_view name) { block_->file_name.Assign(name); }

  // Every item given from now on is also shown to `tap` (null for none); it outlives the collector.
  void SetTap(ItemTap* tap) { tap_ = tap; }
  ItemTap* tap() const { return tap_; }

  // Takes one item of the translated program into the sentence; the item is not changed.
  void Emit(const Item& item) {
    if (tap_ != nullptr) tap_->Take(item);
    // Most items go into a sentence already begun, neither ending it nor finding the block full:
    // they are added at once, as Take() would add them. Inline, as every item passes here.
    if (phase_ == Phase::kInSentence && item.type != ItemType::kFullStop &&
        item.type != ItemType::kEnd && count_ < room_) {
      Add(item);
      return;
    }
    EmitAtBoundary(item);
  }

  // Last-item notes: the class of the last item put into the block that was not a marker,
  // tab, word break, comment or end item, and the text of the last verb (class "V").
  const ItemClass& last_class() const { return last_class_; }
  std::string_view last_verb() const {
    return std::string_view(last_verb_.data(), last_verb_length_);
  }

  // The return code of the last sink call, and whether any call returned one that is not 0.
  int return_code() const { return return_code_; }
  bool failed() const { return failed_; }

 private:
  enum class Phase { kBetweenSentences, kInSentence, kFinished };

  // The rest of Emit(): between sentences, at a full stop or the end, with the block full.
  void EmitAtBoundary(const Item& item);
  void Take(const Item& item);
  void Add(const Item& item);
  void Call();
  // Makes the block's items longer (up to one past the bound); sets room_.
  void Grow();

  const RunState& state_;
  SentenceSink& sink_;
  ItemTap* tap_ = nullptr;
  Phase phase_ = Phase::kBetweenSentences;
  std::unique_ptr<SentenceBlock> block_;
  int count_ = 0;  // items in the block; written into the block before every call
  int limit_ = SentenceBlock::kCapacity;  // the block's capacity: a longer sentence is split
  // Items Emit() may add without a look at the block: the bound, or one less than the entries
  // there are while the block can still grow (the flow analyser appends a full stop after the
  // last item of a block that is not full).
  int room_ = SentenceBlock::kCapacity;
  ItemClass last_class_ = ItemClass::kNone;
  std::array<char, 30> last_verb_{};  // the first 30 characters of its text, trailing spaces cut
  size_t last_verb_length_ = 0;
  int return_code_ = 0;
  bool failed_ = false;
};

}  // namespace kel

#endif  // KEL_TRANSLATOR_COLLECTOR_H_
