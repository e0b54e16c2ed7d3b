// The call table of kelchart: one entry per PERFORM or GOTO edge of one pass, then the root
// entries and the anchor entry, with duplicate marks and the first-child and next-sibling links.
// Takes edges between interned names; hands the prepared table to the chart walk. Tests:
// call_table_test.cc.
#ifndef KEL_CHART_CALL_TABLE_H_
#define KEL_CHART_CALL_TABLE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calls/name_interner.h"

namespace kel {

// Which name of a calls record is the parent of the edge.
enum class ChartPass {
  kTopDown,   // the section calls the target
  kBottomUp,  // the target is called by the section
};

// What an entry is. Root and anchor entries are told apart from the program's own edges by their
// kind, so a program with a section named SYSTEM or DUMMY charts like any other.
enum class ChartEntryKind : char {
  kPerformed,  // "P"
  kGoneTo,     // "G": shown, never expanded
  kDuplicate,  // "X": an edge seen before; never shown, but keeps its place among its siblings
  kRoot,       // from-name "SYSTEM": a name no edge shows as its to-name
  kAnchor,     // the last entry, "DUMMY" to "SYSTEM": the walk starts here
};

// The one-character kind mark: "P", "G", "X", or a space for root and anchor entries.
char KindMark(ChartEntryKind kind);

struct ChartEntry {
  int32_t first_child = 0;   // entry number, 0 for none
  int32_t next_sibling = 0;  // entry number, 0 for none
  NameId from = kNoName;     // kNoName for root and anchor entries
  NameId to = kNoName;       // kNoName for the anchor entry
  ChartEntryKind kind = ChartEntryKind::kPerformed;
  bool expanded = false;  // set by the walk once this entry's subtree has been written
};

// Entries are numbered from 1; number 0 means none. The table grows without a fixed limit.
class ChartTable {
 public:
  // A table with names of its own.
  ChartTable();
  // A table over `names`, which must outlive it (the chart model shares one between passes).
  explicit ChartTable(NameInterner* names);
  ChartTable(const ChartTable&) = delete;
  ChartTable& operator=(const ChartTable&) = delete;

  // Makes room for `edges` edges and the entries Prepare() adds, so that a large table is not
  // copied as it grows.
  void Reserve(size_t edges);
  // Adds an edge. Only valid before Prepare().
  void AddEdge(NameId from, NameId to, ChartEntryKind kind);
  // Adds an edge by its names (cut to 30 characters, trailing spaces dropped).
  void AddEdge(std::string_view from, std::string_view to, ChartEntryKind kind);

  // Marks duplicates, appends the root entries and the anchor entry, and sets every link.
  void Prepare();

  int32_t count() const { return static_cast<int32_t>(entries_.size()) - 1; }
  // The anchor entry (the last one); valid after Prepare().
  int32_t anchor() const { return count(); }
  ChartEntry& entry(int32_t n) { return entries_[n]; }
  const ChartEntry& entry(int32_t n) const { return entries_[n]; }
  const NameInterner& names() const { return *names_; }

  // One line per entry: "number from to mark first-child next-sibling", marks shown as "P", "G",
  // "X" or "_" for a space; root entries come from SYSTEM, the anchor from DUMMY to SYSTEM. For
  // tests and debugging.
  std::string Dump() const;

 private:
  std::unique_ptr<NameInterner> own_names_;  // set when the table has names of its own
  NameInterner* names_;
  std::vector<ChartEntry> entries_;  // entries_[0] is unused, so entry numbers index directly
};

}  // namespace kel

#endif  // KEL_CHART_CALL_TABLE_H_
