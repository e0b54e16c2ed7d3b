/*
 * Turns the lines of a calls file into a call graph and the graph into its two chart walks.
 * AddRecord() interns each record's names and flags the sections and paragraphs that occur;
 * FillTable() then turns the PERFORM and GOTO records into edges, which WalkGraph() prepares and
 * walks. The level of the chart depends on all records of a pass, so every record must be added
 * before a table is filled. BuildChartModel() runs these stages in that order, using one set of
 * records for both directions.
 */
#include "chart/chart_model.h"

#include <cstring>

#include "calls/calls_sink.h"

namespace kel {

ChartGraph::ChartGraph() {
  blank_ = names_.Intern("");
  start_ = names_.Intern(kStartName);
  unnamed_section_ = names_.Intern("UNNAMED SECTION");
  unnamed_paragraph_ = names_.Intern("UNNAMED PARAGRAPH");
  StartPass();
}

void ChartGraph::StartPass() {
  records_.clear();
  last_section_.fill(' ');
  last_paragraph_.fill(' ');
  // The blank fields of the first record are new to the pass too.
  last_section_.fill(' ');
  last_paragraph_.fill(' ');
  // Name ids outlive the pass, so the flags are zeroed in place and keep their indexes.
  flags_.assign(flags_.size(), 0);
  has_real_section_ = false;
  record_seen_ = false;
  last_section_id_ = blank_;
  last_paragraph_id_ = blank_;
}

void ChartGraph::SetFlag(NameId name, uint8_t flag) {
  // The name is already interned, so growing to the interner's size makes room for its id.
  if (static_cast<size_t>(name) >= flags_.size()) flags_.resize(names_.size(), 0);
  flags_[name] |= flag;
}

void ChartGraph::NewSection(NameId section) {
  SetFlag(section, kSectionFlag);
  // One real section anywhere in the pass switches the whole chart to section level, including
  // records read earlier.
  if (section != blank_ && section != unnamed_section_) has_real_section_ = true;
}

void ChartGraph::NewParagraph(NameId paragraph) {
  if (paragraph == blank_) {
    SetFlag(start_, kStartFlag);
  } else if (paragraph != unnamed_paragraph_) {
    SetFlag(paragraph, kParagraphFlag);
  }
}

bool ChartGraph::Defined(NameId name) const {
  const uint8_t flags = Flags(name);
  // At section level the code before the first paragraph does not count as defined, since no node
  // stands for it.
  if (has_real_section_) return flags & (kSectionFlag | kParagraphFlag);
  return flags & (kParagraphFlag | kStartFlag);
}

void ChartGraph::AddRecord(std::string_view record) {
  const CallsLine line(record);
  ChartRecord r;
  r.kind = line.kind();
  r.flag = CallsFlagChar(line.flag());
  // The fields compared as they stand, trailing spaces included: one fixed-width compare.
  const std::string_view section = line.field(kCallsSectionColumn);
  // The first record must get through even when its field is blank: it would match the
  // space-filled buffer, and its name would never be flagged.
  if (!record_seen_ || std::memcmp(section.data(), last_section_.data(), kCallsNameWidth) != 0) {
    std::memcpy(last_section_.data(), section.data(), kCallsNameWidth);
    last_section_id_ = Name(line.section());
    NewSection(last_section_id_);
  }
  r.section = last_section_id_;
  const std::string_view paragraph = line.field(kCallsParagraphColumn);
  if (!record_seen_ ||
      std::memcmp(paragraph.data(), last_paragraph_.data(), kCallsNameWidth) != 0) {
    std::memcpy(last_paragraph_.data(), paragraph.data(), kCallsNameWidth);
    last_paragraph_id_ = Name(line.paragraph());
    NewParagraph(last_paragraph_id_);
  }
  record_seen_ = true;
  r.paragraph = last_paragraph_id_;
  r.target = Name(line.target());
  r.thru = Name(line.thru());
  records_.push_back(r);
}

void ChartGraph::FillTable(ChartPass pass, ChartTable* table) const {
  size_t edges = 0;
  for (const ChartRecord& r : records_) {
    edges += r.kind == CallsKind::kPerform || r.kind == CallsKind::kGoto;
  }
  table->Reserve(edges);
  for (const ChartRecord& r : records_) {
    ChartEntryKind kind;
    if (r.kind == CallsKind::kPerform) {
      kind = ChartEntryKind::kPerformed;
    } else if (r.kind == CallsKind::kGoto) {
      kind = ChartEntryKind::kGoneTo;
    } else {
      continue;
    }
    // The caller is worked out here rather than in AddRecord(), because a later record can still
    // change the level.
    const NameId caller = Caller(r);
    if (pass == ChartPass::kTopDown) {
      table->AddEdge(caller, r.target, kind);
    } else {
      table->AddEdge(r.target, caller, kind);
    }
  }
}

ChartWalk WalkGraph(ChartGraph& graph, ChartPass pass) {
  // Each walk needs a fresh table, as walking leaves expanded marks behind; the steps' name ids
  // stay readable through the graph.
  ChartTable table(&graph.names());
  graph.FillTable(pass, &table);
  table.Prepare();
  return WalkChart(table);
}

std::unique_ptr<ChartModel> BuildChartModel(const std::vector<std::string>& records,
                                            std::string title) {
  auto model = std::make_unique<ChartModel>();
  model->title = std::move(title);
  for (const std::string& r : records) model->graph.AddRecord(r);
  model->top_down = WalkGraph(model->graph, ChartPass::kTopDown);
  model->bottom_up = WalkGraph(model->graph, ChartPass::kBottomUp);
  model->has_bottom_up = true;
  return model;
}

std::unique_ptr<ChartModel> BuildChartModel(const std::vector<CallsRecord>& records,
                                            std::string title) {
  return BuildChartModel(CallsLines(records), std::move(title));
}

}  // namespace kel
