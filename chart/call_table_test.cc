#include "chart/call_table.h"

#include <gtest/gtest.h>

#include <sstream>

#include "chart/chart_model.h"
#include "platform/field.h"

namespace kel {
namespace {

// A 131-character calls record.
std::string Record(std::string_view section, std::string_view kind, std::string_view target,
                   std::string_view paragraph = "P1", std::string_view flag = "U") {
  std::string r;
  AppendField(&r, section, 30);
  AppendField(&r, paragraph, 30);
  AppendField(&r, flag, 1);
  AppendField(&r, kind, 10);
  AppendField(&r, target, 30);
  AppendField(&r, "", 30);
  return r;
}

// The calls file of the worked example: caller, kind, target.
const char* const kExample[][3] = {
    {"MAIN", "PERFORM", "INIT"},         {"MAIN", "PERFORM", "PROCESS"},
    {"MAIN", "PERFORM", "TERM"},         {"PROCESS", "PERFORM", "READ-REC"},
    {"PROCESS", "GOTO", "PROCESS-EXIT"}, {"INIT", "PERFORM", "READ-REC"},
    {"READ-REC", "PERFORM", "CHECK"},    {"PROCESS", "PERFORM", "READ-REC"},
};

std::string PreparedDump(ChartPass pass) {
  ChartGraph graph;
  graph.AddRecord(Record("MAIN", "", "", "MAIN-PARA", "Y"));  // a no-fall-through marker
  graph.AddRecord(Record("MAIN", "ENTRY", "", "MAIN-PARA", "Y"));
  for (const auto& r : kExample) graph.AddRecord(Record(r[0], r[1], r[2]));
  graph.AddRecord(Record("TERM", "STOP", "STOP RUN"));
  ChartTable table(&graph.names());
  graph.FillTable(pass, &table);
  table.Prepare();
  return table.Dump();
}

TEST(ChartTableTest, WorkedExampleTopDown) {
  EXPECT_EQ(PreparedDump(ChartPass::kTopDown),
            "1 MAIN INIT P 6 2\n"
            "2 MAIN PROCESS P 4 3\n"
            "3 MAIN TERM P 0 0\n"
            "4 PROCESS READ-REC P 7 5\n"
            "5 PROCESS PROCESS-EXIT G 0 8\n"
            "6 INIT READ-REC P 7 0\n"
            "7 READ-REC CHECK P 0 0\n"
            "8 PROCESS READ-REC X 7 0\n"
            "9 SYSTEM MAIN _ 1 0\n"
            "10 DUMMY SYSTEM _ 9 0\n");
}

TEST(ChartTableTest, WorkedExampleBottomUp) {
  EXPECT_EQ(PreparedDump(ChartPass::kBottomUp),
            "1 INIT MAIN P 0 0\n"
            "2 PROCESS MAIN P 0 0\n"
            "3 TERM MAIN P 0 0\n"
            "4 READ-REC PROCESS P 2 6\n"
            "5 PROCESS-EXIT PROCESS G 2 0\n"
            "6 READ-REC INIT P 1 8\n"
            "7 CHECK READ-REC P 4 0\n"
            "8 READ-REC PROCESS X 2 0\n"
            "9 SYSTEM TERM _ 3 10\n"
            "10 SYSTEM PROCESS-EXIT _ 5 11\n"
            "11 SYSTEM CHECK _ 7 0\n"
            "12 DUMMY SYSTEM _ 9 0\n");
}

// Only records of kind "PERFORM" or "GOTO" (exactly, in columns 62-71) make edges.
TEST(ChartTableTest, RecordsThatMakeEdges) {
  struct Case {
    std::string record;
    bool edge;
  } cases[] = {
      {Record("A", "PERFORM", "B"), true},
      {Record("A", "GOTO", "B"), true},
      {Record("A", "GOTO", "", "P1", "U"), true},  // GO TO without a name
      {Record("A", "ENTRY", ""), false},
      {Record("A", "STOP", "STOP RUN"), false},
      {Record("A", "DEAD CODE", ""), false},
      {Record("A", "", "", "P1", "N"), false},  // no-fall-through marker
      {Record("A", "perform", "B"), false},
      {Record("A", "PERFORMED", "B"), false},
      {Record("A", " PERFORM", "B"), false},
      {"", false},
      {std::string(131, ' '), false},
      {Record("A", "PERFORM", "B").substr(0, 71), true},  // short line, padded: target blank
      {Record("A", "PERFORM", "B") + "EXTRA", true},
      {std::string(500, '\0'), false},
  };
  for (const Case& c : cases) {
    ChartGraph graph;
    graph.AddRecord(c.record);
    ChartTable table(&graph.names());
    graph.FillTable(ChartPass::kTopDown, &table);
    EXPECT_EQ(table.count(), c.edge ? 1 : 0) << "record: [" << c.record << "]";
  }
}

TEST(ChartTableTest, NamesComeFromTheirColumns) {
  ChartGraph graph;
  std::string long_name(30, 'S');
  graph.AddRecord(Record(long_name, "PERFORM", "UNNAMED PARAGRAPH", "PARA", "C"));
  ChartTable table(&graph.names());
  graph.FillTable(ChartPass::kTopDown, &table);
  graph.StartPass();
  graph.AddRecord(Record("SEC", "PERFORM", "T").substr(0, 72));
  graph.FillTable(ChartPass::kBottomUp, &table);
  table.AddEdge(std::string(35, 'L'), "X", ChartEntryKind::kPerformed);
  const NameInterner& names = table.names();
  EXPECT_EQ(names.name(table.entry(1).from), long_name);
  EXPECT_EQ(names.name(table.entry(1).to), "UNNAMED PARAGRAPH");
  EXPECT_EQ(names.name(table.entry(2).from), "T");
  EXPECT_EQ(names.name(table.entry(2).to), "SEC");
  EXPECT_EQ(names.name(table.entry(3).from), std::string(30, 'L'));
}

// Edges written "FROM>TO" (PERFORM) or "FROM>>TO" (GOTO), separated by spaces.
std::string DumpOf(const std::string& edges) {
  ChartTable table;
  std::istringstream in(edges);
  std::string edge;
  while (in >> edge) {
    size_t at = edge.find('>');
    bool go = edge.compare(at, 2, ">>") == 0;
    table.AddEdge(edge.substr(0, at), edge.substr(at + (go ? 2 : 1)),
                  go ? ChartEntryKind::kGoneTo : ChartEntryKind::kPerformed);
  }
  table.Prepare();
  return table.Dump();
}

TEST(ChartTableTest, Preparation) {
  struct Case {
    const char* edges;
    const char* dump;
  } cases[] = {
      // No edges: the anchor alone.
      {"", "1 DUMMY SYSTEM _ 0 0\n"},
      // A procedure that only performs itself is called, so it is no root.
      {"A>A", "1 A A P 1 0\n2 DUMMY SYSTEM _ 0 0\n"},
      // A PERFORM and a GOTO of the same pair: the later is the duplicate, the first keeps "P".
      {"A>B A>>B A>C",
       "1 A B P 0 2\n2 A B X 0 3\n3 A C P 0 0\n4 SYSTEM A _ 1 0\n5 DUMMY SYSTEM _ 4 0\n"},
      // Duplicates are found anywhere later in the table, not only in the same run of callers.
      {"A>B C>D A>B",
       "1 A B P 0 3\n2 C D P 0 0\n3 A B X 0 0\n4 SYSTEM A _ 1 5\n5 SYSTEM C _ 2 0\n"
       "6 DUMMY SYSTEM _ 4 0\n"},
      // Each root name once, in the order of its first appearance as a caller.
      {"B>X A>Y B>Z C>A",
       "1 B X P 0 3\n2 A Y P 0 0\n3 B Z P 0 0\n4 C A P 2 0\n5 SYSTEM B _ 1 6\n"
       "6 SYSTEM C _ 4 0\n7 DUMMY SYSTEM _ 5 0\n"},
      // A section named SYSTEM is one of the program's names: the anchor's first child is the
      // first root, and SYSTEM's calls do not run into the chain of roots.
      {"SYSTEM>A MAIN>SYSTEM",
       "1 SYSTEM A P 0 0\n2 MAIN SYSTEM P 1 0\n3 SYSTEM MAIN _ 2 0\n4 DUMMY SYSTEM _ 3 0\n"},
      {"SYSTEM>A", "1 SYSTEM A P 0 0\n2 SYSTEM SYSTEM _ 1 0\n3 DUMMY SYSTEM _ 2 0\n"},
      // Nor does a section named DUMMY chain into the anchor; calling SYSTEM finds no roots.
      {"DUMMY>SYSTEM X>DUMMY",
       "1 DUMMY SYSTEM P 0 0\n2 X DUMMY P 1 0\n3 SYSTEM X _ 2 0\n4 DUMMY SYSTEM _ 3 0\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(DumpOf(c.edges), c.dump) << "edges: " << c.edges;
}

}  // namespace
}  // namespace kel
