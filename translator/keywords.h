// The structure keyword table: table-file and source "$" lines as a search tree, balanced once.
// Takes table lines and items; sets the class, indent, type and text of each word looked up.
// Tested by keywords_test.cc.
#ifndef KEL_TRANSLATOR_KEYWORDS_H_
#define KEL_TRANSLATOR_KEYWORDS_H_

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/bytes.h"
#include "platform/field.h"
#include "translator/item.h"
#include "translator/messages.h"

namespace kel {

// The fixed word lists, each a test of the first 30 characters of the item text.
bool IsProcedureHeader(const Item& item);   // PROC IPROC RPROC
bool IsProcedureEnd(const Item& item);      // EPROC RESET
bool IsStructureOpening(const Item& item);  // UNTIL WHILE POSIT SEQUENCE SELECTCASE SELECT
bool IsPseudoIo(const Item& item);          // SREAD RCALL RETURN SWRITE

// True for the item types that are never looked up in the table: markers, comments, the end item,
// word breaks and the separators.
inline bool IsNeverClassified(ItemType type) {
  switch (type) {
    case ItemType::kMarker:
    case ItemType::kZ:
    case ItemType::kComment:
    case ItemType::kEnd:
    case ItemType::kSpace:
    case ItemType::kFullStop:
    case ItemType::kComma:
    case ItemType::kSemicolon:
      return true;
    default:
      return false;
  }
}

// Where the lookup takes its option switches from: position 6 (add missing names when above
// "1") and position 9 (layout step; "0" keeps source columns).
struct LookupOptions {
  char add_names = '0';
  char layout_step = '3';

  // The switches of an option string; the defaults where it is too short to hold them.
  static LookupOptions Of(std::string_view options) {
    LookupOptions of;
    if (options.size() >= 6) of.add_names = options[5];
    if (options.size() >= 9) of.layout_step = options[8];
    return of;
  }
};

class KeywordTable {
 public:
  static constexpr int kCapacity = 600;
  static constexpr size_t kLineWidth = 66;  // columns 1-66 of a table line are kept

  // Message 0101 goes through `messages`.
  explicit KeywordTable(Messages& messages);
  KeywordTable(const KeywordTable&) = delete;
  KeywordTable& operator=(const KeywordTable&) = delete;

  // Loading: Insert() each file line in file order, then Balance() once.
  void Insert(std::string_view line);
  void Balance();
  // Adds a table line from the source; an entry of the same key and context (or any context
  // when the new one has a space) is shadowed by it. No rebalancing.
  void Define(std::string_view line);

  // Full lookup in division `division`: class, indent, perhaps type, and the replacement text.
  // Every word of the source is looked up and most are no key: those are answered here, by a
  // test of their first and last characters and length, without a call.
  void Lookup(Item& item, Division division, const LookupOptions& options) {
    LookupWith(item, division, [&options] { return options; });
  }
  // The same with the option string the run holds: its switches are read only when an entry
  // is found or a name may be added, not for every word.
  void Lookup(Item& item, Division division, std::string_view option_string) {
    LookupWith(item, division, [option_string] { return LookupOptions::Of(option_string); });
  }
  // False when no entry has the key `text`: `n` characters, 1 to 30, the last no space. The
  // test of the first and last characters and the length that every lookup makes first, which
  // answers most words.
  bool MayBeKey(const char* text, size_t n) const { return index_.MayHoldSome(text, n); }
  // Lookup() of a word the tokenizer cut: a text of 1 to 30 characters, none a space, with 16
  // readable characters from its start (as the item's text always has). Words of up to 16
  // characters are found by one probe of the short keys.
  void LookupCutWord(Item& item, Division division, std::string_view option_string) {
    if (item.type == ItemType::kAreaAName) item.cls = ItemClass::kProcedureName;
    const char* text = item.text.data();
    const size_t n = item.text.size();
    int found = 0;
    if (index_.MayHold(text, n)) {
      found = n <= 16 ? index_.FindShort(*this, text, n, division)
                      : index_.FindCandidate(*this, text, n, division);
    }
    Settle(item, found, [option_string] { return LookupOptions::Of(option_string); });
  }
  // The entry that Lookup() finds for a word as LookupCutWord() takes it, once MayBeKey() has
  // let it pass: 0 for none.
  int FindCutWord(const char* text, size_t n, Division division) {
    return n <= 16 ? index_.FindShort(*this, text, n, division)
                   : index_.FindCandidate(*this, text, n, division);
  }
  // FindCutWord() for a word of up to 16 characters whose answer is kept, when the entry found
  // (if any) replaces no text: -1 for any other word, which the general lookup takes.
  int FindKeptCutWord(const char* text, size_t n, Division division) const {
    if (n > 16) return -1;
    const int found = index_.FindShortKept(text, n, division);
    return found > 0 && entries_[found].replacement_length >= 0 ? -1 : found;
  }
  // What Lookup() does to `item` when it finds entry `found`; the option string is read only
  // for a replacement or an entry without layout column.
  void ApplyFound(int found, Item& item, std::string_view option_string) const {
    const Entry& e = entries_[found];
    if (e.replacement_length >= 0) {
      Apply(e, item, true, LookupOptions::Of(option_string).layout_step);
      return;
    }
    item.indent = e.layout != 0                                         ? e.layout
                  : LookupOptions::Of(option_string).layout_step == '0' ? item.column
                                                                        : 0;
    item.cls = e.cls;
    if (e.cls == ItemClass::kLevelNumber || e.cls == ItemClass::kVerb) item.type = ItemType::kWord;
  }
  // The same without replacement, for items the translator makes itself.
  void ClassifyOnly(Item& item, Division division, const LookupOptions& options) const;

