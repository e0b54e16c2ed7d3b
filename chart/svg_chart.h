// The chart as an SVG picture, laid out and drawn from its DOT graph by the Graphviz library.
// Takes a ChartModel (or DOT text); hands SVG bytes on. Tests: svg_chart_test.cc and the
// end-to-end chart cases.
#ifndef KEL_CHART_SVG_CHART_H_
#define KEL_CHART_SVG_CHART_H_

#include <string>
#include <vector>

#include "chart/chart_writer.h"

namespace kel {

// Lays out and draws `dot` as SVG into `*svg`. False, with the reason in `*error`, when Graphviz
// cannot read, lay out or draw it.
bool SvgOf(const std::string& dot, std::string* svg, std::string* error);

// Draws every graph of `dots` at once, in up to `parallel` forked copies at a time, and keeps
// the pictures: a later SvgOf of the same DOT text takes its picture (or its error) from them
// and forks nothing. To be called while this process runs no other thread: a copy forked while
// another thread holds a lock of the allocator would wait for it for ever.
void DrawAhead(const std::vector<std::string>& dots, int parallel);
// Drops the pictures DrawAhead keeps.
void ForgetDrawnAhead();

// Starts `count` layout servers: small processes, forked now while this process is small and
// runs no other thread, that lay out the graphs DrawAhead and SvgOf hand them, each graph in a
// fresh fork of the server (so a Graphviz crash still loses only that picture). From then on
// this process forks nothing to draw, whatever threads it runs, and each fork copies the small
// server instead of this whole process. To be called before any other thread starts.
void StartLayoutServers(int count);
// Ends the layout servers and waits for them; drawing forks this process again afterwards.
void StopLayoutServers();

const ChartWriter& SvgChartWriter();

}  // namespace kel

#endif  // KEL_CHART_SVG_CHART_H_
