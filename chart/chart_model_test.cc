/*
 * Feeds fixed-width call records to the chart graph and the model builder and compares compact
 * text dumps of what comes out. Records are put together column by column, read into a ChartGraph
 * and turned back to text through its name table, so a wrong column, name or kind shows as a
 * differing string. The last test runs whole record lists through BuildChartModel and checks the
 * calls in both directions.
 */
#include "chart/chart_model.h"

#include <gtest/gtest.h>

#include "platform/field.h"

namespace kel {
namespace {

// Lays out one record in fixed columns of 30, 30, 1, 10, 30 and 30 characters, 131 in all, so the
// target starts at offset 71. The cases that cut or lengthen a record depend on these widths.
std::string Record(std::string_view section, std::string_view paragraph, std::string_view flag,
                   std::string_view kind, std::string_view target = "",
                   std::string_view thru = "") {
  std::string r;
  AppendField(&r, section, 30);
  AppendField(&r, paragraph, 30);
  AppendField(&r, flag, 1);
  AppendField(&r, kind, 10);
  AppendField(&r, target, 30);
  AppendField(&r, thru, 30);
  return r;
}

// A record as "section/paragraph flag kind target thru line", blank names as "-".
std::string DumpRecord(const ChartGraph& graph, const ChartRecord& r) {
  // By CallsKind.
  static constexpr const char* kKinds[] = {"MARKER", "ENTRY",     "PERFORM", "GOTO",
                                           "STOP",   "DEAD-CODE", "OTHER"};
  // Both branches build a std::string so that the conditional has one type; an empty name becomes
  // "-" to stay visible in the dump.
  auto name = [&graph](NameId id) {
    std::string_view n = graph.names().name(id);
    return n.empty() ? std::string("-") : std::string(n);
  };
  // The kind indexes kKinds by its enum value, so the table has to keep the order of CallsKind. A
  // blank flag prints as an underscore.
  return name(r.section) + "/" + name(r.paragraph) + " " + (r.flag == ' ' ? '_' : r.flag) + " " +
         kKinds[static_cast<int>(r.kind)] + " " + name(r.target) + " " + name(r.thru) + " " +
         std::to_string(r.source_line);
}

TEST(ChartGraphTest, ReadsEveryColumn) {
  struct Case {
    std::string record;
    const char* dump;
  } cases[] = {
      {Record("MAIN", "START", "Y", "ENTRY"), "MAIN/START Y ENTRY - - 0"},
      {Record("MAIN", "START", "C", "PERFORM", "A", "A-EXIT"), "MAIN/START C PERFORM A A-EXIT 0"},
      {Record("", "P1", "U", "GOTO", "P2"), "-/P1 U GOTO P2 - 0"},
      {Record("", "", "U", "STOP", "STOP RUN"), "-/- U STOP STOP RUN - 0"},
      {Record("UNNAMED SECTION", "P", "N", "DEAD CODE"), "UNNAMED SECTION/P N DEAD-CODE - - 0"},
      {Record("S", "P", "N", ""), "S/P N MARKER - - 0"},
      {Record("S", "P", "U", "perform", "X"), "S/P U OTHER X - 0"},
      // A short line reads as if padded; a long one is cut at 131 characters.
      {Record("S", "P", "U", "PERFORM", "T").substr(0, 72), "S/P U PERFORM T - 0"},
      {Record("S", "P", "U", "PERFORM", "T", "U") + "MORE", "S/P U PERFORM T U 0"},
      {"", "-/- _ MARKER - - 0"},
  };
  for (const Case& c : cases) {
    ChartGraph graph;
    graph.AddRecord(c.record);
    ASSERT_EQ(graph.records().size(), 1u);
    EXPECT_EQ(DumpRecord(graph, graph.records()[0]), c.dump) << "record: [" << c.record << "]";
  }
}

// Consecutive records share their section and paragraph; a second pass reads into the same
// names, so an id of the first pass still names the same text.
TEST(ChartGraphTest, PassesShareNames) {
  ChartGraph graph;
  graph.AddRecord(Record("S1", "P1", "U", "PERFORM", "S2"));
  graph.AddRecord(Record("S1", "P1", "U", "PERFORM", "S3"));
  graph.AddRecord(Record("S2", "P1", "U", "GOTO", "S1"));
  // Copied out as a number because StartPass empties records(), while the id must go on naming S1
  // in the next pass.
  const NameId s1 = graph.records()[0].section;
  EXPECT_EQ(graph.records()[1].section, s1);
  EXPECT_EQ(graph.records()[2].target, s1);
  EXPECT_EQ(graph.records()[2].paragraph, graph.records()[0].paragraph);
  graph.StartPass();
  EXPECT_TRUE(graph.records().empty());
  graph.AddRecord(Record("S9", "P1", "U", "PERFORM", "S1"));
  EXPECT_EQ(graph.records()[0].target, s1);
  EXPECT_EQ(graph.names().name(s1), "S1");
}

TEST(ChartModelTest, BuildsBothWalks) {
  std::unique_ptr<ChartModel> model = BuildChartModel({
      Record("MAIN", "M", "U", "PERFORM", "INIT"),
      Record("MAIN", "M", "C", "GOTO", "FIN"),
      Record("INIT", "I", "Y", "ENTRY"),
  });
  EXPECT_TRUE(model->has_bottom_up);
  // Each step shows its depth first: MAIN at 0 performs INIT and goes to FIN, both at 1, and FIN
  // is the last of them. The ENTRY record adds no step.
  EXPECT_EQ(model->top_down.Dump(model->names()), "0 P MAIN last\n1 P INIT\n1 G FIN last\n");
  // The same two calls turned round: each called name stands at depth 0 with its caller MAIN
  // beneath.
  EXPECT_EQ(model->bottom_up.Dump(model->names()),
            "0 P INIT\n1 P MAIN last\n0 P FIN last\n1 G MAIN last\n");
  EXPECT_TRUE(model->title.empty());

  // From the records as the flow analyser hands them on, with a title.
  const std::vector<CallsRecord> records = {
      CallsRecord::Parse(Record("MAIN", "M", "U", "PERFORM", "INIT")),
      CallsRecord::Parse(Record("MAIN", "M", "C", "GOTO", "FIN")),
  };
  model = BuildChartModel(records, "PROG.CBL");
  EXPECT_EQ(model->title, "PROG.CBL");
  EXPECT_EQ(model->top_down.Dump(model->names()), "0 P MAIN last\n1 P INIT\n1 G FIN last\n");
}

}  // namespace
}  // namespace kel
