/*
 * Builds the graph inside the constructor, in passes over the model's records. The first pass
 * creates every node, so the edge pass can look both ends up by name without adding any, and a
 * last pass marks the top-down roots. Nodes and edges refer to each other by index, so links
 * survive the growth of either vector. The graph keeps a reference to the model, which must
 * outlive it.
 */
#include "chart/call_graph.h"

#include <map>
#include <tuple>

// Nodes come in the order the records first name them: the caller of each record, then the
// target of each PERFORM and GOTO record. In a section-level chart the paragraphs are no nodes of
// their own, unless a record performs or goes to one. A name that is no section or paragraph of
// the program is undefined.

namespace kel {

std::string_view NodeKindName(NodeKind kind) {
  switch (kind) {
    case NodeKind::kSection:
      return "section";
    case NodeKind::kParagraph:
      return "paragraph";
    case NodeKind::kStart:
      return "start";
    case NodeKind::kUndefined:
      return "undefined";
  }
  return "undefined";
}

CallGraph::CallGraph(const ChartModel& model)
    : model_(model),
      node_of_(static_cast<size_t>(model.names().size()), -1),
      blank_(model.graph.blank()) {
  const ChartGraph& graph = model.graph;
  const std::vector<ChartRecord>& records = graph.records();
  const bool by_section = graph.level() == ChartLevel::kSection;
  for (int32_t i = 0; i < static_cast<int32_t>(records.size()); ++i) {
    const ChartRecord& r = records[i];
    CallNode& caller = nodes_[AddNode(graph.Caller(r))];
    caller.records.push_back(i);
    if (r.kind == CallsKind::kDeadCode) caller.dead_code = true;
    // AddTarget may grow nodes_ and leave `caller` dangling, so `caller` is used only before this
    // call.
    if (r.kind == CallsKind::kPerform || r.kind == CallsKind::kGoto) AddTarget(r.target);
  }
  // A paragraph that is a node of a section-level chart shows its own records too.
  if (by_section) {
    // This needs a pass of its own because a later record may be the one that makes a paragraph a
    // node. The kind test keeps out the start node, which a blank paragraph name can find and
    // which already has its records.
    for (int32_t i = 0; i < static_cast<int32_t>(records.size()); ++i) {
      const int32_t para = NodeOf(records[i].paragraph);
      if (para >= 0 && nodes_[para].kind == NodeKind::kParagraph) nodes_[para].records.push_back(i);
    }
  }

  std::map<std::tuple<int32_t, int32_t, CallsKind, NameId>, bool> seen;
  for (int32_t i = 0; i < static_cast<int32_t>(records.size()); ++i) {
    const ChartRecord& r = records[i];
    if (r.kind != CallsKind::kPerform && r.kind != CallsKind::kGoto) continue;
    CallEdge e;
    e.from = NodeOf(graph.Caller(r));
    e.to = TargetOf(r.target);
    e.kind = r.kind;
    e.flag = r.flag;
    e.thru = r.thru == graph.blank() ? kNoName : r.thru;
    e.record = i;
    // The flag is not part of the key: PERFORM INIT THRU INIT-EXIT recorded once as U and once as
    // C gives two edges, the second repeated.
    e.repeated = !seen.emplace(std::make_tuple(e.from, e.to, e.kind, e.thru), true).second;
    // The number is taken before the push, so it is the index the edge is about to get.
    const int32_t number = static_cast<int32_t>(edges_.size());
    nodes_[e.from].calls.push_back(number);
    nodes_[e.to].called_by.push_back(number);
    edges_.push_back(e);
  }
  for (const WalkStep& step : model.top_down.steps) {
    if (step.depth == 0) {
      const int32_t n = NodeOf(step.name);
      if (n >= 0) nodes_[n].top_down_root = true;
    }
  }
}

// Gives -1 for kNoName and for a name interned after construction, since node_of_ is sized once.
int32_t CallGraph::NodeOf(NameId name) const {
  return name >= 0 && static_cast<size_t>(name) < node_of_.size() ? node_of_[name] : -1;
}

// All blank targets share one node, which is not entered in node_of_, so NodeOf of the blank name
// still means the code before the first section.
int32_t CallGraph::AddTarget(NameId name) {
  if (name != blank_) return AddNode(name);
  if (no_name_ < 0) {
    CallNode node;
    node.name = name;
    node.kind = NodeKind::kUndefined;
    no_name_ = static_cast<int32_t>(nodes_.size());
    nodes_.push_back(std::move(node));
  }
  return no_name_;
}

int32_t CallGraph::AddNode(NameId name) {
  if (node_of_[name] >= 0) return node_of_[name];
  const ChartGraph& graph = model_.graph;
  CallNode node;
  node.name = name;
  // Definedness is tested first, so an undefined name never becomes a start, section or paragraph
  // node.
  if (!graph.Defined(name)) {
    node.kind = NodeKind::kUndefined;
  } else if (name == graph.blank() || name == graph.start()) {
    node.kind = NodeKind::kStart;
  } else if (graph.level() == ChartLevel::kSection && graph.IsSection(name)) {
    node.kind = NodeKind::kSection;
  } else {
    node.kind = NodeKind::kParagraph;
  }
  node_of_[name] = static_cast<int32_t>(nodes_.size());
  nodes_.push_back(std::move(node));
  return node_of_[name];
}

std::string_view CallGraph::Label(const CallNode& node) const {
  if (node.name != model_.graph.blank()) return model_.names().name(node.name);
  return node.kind == NodeKind::kStart ? kStartName : std::string_view("(NO NAME)");
}

std::string RecordText(const ChartGraph& graph, const ChartRecord& r) {
  auto name = [&graph](NameId id) { return std::string(graph.names().name(id)); };
  std::string text;
  switch (r.kind) {
    case CallsKind::kEntry:
      text = "ENTRY";
      break;
    case CallsKind::kPerform:
      text = "PERFORM " + name(r.target);
      if (r.thru != graph.blank()) text += " THRU " + name(r.thru);
      break;
    case CallsKind::kGoto:
      text = "GO TO " + name(r.target);
      break;
    case CallsKind::kStop:
      // A STOP record carries its statement in the target field, such as GOBACK.
      text = name(r.target);
      break;
    case CallsKind::kDeadCode:
      text = "DEAD CODE";
      break;
    case CallsKind::kMarker:
      text = "NO FALL-THROUGH";
      break;
    case CallsKind::kOther:
      text = "OTHER RECORD";
      break;
  }
  if (r.flag == 'C') text += " (CONDITIONAL)";
  return text;
}

}  // namespace kel
