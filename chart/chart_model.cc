#include "chart/chart_model.h"

#include <cstring>

#include "platform/bytes.h"

namespace kel {
namespace {

// The columns of a calls record, counted from 0.
constexpr size_t kSectionColumn = 0;     // columns 1-30
constexpr size_t kParagraphColumn = 30;  // columns 31-60
constexpr size_t kFlagColumn = 60;       // column 61
constexpr size_t kKindColumn = 61;       // columns 62-71
constexpr size_t kTargetColumn = 71;     // columns 72-101
constexpr size_t kThruColumn = 101;      // columns 102-131

constexpr uint64_t kEightSpaces = 0x2020202020202020ULL;

// The kind of a record from its 10-character field.
CallsKind KindOf(const char* field) {
  auto is = [field](std::string_view padded) { return std::memcmp(field, padded.data(), 10) == 0; };
  switch (field[0]) {
    case 'P':
      return is("PERFORM   ") ? CallsKind::kPerform : CallsKind::kOther;
    case 'G':
      return is("GOTO      ") ? CallsKind::kGoto : CallsKind::kOther;
    case 'E':
      return is("ENTRY     ") ? CallsKind::kEntry : CallsKind::kOther;
    case 'S':
      return is("STOP      ") ? CallsKind::kStop : CallsKind::kOther;
    case 'D':
      return is("DEAD CODE ") ? CallsKind::kDeadCode : CallsKind::kOther;
    case ' ':
      return is("          ") ? CallsKind::kMarker : CallsKind::kOther;
    default:
      return CallsKind::kOther;
  }
}

// A field without its trailing spaces, eight at a time where it can (most fields of a record
// are blank or short names).
std::string_view TrimField(const char* field, size_t width) {
  while (width >= 8 && LoadEight(field + width - 8) == kEightSpaces) width -= 8;
  while (width > 0 && field[width - 1] == ' ') --width;
  return std::string_view(field, width);
}

}  // namespace

ChartGraph::ChartGraph() {
  last_section_.fill(' ');
  last_paragraph_.fill(' ');
  blank_ = names_.Intern("");
  last_section_id_ = blank_;
  last_paragraph_id_ = blank_;
}

void ChartGraph::StartPass() {
  records_.clear();
  last_section_.fill(' ');
  last_paragraph_.fill(' ');
  last_section_id_ = blank_;
  last_paragraph_id_ = blank_;
}

NameId ChartGraph::FieldName(const char* field) {
  std::string_view name = TrimField(field, kChartNameWidth);
  return name.empty() ? blank_ : names_.Intern(name);
}

void ChartGraph::AddRecord(std::string_view record) {
  // A short line reads as if padded with spaces.
  if (record.size() < kChartRecordWidth) {
    padded_.assign(record);
    padded_.resize(kChartRecordWidth, ' ');
    record = padded_;
  }
  const char* p = record.data();
  ChartRecord r;
  r.kind = KindOf(p + kKindColumn);
  r.flag = p[kFlagColumn];
  if (std::memcmp(p + kSectionColumn, last_section_.data(), kChartNameWidth) != 0) {
    std::memcpy(last_section_.data(), p + kSectionColumn, kChartNameWidth);
    last_section_id_ = FieldName(p + kSectionColumn);
  }
  r.section = last_section_id_;
  if (std::memcmp(p + kParagraphColumn, last_paragraph_.data(), kChartNameWidth) != 0) {
    std::memcpy(last_paragraph_.data(), p + kParagraphColumn, kChartNameWidth);
    last_paragraph_id_ = FieldName(p + kParagraphColumn);
  }
  r.paragraph = last_paragraph_id_;
  r.target = FieldName(p + kTargetColumn);
  r.thru = FieldName(p + kThruColumn);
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
