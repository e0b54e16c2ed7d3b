// The chart as an SVG picture, laid out and drawn from its DOT graph by the Graphviz library.
// Takes a ChartModel (or DOT text); hands SVG bytes on. Tests: svg_chart_test.cc and the
// end-to-end chart cases.
#ifndef KEL_CHART_SVG_CHART_H_
#define KEL_CHART_SVG_CHART_H_

#include <chrono>
#include <string>
#include <vector>

#include "chart/chart_writer.h"

namespace kel {

// Lays out and draws `dot` as SVG into `*svg`. False, with the reason in `*error`, when Graphviz
// cannot read, lay out or draw it.
bool SvgOf(const std::string& dot, std::string* svg, std::string* error);

// Starts `count` layout servers: small processes, forked now while this process is small and
// runs no other thread, that lay out the graphs SvgOf hands them. From then on this process
// forks nothing to draw, whatever threads it runs (SvgOf may be called from several threads at
// once, each graph going to an idle server). Each server lays its graphs out in a worker, a fork
// of itself that draws one graph after another and is replaced after a hundred; a graph its
// worker draws no picture for is drawn again in a fresh fork of the server, so a Graphviz crash
// still loses only that picture, and the answer for a graph never depends on the graphs drawn
// before it. A layout still running after `limit` is stopped and its picture reported as
// lost with the reason, so a Graphviz that never ends costs that picture, never the run. To be
// called before any other thread starts.
inline constexpr std::chrono::milliseconds kLayoutTimeLimit{120000};
void StartLayoutServers(int count, std::chrono::milliseconds limit = kLayoutTimeLimit);
// Ends the layout servers and waits for them; drawing forks this process again afterwards.
void StopLayoutServers();

// For tests: `probe` is called with each graph in the process that lays it out, just before the
// layout (so it may stop that process as Graphviz might). Set before StartLayoutServers for the
// servers to have it; nullptr takes it away.
void SetLayoutProbeForTest(void (*probe)(const std::string& dot));

const ChartWriter& SvgChartWriter();

}  // namespace kel

#endif  // KEL_CHART_SVG_CHART_H_