  // The entry a lookup of `text` in `division` finds (0 for none): through the index as every
  // lookup does, and by the walk down the tree alone. For the tests that the two agree.
  int IndexedEntry(std::string_view text, Division division) const {
    return index_.Find(*this, text, division);
  }
  int TreeEntry(std::string_view text, Division division) const {
    return Find(MakeKey(text), division);
  }

  int size() const { return count_; }
  // Levels of the tree (0 when empty); for tests of the balancing.
  int Height() const;

 private:
  // A key as four integers whose order is the order of the 30 characters (and 2 spaces) by
  // character code: every word is looked up, so a comparison must be cheap.
  struct SearchKey {
    std::array<uint64_t, 4> words;
    bool operator==(const SearchKey&) const = default;
    auto operator<=>(const SearchKey&) const = default;
  };
  static SearchKey MakeKey(std::string_view text);

  // Lookup() with the options given by `options()`, asked for only when they count.
  template <typename GetOptions>
  void LookupWith(Item& item, Division division, const GetOptions& options) {
    if (item.length > 30) {
      item.cls = ItemClass::kNone;
      return;
    }
    if (item.type == ItemType::kAreaAName) item.cls = ItemClass::kProcedureName;
    Settle(item, index_.Find(*this, item.text, division), options);
  }
  // What a lookup that found entry `found` (0 for none) does to the item.
  template <typename GetOptions>
  void Settle(Item& item, int found, const GetOptions& options) {
    if (found != 0) {
      Apply(entries_[found], item, true, options().layout_step);
      return;
    }
    // Not found: a name is added when asked, with context space, keeping its class.
    if ((item.cls == ItemClass::kDataName || item.cls == ItemClass::kProcedureName) &&
        options().add_names > '1') {
      AddName(item);
      return;
    }
    item.cls = ItemClass::kNone;
  }
  // Adds the item's text as an entry with context space that keeps its class.
  void AddName(const Item& item);

