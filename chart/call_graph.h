// The call graph of a chart model, as the pictures and the data formats show it: one node per
// section (or paragraph) with its kind, definedness and records, one edge per PERFORM or GOTO
// record, and the lists of who calls whom. Takes a ChartModel; hands nodes and edges to the
// writers of the DOT, SVG, HTML and JSON charts. Tests: call_graph_test.cc.
#ifndef KEL_CHART_CALL_GRAPH_H_
#define KEL_CHART_CALL_GRAPH_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_model.h"

namespace kel {

enum class NodeKind : uint8_t {
  kSection,
  kParagraph,
  kStart,      // the code before the first paragraph (or section)
  kUndefined,  // performed or gone to, never defined in the program
};

// "section", "paragraph", "start" or "undefined".
std::string_view NodeKindName(NodeKind kind);

struct CallNode {
  NameId name = kNoName;
  NodeKind kind = NodeKind::kSection;
  bool dead_code = false;          // some of its code cannot be reached
  bool top_down_root = false;      // a root of the top-down list
  std::vector<int32_t> records;    // its records (indices into the graph's records), in order
  std::vector<int32_t> calls;      // its edges out (indices into edges), in order
  std::vector<int32_t> called_by;  // its edges in, in order
};

struct CallEdge {
  int32_t from = 0;  // node numbers
  int32_t to = 0;
  CallsKind kind = CallsKind::kPerform;  // kPerform or kGoto
  char flag = 'U';                       // "U", or "C" where it is conditional
  NameId thru = kNoName;                 // the THRU name; kNoName without one
  int32_t record = 0;                    // its record (an index into the graph's records)
  bool repeated = false;                 // an earlier edge has the same ends, kind and THRU name
};

class CallGraph {
 public:
  explicit CallGraph(const ChartModel& model);

  const std::vector<CallNode>& nodes() const { return nodes_; }
  const std::vector<CallEdge>& edges() const { return edges_; }
  // The node of `name`, or -1.
  int32_t NodeOf(NameId name) const;
  // The node that a PERFORM or GOTO of `name` reaches: NodeOf(name), except that a GO TO without
  // a name reaches a node of its own, not the code before the first section.
  int32_t TargetOf(NameId name) const { return name == blank_ ? no_name_ : NodeOf(name); }
  // The name as a reader sees it: the blank name of code before the first section is kStartName,
  // a blank GO TO target is "(NO NAME)".
  std::string_view Label(const CallNode& node) const;
  const ChartModel& model() const { return model_; }

 private:
  int32_t AddNode(NameId name);
  int32_t AddTarget(NameId name);

  const ChartModel& model_;
  std::vector<CallNode> nodes_;
  std::vector<CallEdge> edges_;
  std::vector<int32_t> node_of_;  // per name id, -1 for none
  NameId blank_;
  int32_t no_name_ = -1;  // the node of GO TO without a name, -1 for none
};

// The text of one record for a reader: "PERFORM A THRU B", "GO TO C", "STOP RUN", "ENTRY",
// "DEAD CODE", "NO FALL-THROUGH", each conditional one followed by " (CONDITIONAL)".
std::string RecordText(const ChartGraph& graph, const ChartRecord& record);

}  // namespace kel

#endif  // KEL_CHART_CALL_GRAPH_H_
