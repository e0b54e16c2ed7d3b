// The structure keyword table: table-file and source "$" lines as a search tree, balanced once.
// Takes table lines and items; sets the class, indent, type and text of each word looked up.
// Tested by keywords_test.cc.
#ifndef KEL_TRANSLATOR_KEYWORDS_H_
#define KEL_TRANSLATOR_KEYWORDS_H_

#include <array>
#include <compare>
#include <cstdint>
#include <string_view>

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
  void Lookup(Item& item, Division division, const LookupOptions& options);
  // The same without replacement, for items the translator makes itself.
  void ClassifyOnly(Item& item, Division division, const LookupOptions& options) const;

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

  // Every distinct key of the tree, hashed, with the tree's answer for each division kept once
  // found. The tree stays the authority: an answer is a copy of what Find() returned, and every
  // change of the tree (Insert, Balance, Define) makes all copies stale. A key that is not here
  // is in no entry: most words (data and procedure names) are answered without the walk down
  // the tree that every word looked up used to cost.
  class KeyIndex {
   public:
    // Notes `key`, made from `text`, as the key of some entry (once; a key is never removed).
    void Add(const SearchKey& key, std::string_view text);
    // False when no key can have been made from `text` (its first 30 characters): a check of
    // its length and first and last characters, before the key is built. Most words are no key.
    bool MayHold(std::string_view text) const {
      size_t bit = FilterBit(TrimRight(text.substr(0, 30)));
      return (filter_[bit / 64] >> (bit % 64) & 1) != 0;
    }
    // Forgets every answer kept: the tree has changed.
    void Invalidate() { ++stamp_; }
    // The entry Find() gives for `key` in `division`, asking `table` only when no answer is kept.
    int Find(const KeywordTable& table, const SearchKey& key, Division division);

   private:
    // A power of two over three times kCapacity, so that probe sequences stay short and always
    // end. The slots hold only key numbers: the probe of a name that is no key (most words)
    // reads one small, cache-resident array.
    static constexpr size_t kSlots = 2048;
    static_assert(kSlots > 3 * kCapacity && (kSlots & (kSlots - 1)) == 0);
    struct Answers {
      uint32_t stamp = 0;            // the answers hold only while it equals the index's stamp
      std::array<int16_t, 5> found;  // per division " IEDP"; -1: not asked since the stamp
    };
    static size_t Hash(const SearchKey& key);
    static constexpr size_t kFilterBits = 4096;
    // The filter bit of a text without trailing spaces.
    static size_t FilterBit(std::string_view trimmed) {
      if (trimmed.empty()) return 0;
      uint32_t v = static_cast<uint32_t>(trimmed.size()) |
                   static_cast<uint32_t>(static_cast<uint8_t>(trimmed.front())) << 8 |
                   static_cast<uint32_t>(static_cast<uint8_t>(trimmed.back())) << 16;
      return (v * 0x9E3779B1u) >> 20;  // the top 12 bits: kFilterBits
    }

    std::array<uint64_t, kFilterBits / 64> filter_{};  // the bits of the keys' texts
    std::array<uint16_t, kSlots> slots_{};             // key number, 0 for an empty slot
    std::array<SearchKey, kCapacity + 1> keys_{};      // by key number, from 1
    std::array<Answers, kCapacity + 1> answers_{};     // by key number, from 1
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
