#include "chart/chart_model.h"

#include "platform/field.h"

namespace kel {
namespace {

// The columns of a calls record, counted from 0.
constexpr size_t kSectionColumn = 0;     // columns 1-30
constexpr size_t kParagraphColumn = 30;  // columns 31-60
constexpr size_t kFlagColumn = 60;       // column 61
constexpr size_t kKindColumn = 61;       // columns 62-71
constexpr size_t kKindWidth = 10;
constexpr size_t kTargetColumn = 71;  // columns 72-101
constexpr size_t kThruColumn = 101;   // columns 102-131

// The kind of a record from its 10-character field, without the spaces that fill it.
CallsKind KindOf(std::string_view kind) {
  struct Known {
    std::string_view text;
    CallsKind kind;
  };
  static constexpr Known kKinds[] = {
      {"PERFORM", CallsKind::kPerform},    {"GOTO", CallsKind::kGoto},
      {"ENTRY", CallsKind::kEntry},        {"STOP", CallsKind::kStop},
      {"DEAD CODE", CallsKind::kDeadCode}, {"", CallsKind::kMarker},
  };
  for (const Known& k : kKinds) {
    if (kind == k.text) return k.kind;
  }
  return CallsKind::kOther;
}

}  // namespace

ChartGraph::ChartGraph() {
  blank_ = names_.Intern("");
  last_section_id_ = blank_;
  last_paragraph_id_ = blank_;
}

void ChartGraph::StartPass() {
  records_.clear();
  last_section_.clear();
  last_paragraph_.clear();
  last_section_id_ = blank_;
  last_paragraph_id_ = blank_;
}

void ChartGraph::AddRecord(std::string_view record) {
  auto column = [record](size_t start, size_t width) {
    return start < record.size() ? TrimRight(record.substr(start, width)) : std::string_view();
  };
  auto name = [this](std::string_view text) { return text.empty() ? blank_ : names_.Intern(text); };
  ChartRecord r;
  r.kind = KindOf(column(kKindColumn, kKindWidth));
  r.flag = kFlagColumn < record.size() ? record[kFlagColumn] : ' ';
  std::string_view section = column(kSectionColumn, kChartNameWidth);
  if (section != last_section_) {
    last_section_.assign(section);
    last_section_id_ = name(section);
  }
  r.section = last_section_id_;
  std::string_view paragraph = column(kParagraphColumn, kChartNameWidth);
  if (paragraph != last_paragraph_) {
    last_paragraph_.assign(paragraph);
    last_paragraph_id_ = name(paragraph);
  }
  r.paragraph = last_paragraph_id_;
  r.target = name(column(kTargetColumn, kChartNameWidth));
  r.thru = name(column(kThruColumn, kChartNameWidth));
  records_.push_back(r);
}

void ChartGraph::FillTable(ChartPass pass, ChartTable* table) const {
  for (const ChartRecord& r : records_) {
    ChartEntryKind kind;
    if (r.kind == CallsKind::kPerform) {
      kind = ChartEntryKind::kPerformed;
    } else if (r.kind == CallsKind::kGoto) {
      kind = ChartEntryKind::kGoneTo;
    } else {
      continue;
    }
    if (pass == ChartPass::kTopDown) {
      table->AddEdge(r.section, r.target, kind);
    } else {
      table->AddEdge(r.target, r.section, kind);
    }
  }
}

ChartWalk WalkGraph(ChartGraph& graph, ChartPass pass) {
  ChartTable table(&graph.names());
  graph.FillTable(pass, &table);
  table.Prepare();
  return WalkChart(table);
}

std::unique_ptr<ChartModel> BuildChartModel(const std::vector<std::string>& records) {
  auto model = std::make_unique<ChartModel>();
  for (const std::string& r : records) model->graph.AddRecord(r);
  model->top_down = WalkGraph(model->graph, ChartPass::kTopDown);
  model->bottom_up = WalkGraph(model->graph, ChartPass::kBottomUp);
  model->has_bottom_up = true;
  return model;
}

}  // namespace kel
