#include "chart/chart_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "chart/text_chart.h"
#include "platform/field.h"

namespace kel {
namespace {

// Keeps the lines of a list, checking their width.
class LinesOut final : public ChartOut {
 public:
  void WriteLine(std::string_view line) override {
    EXPECT_LE(line.size(), kChartLineWidth);
    lines.emplace_back(TrimRight(line));
  }
  void Write(std::string_view) override { ADD_FAILURE() << "a list is made of lines"; }
  std::vector<std::string> lines;
};

// Builds a table from edges written "FROM>TO" (PERFORM) or "FROM>>TO" (GOTO), prepares it and
// walks it; returns the lines without trailing spaces.
std::vector<std::string> Chart(const std::string& edges, ChartPass pass = ChartPass::kTopDown) {
  ChartTable table;
  std::istringstream in(edges);
  std::string edge;
  while (in >> edge) {
    size_t at = edge.find('>');
    bool go = edge.compare(at, 2, ">>") == 0;
    std::string from = edge.substr(0, at), to = edge.substr(at + (go ? 2 : 1));
    if (pass == ChartPass::kBottomUp) std::swap(from, to);
    table.AddEdge(from, to, go ? ChartEntryKind::kGoneTo : ChartEntryKind::kPerformed);
  }
  table.Prepare();
  LinesOut out;
  WriteTextList(WalkChart(table), table.names(),
                pass == ChartPass::kTopDown ? kTopDownTitle : kBottomUpTitle, out);
  return out.lines;
}

const char kExample[] =
    "MAIN>INIT MAIN>PROCESS MAIN>TERM PROCESS>READ-REC PROCESS>>PROCESS-EXIT INIT>READ-REC "
    "READ-REC>CHECK PROCESS>READ-REC";

TEST(ChartListTest, WorkedExampleTopDown) {
  EXPECT_EQ(Chart(kExample), (std::vector<std::string>{
                                 "*TOP-DOWN (CALLS-TO)* LIST",
                                 "   |__MAIN",
                                 "       |__INIT",
                                 "       |   |__READ-REC",
                                 "       |       |__CHECK",
                                 "       |__PROCESS",
                                 "       |   |__READ-REC",
                                 "       |   |   *** Already expanded above",
                                 "       |   |__>> PROCESS-EXIT",
                                 "       |__TERM",
                             }));
}

// The duplicate READ-REC to PROCESS follows INIT in READ-REC's chain, so the bar of level 4
// still runs beside INIT's subtree.
TEST(ChartListTest, WorkedExampleBottomUp) {
  EXPECT_EQ(Chart(kExample, ChartPass::kBottomUp), (std::vector<std::string>{
                                                       "*BOTTOM-UP (CALLS-TO)* LIST",
                                                       "   |__TERM",
                                                       "   |   |__MAIN",
                                                       "   |__PROCESS-EXIT",
                                                       "   |   |__>> PROCESS",
                                                       "   |__CHECK",
                                                       "       |__READ-REC",
                                                       "           |__PROCESS",
                                                       "           |   |__MAIN",
                                                       "           |__INIT",
                                                       "           |   |__MAIN",
                                                   }));
}

// The walk itself, as the writers get it: the duplicate READ-REC to PROCESS keeps its place as
// the last of READ-REC's callers, and a name shown again gets an already-expanded step.
TEST(ChartListTest, WalkSteps) {
  struct Case {
    const char* edges;
    const char* dump;
  } cases[] = {
      {"", ""},
      {"A>B A>>C B>D A>B A>D D>E",
       "0 P A last\n1 P B\n2 P D last\n3 P E last\n1 G C\n1 X B\n1 P D last\n1 E D last\n"},
      {"R>A R>B A>B", "0 P R last\n1 P A\n2 P B last\n1 P B last\n"},
  };
  for (const Case& c : cases) {
    ChartTable table;
    std::istringstream in(c.edges);
    std::string edge;
    while (in >> edge) {
      size_t at = edge.find('>');
      bool go = edge.compare(at, 2, ">>") == 0;
      table.AddEdge(edge.substr(0, at), edge.substr(at + (go ? 2 : 1)),
                    go ? ChartEntryKind::kGoneTo : ChartEntryKind::kPerformed);
    }
    table.Prepare();
    EXPECT_EQ(WalkChart(table).Dump(table.names()), c.dump) << "edges: " << c.edges;
  }
}

TEST(ChartListTest, SmallTables) {
  struct Case {
    const char* edges;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {"*TOP-DOWN (CALLS-TO)* LIST"}},
      // A GOTO target is shown but never expanded, though it has calls of its own.
      {"A>>B B>C", {"*TOP-DOWN (CALLS-TO)* LIST", "   |__A", "       |__>> B"}},
      // A name met again after its subtree was written gets the already-expanded line; a name
      // that calls nothing never does.
      {"A>B A>C A>B2 B>C B2>C C>D",
       {"*TOP-DOWN (CALLS-TO)* LIST", "   |__A", "       |__B", "       |   |__C",
        "       |       |__D", "       |__C", "       |   *** Already expanded above",
        "       |__B2", "           |__C", "               *** Already expanded above"}},
      // A blank GOTO target (GO TO without a name) shows the arrow alone.
      {"A>>", {"*TOP-DOWN (CALLS-TO)* LIST", "   |__A", "       |__>>"}},
      // Several roots: the bar runs down to the last one.
      {"A>X B>Y",
       {"*TOP-DOWN (CALLS-TO)* LIST", "   |__A", "   |   |__X", "   |__B", "       |__Y"}},
      // A section named SYSTEM is charted like any other name.
      {"MAIN>SYSTEM SYSTEM>X",
       {"*TOP-DOWN (CALLS-TO)* LIST", "   |__MAIN", "       |__SYSTEM", "           |__X"}},
      {"SYSTEM>A DUMMY>B",
       {"*TOP-DOWN (CALLS-TO)* LIST", "   |__SYSTEM", "   |   |__A", "   |__DUMMY", "       |__B"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Chart(c.edges), c.lines) << "edges: " << c.edges;
}

// A chain N0 > N1 > ... > N(n-1): the name of level L stands at N(L-2).
std::string Chain(int n) {
  std::string edges;
  for (int i = 0; i + 1 < n; ++i) {
    edges += "N" + std::to_string(i) + ">N" + std::to_string(i + 1) + " ";
  }
  return edges;
}

TEST(ChartListTest, DeepLinesAreCutAtColumn132) {
  std::vector<std::string> lines = Chart(Chain(40));
  ASSERT_EQ(lines.size(), 41u);
  // Level 33: 32 prefixes (128 characters), then the first four characters of "__N31".
  EXPECT_EQ(lines[32], std::string(124, ' ') + "   |__N3");
  // Level 34: the prefixes alone fill the line; deeper ones are all spaces.
  EXPECT_EQ(lines[33], std::string(128, ' ') + "   |");
  EXPECT_EQ(lines[34], "");
}

TEST(ChartListTest, DepthLimitCutsChainsAndCycles) {
  // 10,000 levels of calls: written down to level 100 and no deeper.
  EXPECT_EQ(Chart(Chain(10000)).size(), 100u);
  // A performs B, B performs A: the cycle is drawn down to level 100, never flagged earlier.
  std::vector<std::string> lines = Chart("MAIN>A A>B B>A");
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines[1], "   |__MAIN");
  EXPECT_EQ(lines[2], "       |__A");
  EXPECT_EQ(lines[3], "           |__B");
  EXPECT_EQ(lines[4], "               |__A");
  for (const std::string& line : lines) EXPECT_EQ(line.find("***"), std::string::npos);
}

// At level 100 the children are neither written nor marked; the already-expanded line still is
// (it is all prefixes there, as every line at that depth).
TEST(ChartListTest, ChildrenAtTheDepthLimit) {
  // N0 .. N97 stand at levels 2 to 99 and X at level 100: X's call of Y is skipped and stays
  // unmarked, so under ROOT2 X is expanded in full.
  std::vector<std::string> lines = Chart(Chain(98) + "N97>X X>Y ROOT2>X");
  ASSERT_EQ(lines.size(), 103u);
  EXPECT_EQ(lines[99], "   |");  // X at level 100, beside the bar of the roots
  EXPECT_EQ(lines[100], "   |__ROOT2");
  EXPECT_EQ(lines[101], "       |__X");
  EXPECT_EQ(lines[102], "           |__Y");
  // X expanded first under ROOTA: at level 100 it gets the already-expanded line.
  lines = Chart("ROOTA>X X>Y " + Chain(98) + "N97>X");
  ASSERT_EQ(lines.size(), 104u);
  EXPECT_EQ(lines[3], "   |       |__Y");
  EXPECT_EQ(lines[102], "");
  EXPECT_EQ(lines[103], "");
}

}  // namespace
}  // namespace kel
