// The chart as a Graphviz DOT graph: one node per section (or paragraph), PERFORM edges solid,
// GO TO edges dashed, conditional ones with an open diamond at the caller, THRU ranges as edge
// labels, the roots of the top-down list on the top rank, undefined names in a box of their own
// and dead code noted on its node. Takes a ChartModel; hands DOT text on (the SVG and HTML
// writers lay it out). Tests: dot_chart_test.cc and the end-to-end chart cases.
#ifndef KEL_CHART_DOT_CHART_H_
#define KEL_CHART_DOT_CHART_H_

#include <string>

#include "chart/call_graph.h"
#include "chart/chart_writer.h"

namespace kel {

// The DOT text of `graph`. Every node has the id "n" and its node number, every drawn edge "e"
// and its edge number, so that a page can find them in the SVG drawn from it.
std::string DotOf(const CallGraph& graph);

const ChartWriter& DotChartWriter();

}  // namespace kel

#endif  // KEL_CHART_DOT_CHART_H_
