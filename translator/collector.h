// The sentence collector and the option string: gathers the translated items of one sentence
// into the sentence block and hands each block to the flow analyser (a SentenceSink), with the
// end-of-input blocks at the end of the source. Tested by collector_test.cc.
#ifndef KEL_TRANSLATOR_COLLECTOR_H_
#define KEL_TRANSLATOR_COLLECTOR_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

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

class CobolWriter;

// Sees every item the collector is given, before the collector takes it, and the roles of the
// structure labels among them (the translated program's writer).
class ItemTap {
 public:
  virtual ~ItemTap() = default;
  virtual void Take(const Item& item) = 0;
  // The role of the label item taken last (see Pipeline::LabelRole).
  virtual void LabelRole(std::string_view label, std::string_view role, bool is_name) = 0;
};

namespace collector_internal {

inline constexpr std::array<char, 80> kSpaces = [] {
  std::array<char, 80> spaces;
  spaces.fill(' ');
  return spaces;
}();

// True for the types of the items that set the last-item notes: all but the word break, the
// end item, the comment, the tab, the marker and Z.
inline constexpr std::array<bool, 256> kNotedTypes = [] {
  std::array<bool, 256> noted{};
  noted.fill(true);
  for (ItemType t : {ItemType::kSpace, ItemType::kEnd, ItemType::kComment, ItemType::kTab,
                     ItemType::kMarker, ItemType::kZ}) {
    noted[static_cast<unsigned char>(Letter(t))] = false;
  }
  return noted;
}();
inline bool Noted(ItemType type) { return kNotedTypes[static_cast<unsigned char>(Letter(type))]; }

// The item record and the block item begin with the same members in the same places (the
// numbers, then mark, type and class as letters), so they are copied in one move.
inline constexpr bool kSameHead =
    std::is_standard_layout_v<Item> && std::is_standard_layout_v<BlockItem> &&
    offsetof(Item, length) == 0 && offsetof(BlockItem, length) == 0 &&
    offsetof(Item, column) == offsetof(BlockItem, column) &&
    offsetof(Item, indent) == offsetof(BlockItem, indent) &&
    offsetof(Item, level) == offsetof(BlockItem, level) &&
    offsetof(Item, mark) == offsetof(BlockItem, mark) &&
    offsetof(Item, type) == offsetof(BlockItem, type) &&
    offsetof(Item, cls) == offsetof(BlockItem, cls) && sizeof(Item::type) == 1 &&
    sizeof(Item::cls) == 1 && offsetof(Item, cls) == 18 && sizeof(Item) >= 20 &&
    offsetof(BlockItem, text) == 19;

}  // namespace collector_internal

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
  // `writer` is the same tap when it is the translated program's writer: the runs of ordinary
  // items then call it by its own type, so that its quick steps are made inline.
  void SetTap(ItemTap* tap, CobolWriter* writer = nullptr) {
    tap_ = tap;
    writer_ = writer;
    Reopen();
  }
  ItemTap* tap() const { return tap_; }
  CobolWriter* writer() const { return writer_; }

  // Takes one item of the translated program into the sentence; the item is not changed.
  // Inline, as every item of the program passes here: most go into a sentence already begun,
  // neither ending it nor finding the block full, and are added at once. `stop_` holds that
  // condition but for the item's type, so the common case costs one comparison and two tests.
  void Emit(const Item& item) {
    if (tap_ != nullptr) tap_->Take(item);
    if (next_ < stop_ && item.type != ItemType::kFullStop && item.type != ItemType::kEnd) {
      Add(item, collector_internal::Noted(item.type));
      return;
    }
    EmitAtBoundary(item);
  }
  // Emit() for an item that is neither a full stop nor the end item, whose type the caller
  // knows to set the last-item notes (`noted`) or not.
  template <bool noted>
  void EmitWithinSentence(const Item& item) {
    if (tap_ != nullptr) tap_->Take(item);
    if (next_ < stop_) {
      Add(item, noted);
      return;
    }
    // The first item of a sentence, in the common case: inline too, as every sentence has one.
    if (start_ready_ && !state_.input.end_of_input) {
      Add(item, noted);
      phase_ = Phase::kInSentence;
      start_ready_ = false;
      stop_ = first_ + room_;
      return;
    }
    EmitAtBoundary(item);
  }
  // Emit() for a full stop.
  void EmitFullStop(const Item& item) {
    if (tap_ != nullptr) tap_->Take(item);
    EmitFullStopTapped(item);
  }
  // EmitFullStop() for a caller that has shown the item to the tap itself (the run loop, which
  // knows the translated program's writer by its type).
  void EmitFullStopTapped(const Item& item) {
    // In a sentence (stop_ is then past first_, as the room is at least 1).
    if (stop_ != first_) {
      SendSentence();
      return;
    }
    EmitAtBoundary(item);
  }

  // A caller's loop over many items (the statement handler's run of ordinary items) holds the
  // block's place in a cursor, kept in registers across the reader's calls, and adds items
  // through EmitInRun(). While a cursor is open no other call may be made on the collector:
  // CloseCursor() gives the place back first.
  struct Cursor {
    BlockItem* next;  // the entry the next item goes into
    BlockItem* stop;  // items are added at once while next is below it (as stop_)
  };
  Cursor OpenCursor() const { return {next_, stop_}; }
  void CloseCursor(const Cursor& cursor) { next_ = cursor.next; }
  // EmitWithinSentence<noted>() through an open cursor, but for the item tap, for an item of a
  // text of at most 16 characters that goes into a sentence begun (with room in the block) or
  // begins one in the common way. Returns false, having done nothing, for every other case: the
  // caller then closes the cursor and gives the item to the general path. After true the caller
  // shows the item to the tap, if one is set: the call comes last, when the loop
  // holds nothing that the call could overwrite, and the tap sees nothing of the block.
  [[gnu::always_inline]] bool EmitInRun(Cursor& cursor, const Item& item, bool noted) {
    const size_t n = item.text.size();
    if (n > 16) return false;
    if (cursor.next >= cursor.stop) [[unlikely]] {
      // The first item of a sentence, between sentences with every entry clean.
      if (!start_ready_ || state_.input.end_of_input) return false;
      AddShort(*cursor.next++, item, n, noted);
      phase_ = Phase::kInSentence;
      start_ready_ = false;
      stop_ = first_ + room_;
      cursor.stop = stop_;
      return true;
    }
    AddShort(*cursor.next++, item, n, noted);
    return true;
  }

  // Last-item notes: the class of the last item put into the block that was not a marker,
  // tab, word break, comment or end item, and the text of the last verb (class "V").
  const ItemClass& last_class() const { return last_class_; }
  std::string_view last_verb() const {
    return TrimRight(std::string_view(last_verb_.data(), last_verb_.size()));
  }

  // The return code of the last sink call, and whether any call returned one that is not 0.
  int return_code() const { return return_code_; }
  bool failed() const { return failed_; }

 private:
  enum class Phase { kBetweenSentences, kInSentence, kFinished };

  // The rest of Emit(), after the item tap: between sentences, at a full stop or the end, with
  // the block full; one step per phase.
  void EmitAtBoundary(const Item& item);
  void BetweenSentences(const Item& item);
  void InSentence(const Item& item);
  // A full stop in a sentence: the block goes to the sink, and the sentence is over.
  void SendSentence();
  // The end item: the end-of-input blocks, after the sentence in hand if there is one.
  void EndOfInput(bool after_sentence);
  // Puts the item into the block; `noted`: it sets the last-item notes.
  inline void Add(const Item& item, bool noted);
  // Add() into `entry` for a text of `n` characters, at most 16.
  inline void AddShort(BlockItem& entry, const Item& item, size_t n, bool noted);
  // Add() for a text of more than 16 characters.
  void AddLong(const Item& item, bool noted);
  // The numbers, mark, type and class of the item into the entry.
  inline void CopyHead(BlockItem& entry, const Item& item);
  // The last-item notes from the entry just filled.
  inline void Note(const BlockItem& entry, ItemClass cls);
  // Gives the block to the sink, then empties it (stop_ is left to the caller); the entry after
  // the last item is cleaned unless `keep_entries` (the end-of-input blocks show the block as
  // the sink left it: the entry is then listed as unclean). Inline in its callers, as it runs
  // for every sentence.
  [[gnu::always_inline]] inline void Call(bool keep_entries = false);
  void KeepUnclean(int k);
  // Makes the block's items longer (up to one past the bound); sets room_.
  void Grow();
  // Takes the entries' place again after the block's items may have moved.
  void Locate(int count);
  // Fills the text field of entry k (0-based) with spaces past its 16th character.
  void CleanEntry(size_t k);
  // CleanEntry() for the entries listed in unclean_, before the first item of a block.
  void Clean();
  // Sets stop_ and start_ready_ from the phase, the room and the unclean entries.
  void Reopen() {
    stop_ = phase_ == Phase::kInSentence ? first_ + room_ : first_;
    start_ready_ = phase_ == Phase::kBetweenSentences && unclean_.empty();
  }
  int count() const { return static_cast<int>(next_ - first_); }

  const RunState& state_;
  SentenceSink& sink_;
  ItemTap* tap_ = nullptr;
  CobolWriter* writer_ = nullptr;  // tap_ when it is the program's writer, else null
  Phase phase_ = Phase::kBetweenSentences;
  std::unique_ptr<SentenceBlock> block_;
  BlockItem* first_ = nullptr;  // entry 1 of the block
  BlockItem* next_ = nullptr;   // the entry the next item goes into; the count is next_ - first_
  // Emit() adds an item at once while next_ is below it: first_ + room_ in a sentence, else
  // first_ (never).
  BlockItem* stop_ = nullptr;
  // Between sentences with every entry clean: a sentence may begin without a look
  // at anything but the end-of-input flag.
  bool start_ready_ = false;
  int limit_ = SentenceBlock::kCapacity;  // the block's capacity: a longer sentence is split
  // Items that may be added without a look at the block: the bound, or one less than the
  // entries there are while the block can still grow (the flow analyser appends a full stop
  // after the last item of a block that is not full).
  int room_ = SentenceBlock::kCapacity;
  ItemClass last_class_ = ItemClass::kNone;
  std::array<char, 30> last_verb_;  // the first 30 characters of its text field
  // The entries whose text field may hold characters that are not spaces past its 16th: those
  // given a longer text since the last call and those the end-of-input blocks left. All others
  // are spaces there (the entries given a longer text, and the entry after the last item, which
  // the sink may write, are cleaned after each call), so a short text is written over the
  // first 32 characters only.
  std::vector<int> unclean_;
  int return_code_ = 0;
  bool failed_ = false;
};

