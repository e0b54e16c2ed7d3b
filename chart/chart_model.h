// The chart model: what kelchart knows about one calls file, independent of how it is drawn.
// The records read (names interned), the nodes and edges of the call graph, and the walks of the
// top-down and bottom-up lists with their marks. Takes calls records; hands the model to the
// chart writers (chart_writer.h). Tests: chart_model_test.cc.
#ifndef KEL_CHART_CHART_MODEL_H_
#define KEL_CHART_CHART_MODEL_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calls/calls_record.h"
#include "calls/name_interner.h"
#include "chart/call_table.h"
#include "chart/chart_list.h"

namespace kel {

// One calls record with its names interned. Blank name fields hold the id of the empty name.
struct ChartRecord {
  NameId section = kNoName;
  NameId paragraph = kNoName;
  NameId target = kNoName;
  NameId thru = kNoName;
  CallsKind kind = CallsKind::kOther;
  char flag = ' ';
  // The line of the COBOL source the record was made from, 0 where it is not known. The calls
  // file does not carry source lines today, so this is always 0 for records read from one.
  int32_t source_line = 0;
};

// What the chart's nodes are: the sections of the program, or its paragraphs where no record
// names a real section (every section field blank or "UNNAMED SECTION").
enum class ChartLevel : uint8_t { kSection, kParagraph };

// A paragraph-level chart shows the code before the first paragraph under kStartName (calls/).

// The records of one pass over a calls file, in file order, and the names they use. A second
// pass reads into the same names (ids stay valid), so walks of both passes share one table.
class ChartGraph {
 public:
  ChartGraph();
  ChartGraph(const ChartGraph&) = delete;
  ChartGraph& operator=(const ChartGraph&) = delete;

  // Drops the records of an earlier pass; the names stay.
  void StartPass();
  // Adds one calls record (a shorter line reads as if padded with spaces to 131 characters).
  void AddRecord(std::string_view record);

  // A call table of the PERFORM and GOTO records: in the top-down pass each edge runs from the
  // caller to the target, in the bottom-up pass the other way round.
  void FillTable(ChartPass pass, ChartTable* table) const;

  // The level of the records read so far.
  ChartLevel level() const {
    return has_real_section_ ? ChartLevel::kSection : ChartLevel::kParagraph;
  }
  // The node a record stands in: its section, or at paragraph level its paragraph (kStartName
  // before the first one).
  NameId Caller(const ChartRecord& r) const {
    if (has_real_section_) return r.section;
    return r.paragraph == blank_ ? start_ : r.paragraph;
  }
  // True when the program defines `name` at this level: a section or paragraph of that name
  // stands in the records (at paragraph level: a paragraph, or the code before the first one).
  bool Defined(NameId name) const;
  // True when `name` is one of the program's sections.
  bool IsSection(NameId name) const { return Flags(name) & kSectionFlag; }
  bool IsParagraph(NameId name) const { return Flags(name) & kParagraphFlag; }
  NameId blank() const { return blank_; }
  NameId start() const { return start_; }

  const std::vector<ChartRecord>& records() const { return records_; }
  NameInterner& names() { return names_; }
  const NameInterner& names() const { return names_; }

 private:
  static constexpr uint8_t kSectionFlag = 1;    // some record's section field
  static constexpr uint8_t kParagraphFlag = 2;  // some record's paragraph field (a real name)
  static constexpr uint8_t kStartFlag = 4;      // some record stands before the first paragraph

  // The id of a name read from a record (without its trailing spaces).
  NameId Name(std::string_view name) { return name.empty() ? blank_ : names_.Intern(name); }
  uint8_t Flags(NameId name) const {
    return static_cast<size_t>(name) < flags_.size() ? flags_[name] : 0;
  }
  void SetFlag(NameId name, uint8_t flag);
  void NewSection(NameId section);
  void NewParagraph(NameId paragraph);

  NameInterner names_;
  std::vector<ChartRecord> records_;
  NameId blank_;
  NameId start_;
  NameId unnamed_section_;
  NameId unnamed_paragraph_;
  std::vector<uint8_t> flags_;  // per name id, of this pass
  bool has_real_section_ = false;
  bool record_seen_ = false;  // a record of this pass has been read
  // The section and paragraph fields of the record read last (all spaces at first), with their
  // ids: consecutive records mostly share them, so most records need no hash lookup for them.
  std::array<char, kCallsNameWidth> last_section_, last_paragraph_;
  NameId last_section_id_, last_paragraph_id_;
};

// The model the writers draw: the graph of the last pass read and the walk of each list.
struct ChartModel {
  ChartGraph graph;
  ChartWalk top_down;
  ChartWalk bottom_up;
  // False when the calls file could not be read a second time: the model then holds the
  // top-down list alone, and the writers draw what there is.
  bool has_bottom_up = false;
  // What the chart is of (the calls file's name), for the titles of the formats that have one.
  std::string title;

  const NameInterner& names() const { return graph.names(); }
};

// The walk of one list of `graph`'s records.
ChartWalk WalkGraph(ChartGraph& graph, ChartPass pass);

// The whole model of a calls file held in memory (each record one line of the file), for callers
// that run kelchart's stages in-process; `title` names what is charted.
std::unique_ptr<ChartModel> BuildChartModel(const std::vector<std::string>& records,
                                            std::string title = "");
// The same from the records themselves (as a CallsRecordList holds them).
std::unique_ptr<ChartModel> BuildChartModel(const std::vector<CallsRecord>& records,
                                            std::string title = "");

}  // namespace kel

#endif  // KEL_CHART_CHART_MODEL_H_
