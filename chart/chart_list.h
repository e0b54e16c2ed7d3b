// The chart walk: the depth-first walk of one prepared call table from its anchor entry, as the
// chart lists show it. Takes a ChartTable (it sets the expanded marks); hands back the walk as a
// list of steps that the chart writers draw. Tests: chart_list_test.cc.
#ifndef KEL_CHART_CHART_LIST_H_
#define KEL_CHART_CHART_LIST_H_

#include <cstdint>
#include <string>
#include <vector>

#include "chart/call_table.h"

namespace kel {

inline constexpr int kChartDepthLimit = 100;  // the deepest level of a list, its title being 1

// What one step of the walk shows.
enum class WalkMark : uint8_t {
  kPerformed,        // a name reached by PERFORM (or a root): its children follow, one deeper
  kGoneTo,           // a name reached by GO TO: shown, never expanded
  kDuplicate,        // an edge seen before: never shown, but it ends its siblings when last
  kAlreadyExpanded,  // follows the step before it at the same depth: that name's children were
                     // shown above, so they are not repeated here
};

struct WalkStep {
  NameId name = kNoName;
  int16_t depth = 0;  // 0 for the roots, one more for each step down (the list's level less 2)
  WalkMark mark = WalkMark::kPerformed;
  bool last = false;  // the last of its siblings (for an already-expanded step: as its name's)
};

// One list: its steps in the order the lines stand, from the first root down.
struct ChartWalk {
  std::vector<WalkStep> steps;

  // One line per step: depth, "P", "G", "X" or "E" (already expanded), the name, and "last"
  // where it is. For tests and debugging.
  std::string Dump(const NameInterner& names) const;
};

// Walks `table` (prepared) from the anchor. Uses an explicit stack of at most 100 levels, so no
// table can exhaust the C++ stack. A table can be walked once: the walk leaves its expanded
// marks set.
ChartWalk WalkChart(ChartTable& table);

}  // namespace kel

#endif  // KEL_CHART_CHART_LIST_H_