inline void Collector::CopyHead(BlockItem& entry, const Item& item) {
  if constexpr (collector_internal::kSameHead) {
    // Up to the class in moves of 16 and 4 characters: the fourth of the second lands on the
    // first character of the text field, which the text then covers.
    char* to = reinterpret_cast<char*>(&entry);
    const char* from = reinterpret_cast<const char*>(&item);
    std::memcpy(to, from, 16);
    std::memcpy(to + 16, from + 16, 4);
  } else {
    entry.length = item.length;
    entry.column = item.column;
    entry.indent = item.indent;
    entry.level = item.level;
    entry.mark = item.mark;
    entry.type = Letter(item.type);
    entry.cls = Letter(item.cls);
  }
}

inline void Collector::Note(const BlockItem& entry, ItemClass cls) {
  last_class_ = cls;
  if (cls == ItemClass::kVerb)
    std::memcpy(last_verb_.data(), entry.text.view().data(), last_verb_.size());
}

inline void Collector::Add(const Item& item, bool noted) {
  const size_t n = item.text.size();
  // A longer text out of line, so that the common case makes no call.
  if (n > 16) [[unlikely]] {
    AddLong(item, noted);
    return;
  }
  AddShort(*next_++, item, n, noted);
}

inline void Collector::AddShort(BlockItem& entry, const Item& item, size_t n, bool noted) {
  // Read first: the stores into the entry below could otherwise be taken to change the item.
  const ItemClass cls = item.cls;
  const char* text = item.text.data();
  CopyHead(entry, item);
  // The text field: 80 characters, the text cut to them and padded with spaces. Most texts are
  // short words and word breaks, and the field is spaces past its 16th character: 16
  // characters are moved from the text whatever its length (the item's text has room past its
  // characters, so those 16 are readable), then spaces over the ones past its end.
  char* field = &entry.text[0];
  std::memcpy(field, text, 16);
  std::memcpy(field + n, collector_internal::kSpaces.data(), 16);
  if (noted) Note(entry, cls);
}

}  // namespace kel

#endif  // KEL_TRANSLATOR_COLLECTOR_H_