  // Every distinct key of the tree, hashed on the text itself, with the tree's answer for each
  // division kept once found. The tree stays the authority: an answer is a copy of what Find()
  // returned, and every change of the tree (Insert, Balance, Define) makes all copies stale. A
  // text that is not here is in no entry: most words (data and procedure names) are answered by
  // one probe of a small array, without building a search key or walking the tree.
  class KeyIndex {
   public:
    // Notes the key text `text` (up to 30 characters, trailing spaces not counted) as the key
    // of some entry (once; a key is never removed).
    void Add(std::string_view text);
    // False when no key is `n` characters long (0 to 30) and starts with `text[0]` and ends with
    // `text[n - 1]` (a space for both when `n` is 0).
    bool MayHold(const char* text, size_t n) const {
      const uint8_t first = n > 0 ? static_cast<uint8_t>(text[0]) : ' ';
      const uint8_t last = n > 0 ? static_cast<uint8_t>(text[n - 1]) : ' ';
      return ((firsts_[first] & lasts_[last]) >> n & 1) != 0;
    }
    // MayHold() for a text of 1 to 30 characters.
    bool MayHoldSome(const char* text, size_t n) const {
      return ((firsts_[static_cast<uint8_t>(text[0])] &
               lasts_[static_cast<uint8_t>(text[n - 1])]) >>
                  n &
              1) != 0;
    }
    // Notes key `number`, whose text is the `n` characters (1 to 16) at `text` (with 16
    // readable), in the short-key table.
    void AddShort(int number, const char* text, size_t n);
    // Forgets every answer kept: the tree has changed.
    void Invalidate() { ++stamp_; }
    // The entry Find() gives for the key made from `text` (its first 30 characters) in
    // `division`, asking `table` only when no answer is kept; 0 when no entry has that key.
    // Most texts are no key: a test of their length and first and last characters answers
    // them before any key is made.
    int Find(const KeywordTable& table, std::string_view text, Division division) {
      size_t n = text.size() < 30 ? text.size() : 30;
      while (n > 0 && text[n - 1] == ' ') --n;
      if (!MayHold(text.data(), n)) return 0;
      return FindCandidate(table, text.data(), n, division);
    }
    // Find() for the text of `n` characters at `text` (1 to 30, the last no space).
    int FindCandidate(const KeywordTable& table, const char* text, size_t n, Division division) {
      const int number = KeyNumber(text, n);
      if (number == 0) return 0;
      return Answer(table, number, text, n, division);
    }
    // The same for a text of 1 to 16 characters followed by readable ones up to the 16th (what
    // stands past the n-th does not count): one probe of the keys of up to 16 characters, each
    // compared as two masked loads of eight and the length.
    int FindShort(const KeywordTable& table, const char* text, size_t n, Division division) {
      const ShortKey probe = ShortKeyOf(text, n);
      for (size_t i = ShortSlot(probe);; i = (i + 1) & (kSlots - 1)) {
        const int number = short_slots_[i];
        if (number == 0) return 0;
        if (short_keys_[number] == probe) return Answer(table, number, text, n, division);
      }
    }
    // FindShort() when its answer is kept: -1 when it is not (the tree must be asked).
    int FindShortKept(const char* text, size_t n, Division division) const {
      const ShortKey probe = ShortKeyOf(text, n);
      for (size_t i = ShortSlot(probe);; i = (i + 1) & (kSlots - 1)) {
        const int number = short_slots_[i];
        if (number == 0) return 0;
        if (short_keys_[number] == probe) {
          const int d = DivisionSlot(division);
          const Answers& answers = answers_[number];
          if (d < kDivisions && answers.stamp == stamp_) return answers.found[d];
          return -1;
        }
      }
    }

   private:
    // A text as the index compares it: its length and two loads of eight characters that
    // together cover it (they overlap when it is shorter than 16), or all of a shorter one in
    // the first; the rest of a longer text is compared character by character.
    struct Probe {
      uint64_t head = 0;
      uint64_t tail = 0;
      uint64_t size = 0;
      bool operator==(const Probe&) const = default;
    };
    static Probe ProbeOf(const char* text, size_t size) {
      Probe probe;
      probe.size = size;
      if (size >= 8) {
        probe.head = LoadEight(text);
        probe.tail = LoadEight(text + size - 8);
      } else {
        probe.head = LoadShort(text, size);
      }
      return probe;
    }
    static size_t Slot(const Probe& probe) {
      uint64_t h =
          (probe.head * 0x9E3779B97F4A7C15ull) ^ (probe.tail * 0xC2B2AE3D27D4EB4Full) ^ probe.size;
      // The high bits: they depend on every character, the low ones only on the first few.
      h ^= h >> 29;
      return static_cast<size_t>((h * 0x165667B19E3779F9ull) >> 53) & (kSlots - 1);
    }
    // The entry of key `number` (whose text is the `n` characters at `text`) in `division`:
    // the answer kept, or the tree's.
    int Answer(const KeywordTable& table, int number, const char* text, size_t n,
               Division division) {
      const int d = DivisionSlot(division);
      const Answers& answers = answers_[number];
      if (d < kDivisions && answers.stamp == stamp_ && answers.found[d] >= 0) {
        return answers.found[d];
      }
      return Ask(table, number, std::string_view(text, n), division);
    }

