// The chart as an SVG picture, laid out and drawn from its DOT graph by the Graphviz library.
// Takes a ChartModel (or DOT text); hands SVG bytes on. Tests: svg_chart_test.cc and the
// end-to-end chart cases.
#ifndef KEL_CHART_SVG_CHART_H_
#define KEL_CHART_SVG_CHART_H_

#include <string>

#include "chart/chart_writer.h"

namespace kel {

// Lays out and draws `dot` as SVG into `*svg`. False, with the reason in `*error`, when Graphviz
// cannot read, lay out or draw it.
bool SvgOf(const std::string& dot, std::string* svg, std::string* error);

const ChartWriter& SvgChartWriter();

}  // namespace kel

#endif  // KEL_CHART_SVG_CHART_H_
