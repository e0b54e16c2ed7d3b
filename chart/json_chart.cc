// The chart as JSON: the chart model for other tools, laid out in doc/chart-json.md and checked
// by doc/chart.schema.json. The nodes with their kind, definedness and records; the edges with
// their kind, flag, THRU name and source line; the roots of both lists; every record read.
#include "chart/call_graph.h"
#include "chart/chart_writer.h"
#include "chart/markup.h"

namespace kel {
namespace {

// Edges and records share these spellings, so a kind reads the same in both lists. The switch has
// no default case; the return after it covers a value outside the enumeration.
std::string_view KindName(CallsKind kind) {
  switch (kind) {
    case CallsKind::kEntry:
      return "entry";
    case CallsKind::kPerform:
      return "perform";
    case CallsKind::kGoto:
      return "goto";
    case CallsKind::kStop:
      return "stop";
    case CallsKind::kDeadCode:
      return "dead-code";
    case CallsKind::kMarker:
      return "no-fall-through";
    case CallsKind::kOther:
      return "other";
  }
  return "other";
}

// The line of the source, or null where the calls file does not know it.
std::string Line(int32_t source_line) {
  return source_line > 0 ? std::to_string(source_line) : "null";
}

class JsonChart final : public ChartWriter {
 public:
  bool Write(const ChartModel& model, ChartOut& out, std::string*) const override {
    const CallGraph graph(model);
    const ChartGraph& g = model.graph;
    // Gives a bare JSON null for an unset or blank name and a quoted, escaped string for the rest.
    // kNoName is tested first, so it never reaches the name lookup.
    auto name = [&g](NameId id) {
      return id == kNoName || id == g.blank() ? std::string("null")
                                              : JsonString(g.names().name(id));
    };
    // Joins numbers without spaces: {0, 2} becomes [0,2], and an empty vector becomes [].
    auto list = [](const std::vector<int32_t>& items) {
      std::string text = "[";
      for (size_t i = 0; i < items.size(); ++i) {
        text += (i ? "," : "") + std::to_string(items[i]);
      }
      return text + "]";
    };
    std::string j = "{\n";
    j += "  \"format\": \"kelchart-chart\",\n  \"version\": 1,\n";
    j += std::string("  \"level\": \"") +
         (g.level() == ChartLevel::kSection ? "section" : "paragraph") + "\",\n";
    // False when the second pass could not read the calls file; bottom_up_roots is then null as
    // well.
    j += std::string("  \"complete\": ") + (model.has_bottom_up ? "true" : "false") + ",\n";

    j += "  \"nodes\": [";
    // A node's id is its position in graph.nodes(), so the array must be written in that order,
    // with nothing skipped.
    for (size_t n = 0; n < graph.nodes().size(); ++n) {
      const CallNode& node = graph.nodes()[n];
      j += n ? ",\n    " : "\n    ";
      j += "{\"id\": " + std::to_string(n) + ", \"name\": " + JsonString(graph.Label(node)) +
           ", \"kind\": \"" + std::string(NodeKindName(node.kind)) +
           "\", \"defined\": " + (node.kind == NodeKind::kUndefined ? "false" : "true") +
           ", \"dead_code\": " + (node.dead_code ? "true" : "false") +
           ", \"calls\": " + list(node.calls) + ", \"called_by\": " + list(node.called_by) +
           ", \"records\": " + list(node.records) + "}";
    }
    // The line break belongs to the last element, so an empty list closes on the same line as [].
    j += graph.nodes().empty() ? "],\n" : "\n  ],\n";

    j += "  \"edges\": [";
    for (size_t i = 0; i < graph.edges().size(); ++i) {
      const CallEdge& e = graph.edges()[i];
      j += i ? ",\n    " : "\n    ";
      // Only flag 'C' counts as conditional; the flag character itself can be read from the
      // record. "record" is an index into g.records(), and so also the position in the "records"
      // array below, which is written in the same order.
      j += "{\"id\": " + std::to_string(i) + ", \"from\": " + std::to_string(e.from) +
           ", \"to\": " + std::to_string(e.to) + ", \"kind\": \"" + std::string(KindName(e.kind)) +
           "\", \"conditional\": " + (e.flag == 'C' ? "true" : "false") +
           ", \"thru\": " + name(e.thru) + ", \"repeated\": " + (e.repeated ? "true" : "false") +
           ", \"record\": " + std::to_string(e.record) +
           ", \"line\": " + Line(g.records()[e.record].source_line) + "}";
    }
    j += graph.edges().empty() ? "],\n" : "\n  ],\n";

    // Collects the node ids of the walk's top-level steps in walk order. A step marked as already
    // expanded is passed over, and so is a name for which NodeOf gives a negative number, since it
    // has no id to write.
    auto roots = [&graph](const ChartWalk& walk) {
      std::vector<int32_t> ids;
      for (const WalkStep& s : walk.steps) {
        const int32_t node = graph.NodeOf(s.name);
        if (s.depth == 0 && s.mark != WalkMark::kAlreadyExpanded && node >= 0) ids.push_back(node);
      }
      return ids;
    };
    j += "  \"top_down_roots\": " + list(roots(model.top_down)) + ",\n";
    // Null says that there was no complete second pass, whereas [] says that the pass found no
    // roots.
    j += "  \"bottom_up_roots\": " +
         (model.has_bottom_up ? list(roots(model.bottom_up)) : std::string("null")) + ",\n";

    j += "  \"records\": [";
    for (size_t i = 0; i < g.records().size(); ++i) {
      const ChartRecord& r = g.records()[i];
      j += i ? ",\n    " : "\n    ";
      // The flag is a single character without a terminating zero, hence the view of length 1. A
      // control character there comes out as "?".
      j += "{\"section\": " + name(r.section) + ", \"paragraph\": " + name(r.paragraph) +
           ", \"flag\": " + JsonString(std::string_view(&r.flag, 1)) + ", \"kind\": \"" +
           std::string(KindName(r.kind)) + "\", \"target\": " + name(r.target) +
           ", \"thru\": " + name(r.thru) + ", \"line\": " + Line(r.source_line) + "}";
    }
    // This is the last member of the object, so no comma may follow its bracket.
    j += g.records().empty() ? "]\n" : "\n  ]\n";
    j += "}\n";
    out.Write(j);
    return true;
  }
};

}  // namespace

const ChartWriter& JsonChartWriter() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The writer has no fields, and one object can serve every chart.
  static const JsonChart writer;
  return writer;
}

}  // namespace kel
