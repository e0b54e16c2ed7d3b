#include "chart/chart_model.h"

#include <cstring>

namespace kel {

ChartGraph::ChartGraph() {
  blank_ = names_.Intern("");
  StartPass();
}

void ChartGraph::StartPass() {
  records_.clear();
  last_section_.fill(' ');
  last_paragraph_.fill(' ');
  last_section_id_ = last_paragraph_id_ = blank_;
}

void ChartGraph::AddRecord(std::string_view record) {
  const CallsLine line(record);
  ChartRecord r;
  r.kind = line.kind();
  r.flag = CallsFlagChar(line.flag());
  // The fields compared as they stand, trailing spaces included: one fixed-width compare.
  if (std::memcmp(line.field(kCallsSectionColumn).data(), last_section_.data(), kCallsNameWidth) !=
      0) {
    std::memcpy(last_section_.data(), line.field(kCallsSectionColumn).data(), kCallsNameWidth);
    last_section_id_ = Name(line.section());
  }
  r.section = last_section_id_;
  if (std::memcmp(line.field(kCallsParagraphColumn).data(), last_paragraph_.data(),
                  kCallsNameWidth) != 0) {
    std::memcpy(last_paragraph_.data(), line.field(kCallsParagraphColumn).data(), kCallsNameWidth);
    last_paragraph_id_ = Name(line.paragraph());
  }
  r.paragraph = last_paragraph_id_;
  r.target = Name(line.target());
  r.thru = Name(line.thru());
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
