// The call table of kelchart: one entry per PERFORM or GOTO edge of the calls file, then the
// root entries and the anchor entry, with duplicate marks and the first-child and next-sibling
// links. Takes calls records of one pass; hands the prepared table to the chart walk. Tests:
// call_table_test.cc.
#ifndef KEL_CHART_CALL_TABLE_H_
#define KEL_CHART_CALL_TABLE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

// Width of a calls record and of its name fields.
inline constexpr size_t kChartRecordWidth = 131;
inline constexpr size_t kChartNameWidth = 30;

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

using NameId = int32_t;

struct ChartEntry {
  int32_t first_child = 0;   // entry number, 0 for none
  int32_t next_sibling = 0;  // entry number, 0 for none
  NameId from = 0;
  NameId to = 0;
  ChartEntryKind kind = ChartEntryKind::kPerformed;
  bool expanded = false;  // set by the walk once this entry's subtree has been written
};

// Entries are numbered from 1; number 0 means none. The table grows without a fixed limit.
class ChartTable {
 public:
  ChartTable();
  ChartTable(const ChartTable&) = delete;
  ChartTable& operator=(const ChartTable&) = delete;

  // Adds the edge of one calls record (padded or cut to 131 characters) when its kind is
  // "PERFORM" or "GOTO"; every other record is ignored. Only valid before Prepare().
  void AddRecord(std::string_view record, ChartPass pass);
  // Adds an edge directly (the names are cut to 30 characters). Only valid before Prepare().
  void AddEdge(std::string_view from, std::string_view to, ChartEntryKind kind);

  // Marks duplicates, appends the root entries and the anchor entry, and sets every link.
  void Prepare();

  int32_t count() const { return static_cast<int32_t>(entries_.size()) - 1; }
  // The anchor entry (the last one); valid after Prepare().
  int32_t anchor() const { return count(); }
  ChartEntry& entry(int32_t n) { return entries_[n]; }
  const ChartEntry& entry(int32_t n) const { return entries_[n]; }
  // The name as read, without trailing spaces.
  std::string_view name(NameId id) const { return names_[id]; }

  // One line per entry: "number from to mark first-child next-sibling", marks shown as "P", "G",
  // "X" or "_" for a space. For tests and debugging.
  std::string Dump() const;

 private:
  // The id of `name`, given a new one the first time it is seen.
  NameId Intern(std::string_view name);
  void Rehash();

  std::vector<ChartEntry> entries_;  // entries_[0] is unused, so entry numbers index directly
  // Names by id, pointing into chunks_, which never move; slots_ is an open-addressing hash
  // table of ids (-1 for a free slot) at most half full.
  std::vector<std::string_view> names_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  size_t chunk_used_ = 0;
  std::vector<NameId> slots_;
  NameId system_ = 0;
  NameId dummy_ = 0;
};

}  // namespace kel

#endif  // KEL_CHART_CALL_TABLE_H_
