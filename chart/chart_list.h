// The chart walk: draws one list of the chart file from a prepared call table, a depth-first walk
// from the anchor entry with one indented line per entry and bars joining the siblings of a level.
// Takes a ChartTable (it sets the expanded marks); hands lines to a sink. Tests:
// chart_list_test.cc.
#ifndef KEL_CHART_CHART_LIST_H_
#define KEL_CHART_CHART_LIST_H_

#include <functional>
#include <string_view>

#include "chart/call_table.h"

namespace kel {

inline constexpr size_t kChartLineWidth = 132;
inline constexpr int kChartDepthLimit = 100;  // the deepest level a line is written at

inline constexpr std::string_view kTopDownTitle = "*TOP-DOWN (CALLS-TO)* LIST";
inline constexpr std::string_view kBottomUpTitle = "*BOTTOM-UP (CALLS-TO)* LIST";

// Receives each chart line, at most 132 characters, possibly with trailing spaces.
using ChartSink = std::function<void(std::string_view line)>;

// Writes the list of `table` (prepared) under `title`: the title line, then every entry reached
// from the anchor. Uses an explicit stack of at most 100 levels, so no table can exhaust the
// C++ stack. A table can be walked once: the walk leaves its expanded marks set.
void WalkChart(ChartTable& table, std::string_view title, const ChartSink& sink);

}  // namespace kel

#endif  // KEL_CHART_CHART_LIST_H_
