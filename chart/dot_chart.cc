/*
 * Turns a call graph into DOT text by appending statements to one string. Defined nodes come
 * first, then the rank of roots, the cluster of undefined nodes and last the edges. Nodes and
 * edges are tied together by the quoted label, while the numbers in their ids are positions in the
 * graph's lists. The writer hands out the finished text in one piece.
 */
#include "chart/dot_chart.h"

#include <map>
#include <tuple>

#include "chart/markup.h"

// A call recorded more than once (the same caller, target, kind and THRU name) is one edge,
// conditional only when every record of it is. A cycle of PERFORMs is a cycle of edges between
// nodes drawn once each.

namespace kel {
namespace {

constexpr std::string_view kUndefinedColour = "#b00020";
constexpr std::string_view kLegend =
    "PERFORM: solid    GO TO: dashed    conditional: open diamond at the caller";

class DotChart final : public ChartWriter {
 public:
  bool Write(const ChartModel& model, ChartOut& out, std::string*) const override {
    out.Write(DotOf(CallGraph(model)));
    return true;
  }
};

std::string NodeLine(const CallGraph& graph, int32_t n) {
  const CallNode& node = graph.nodes()[n];
  std::string label = DotString(graph.Label(node));
  // The quoted label is the node's DOT name and must match the one the edge lines write, or
  // Graphviz would make a second node.
  std::string line = "  " + DotString(graph.Label(node)) + " [id=\"n" + std::to_string(n) + "\"";
  std::string style = "rounded";
  if (node.kind == NodeKind::kUndefined) {
    style += ",dashed";
    line += ", color=\"" + std::string(kUndefinedColour) + "\", fontcolor=\"" +
            std::string(kUndefinedColour) + "\"";
  }
  if (node.dead_code) {
    // Inserted before the closing quote and after quoting, so the backslash stays a DOT line
    // break: "READ" becomes "READ\n(dead code)".
    label.insert(label.size() - 1, "\\n(dead code)");
    style += ",filled";
    line += ", fillcolor=\"#eeeeee\"";
  }
  if (node.kind == NodeKind::kStart) style += ",bold";
  line += ", label=" + label + ", style=\"" + style +
          "\", tooltip=" + DotString(std::string(NodeKindName(node.kind))) + "];\n";
  return line;
}

}  // namespace

std::string DotOf(const CallGraph& graph) {
  const std::vector<CallNode>& nodes = graph.nodes();
  const std::vector<CallEdge>& edges = graph.edges();
  std::string dot = "digraph chart {\n";
  dot += "  graph [rankdir=TB, fontname=\"Helvetica\", fontsize=10, labelloc=b, label=" +
         DotString(kLegend) + "];\n";
  dot += "  node [shape=box, fontname=\"Helvetica\", fontsize=10];\n";
  dot += "  edge [fontname=\"Helvetica\", fontsize=9];\n";

  std::string roots;
  bool undefined = false;
  for (int32_t n = 0; n < static_cast<int32_t>(nodes.size()); ++n) {
    if (nodes[n].kind == NodeKind::kUndefined) {
      undefined = true;
      // Kept for the cluster below; skipping here also keeps an undefined root out of the top
      // rank.
      continue;
    }
    dot += NodeLine(graph, n);
    if (nodes[n].top_down_root) roots += " " + DotString(graph.Label(nodes[n])) + ";";
  }
  if (!roots.empty()) dot += "  { rank=min;" + roots + " }\n";
  if (undefined) {
    dot += "  subgraph cluster_undefined {\n";
    dot += "    label=\"not defined in the program\"; style=dashed; color=\"" +
           std::string(kUndefinedColour) + "\"; fontcolor=\"" + std::string(kUndefinedColour) +
           "\";\n";
    for (int32_t n = 0; n < static_cast<int32_t>(nodes.size()); ++n) {
      if (nodes[n].kind == NodeKind::kUndefined) dot += "  " + NodeLine(graph, n);
    }
    dot += "  }\n";
  }

  // Conditional only when every record of the edge is.
  std::map<std::tuple<int32_t, int32_t, CallsKind, NameId>, bool> unconditional;
  for (const CallEdge& e : edges) {
    bool& u = unconditional[std::make_tuple(e.from, e.to, e.kind, e.thru)];
    // A missing key starts as false, and one record with a flag other than C makes it true for
    // good: C and C stay conditional, C and U do not.
    u = u || e.flag != 'C';
  }
  const NameInterner& names = graph.model().names();
  for (int32_t i = 0; i < static_cast<int32_t>(edges.size()); ++i) {
    const CallEdge& e = edges[i];
    // Repeats are left out but still counted in i, so edge ids match positions in edges() and may
    // have gaps.
    if (e.repeated) continue;
    dot += "  " + DotString(graph.Label(nodes[e.from])) + " -> " +
           DotString(graph.Label(nodes[e.to])) + " [id=\"e" + std::to_string(i) + "\"";
    if (e.kind == CallsKind::kGoto) dot += ", style=dashed";
    if (!unconditional[std::make_tuple(e.from, e.to, e.kind, e.thru)]) {
      // Graphviz draws arrowtail only when dir is back or both.
      dot += ", dir=both, arrowtail=odiamond";
    }
    if (e.thru != kNoName) dot += ", label=" + DotString("THRU " + std::string(names.name(e.thru)));
    dot += "];\n";
  }
  dot += "}\n";
  return dot;
}

const ChartWriter& DotChartWriter() {
  static const DotChart writer;
  return writer;
}

}  // namespace kel
