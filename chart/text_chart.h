// The text chart: the top-down and bottom-up lists of a chart model as 132-column lines, each
// line indented by its level with bars joining the siblings of a level. Takes a ChartModel (or
// one walk); hands lines to a ChartOut. Tests: chart_list_test.cc, kelchart_test.cc.
#ifndef KEL_CHART_TEXT_CHART_H_
#define KEL_CHART_TEXT_CHART_H_

#include <string_view>

#include "chart/chart_writer.h"

namespace kel {

inline constexpr size_t kChartLineWidth = 132;

inline constexpr std::string_view kTopDownTitle = "*TOP-DOWN (CALLS-TO)* LIST";
inline constexpr std::string_view kBottomUpTitle = "*BOTTOM-UP (CALLS-TO)* LIST";

// The mark after a name that the program performs or goes to but never defines, and the line
// under a title that explains it (paragraph-level charts only).
inline constexpr std::string_view kUndefinedMark = " (?)";
inline constexpr std::string_view kUndefinedNote =
    "   (?) = PERFORMED OR GONE TO, BUT NOT DEFINED IN THE PROGRAM";

// Writes one list: the title line, then a line per step of `walk` (none for a duplicate), each at
// most 132 characters. With `marks_from`, the names it does not define get kUndefinedMark, and
// kUndefinedNote follows the title when the list shows one.
void WriteTextList(const ChartWalk& walk, const NameInterner& names, std::string_view title,
                   ChartOut& out, const ChartGraph* marks_from = nullptr);

// The text chart writer: the top-down list, a blank line and the bottom-up list. Names that a
// paragraph-level program never defines are marked; a program with sections gets no marks.
const ChartWriter& TextChartWriter();

}  // namespace kel

#endif  // KEL_CHART_TEXT_CHART_H_
