// The structure keyword table: table-file and source "$" lines as a search tree, balanced once.
// Takes table lines and items; sets the class, indent, type and text of each word looked up.
// Tested by keywords_test.cc.
#ifndef KEL_TRANSLATOR_KEYWORDS_H_
#define KEL_TRANSLATOR_KEYWORDS_H_

#include <array>
#include <compare>
#include <cstdint>
#include <string_view>

#include "translator/item.h"
#include "translator/messages.h"

namespace kel {

// The fixed word lists, each a test of the first 30 characters of the item text.
bool IsProcedureHeader(const Item& item);   // PROC IPROC RPROC
bool IsProcedureEnd(const Item& item);      // EPROC RESET
bool IsStructureOpening(const Item& item);  // UNTIL WHILE POSIT SEQUENCE SELECTCASE SELECT
bool IsPseudoIo(const Item& item);          // SREAD RCALL RETURN SWRITE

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
  void Lookup(Item& item, char division, const LookupOptions& options);
  // The same without replacement, for items the translator makes itself.
  void ClassifyOnly(Item& item, char division, const LookupOptions& options) const;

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

  struct Entry {
    int sorted = 0;  // while balancing: the entry that is k-th in key order is stored in entry k
    int left = 0;
    int right = 0;
    char context = ' ';
    char cls = ' ';
    int layout = 0;
    int replacement_length = -1;  // -1: the word keeps its text
    SearchKey key;
    std::array<char, 30> replacement;
  };

  // Makes `line` the next entry (links 0, replacement length completed); 0 when the table is full.
  int NewEntry(std::string_view line);
  // The entry that matches `key` in `division`, or 0.
  int Find(const SearchKey& key, char division) const;
  void Apply(const Entry& e, Item& item, bool replace, char layout_step) const;

  Messages& messages_;
  int count_ = 0;
  int root_ = 0;
  std::array<Entry, kCapacity + 1> entries_;  // entry numbers start at 1; 0 is "none"
};

}  // namespace kel

#endif  // KEL_TRANSLATOR_KEYWORDS_H_