    // A text of 1 to 16 characters as the short-key table compares it: its characters in two
    // integers, the first character lowest, the bytes past its length zero.
    struct ShortKey {
      uint64_t low = 0;
      uint64_t high = 0;
      uint64_t size = 0;
      bool operator==(const ShortKey&) const = default;
    };
    // `text` must have 16 readable characters.
    static ShortKey ShortKeyOf(const char* text, size_t n) {
      ShortKey key;
      const ShortMasks& masks = kShortMasks[n];
      key.low = LoadEight(text) & masks.low;
      key.high = LoadEight(text + 8) & masks.high;
      key.size = n;
      return key;
    }
    // Two multiplications: every word that may be a key is hashed here. The top bits of the
    // product depend on every bit of the characters.
    static size_t ShortSlot(const ShortKey& key) {
      const uint64_t h =
          (key.low ^ (key.high * 0xC2B2AE3D27D4EB4Full + key.size)) * 0x9E3779B97F4A7C15ull;
      return static_cast<size_t>(h >> 53) & (kSlots - 1);
    }
    // For a text of n characters (0 to 16), the masks of its bytes in the two integers.
    struct ShortMasks {
      uint64_t low;
      uint64_t high;
    };
    static constexpr std::array<ShortMasks, 17> kShortMasks = [] {
      std::array<ShortMasks, 17> masks{};
      for (size_t n = 0; n <= 16; ++n) {
        const size_t low = n < 8 ? n : 8;
        const size_t high = n > 8 ? n - 8 : 0;
        masks[n].low = low == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * low)) - 1;
        masks[n].high = high == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * high)) - 1;
      }
      return masks;
    }();

    // The number of the key `text` (`size` characters, no trailing space), 0 when none.
    // Inline: every word that may be a key comes here.
    int KeyNumber(const char* text, size_t size) const {
      const Probe probe = ProbeOf(text, size);
      for (size_t i = Slot(probe);; i = (i + 1) & (kSlots - 1)) {
        const int number = slots_[i];
        if (number == 0) return 0;
        const Key& key = keys_[number];
        // Up to 16 characters the two loads compare the whole text; past that, the middle too.
        if (key.probe == probe &&
            (size <= 16 || std::memcmp(key.text.data() + 8, text + 8, size - 16) == 0)) {
          return number;
        }
      }
    }
    // The answer for key `number` asked of the tree, kept when the division is one of the five.
    int Ask(const KeywordTable& table, int number, std::string_view text, Division division);

    // The divisions answers are kept for, " IEDP"; kDivisions for any other letter.
    static constexpr int kDivisions = 5;
    static int DivisionSlot(Division division) {
      return kDivisionSlots[static_cast<unsigned char>(division)];
    }
    static constexpr std::array<uint8_t, 256> kDivisionSlots = [] {
      std::array<uint8_t, 256> slots{};
      slots.fill(kDivisions);
      slots[static_cast<unsigned char>(Division::kNone)] = 0;
      slots[static_cast<unsigned char>(Division::kIdentification)] = 1;
      slots[static_cast<unsigned char>(Division::kEnvironment)] = 2;
      slots[static_cast<unsigned char>(Division::kData)] = 3;
      slots[static_cast<unsigned char>(Division::kProcedure)] = 4;
      return slots;
    }();

    // A power of two over three times kCapacity, so that probe sequences stay short and always
    // end. The slots hold only key numbers: the probe of a name that is no key reads one small,
    // cache-resident array.
    static constexpr size_t kSlots = 2048;
    static_assert(kSlots > 3 * kCapacity && (kSlots & (kSlots - 1)) == 0);
    struct Key {
      Probe probe;
      std::array<char, 30> text;  // the key text, for the middle of keys over 16 characters
    };
    struct Answers {
      uint32_t stamp = 0;  // the answers hold only while it equals the index's stamp
      std::array<int16_t, kDivisions> found;  // per division; -1: not asked since the stamp
    };

    // Per character, a bit for each length (0 to 30) of a key text that starts (ends) with it.
    std::array<uint32_t, 256> firsts_{};
    std::array<uint32_t, 256> lasts_{};
    std::array<uint16_t, kSlots> slots_{};  // key number, 0 for an empty slot
    // The keys of 1 to 16 characters again, hashed on their short form (FindShort()).
    std::array<uint16_t, kSlots> short_slots_{};
    std::array<ShortKey, kCapacity + 1> short_keys_{};  // by key number, from 1
    std::array<Key, kCapacity + 1> keys_{};             // by key number, from 1
    std::array<Answers, kCapacity + 1> answers_{};      // by key number, from 1
    int key_count_ = 0;
    uint32_t stamp_ = 1;
  };

  struct Entry {
    int sorted = 0;  // while balancing: the entry that is k-th in key order is stored in entry k
    int left = 0;
    int right = 0;
    char context = ' ';
    ItemClass cls = ItemClass::kNone;
    int layout = 0;
    int replacement_length = -1;  // -1: the word keeps its text
    SearchKey key;
    std::array<char, 30> replacement;
  };

  // Makes `line` the next entry (links 0, replacement length completed); 0 when the table is full.
  int NewEntry(std::string_view line);
  // The entry that matches `key` in `division`, or 0.
  int Find(const SearchKey& key, Division division) const;
  void Apply(const Entry& e, Item& item, bool replace, char layout_step) const;

  Messages& messages_;
  mutable KeyIndex index_;  // a cache of Find(): kept equal to the tree by its stamp
  int count_ = 0;
  int root_ = 0;
  std::array<Entry, kCapacity + 1> entries_;  // entry numbers start at 1; 0 is "none"
};

}  // namespace kel

#endif  // KEL_TRANSLATOR_KEYWORDS_H_
