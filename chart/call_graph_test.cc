/*
 * Checks the call graph and the record texts by comparing whole strings. Record builds the
 * fixed-width lines, Dump runs them through BuildChartModel and CallGraph and writes out the
 * result, and List prints the index lists within it. Because the full dump is compared, the order
 * of nodes, edges and records is tested along with their contents.
 */
#include "chart/call_graph.h"

#include <gtest/gtest.h>

#include "platform/field.h"

namespace kel {
namespace {

// Fields are appended in record order with fixed widths, so both must agree with what the chart
// code reads. The defaults leave target and THRU blank for kinds such as ENTRY.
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

// The comma goes in front of each item but the first, so 1 and 2 give "[1,2]" and an empty list
// gives "[]".
std::string List(const std::vector<int32_t>& items) {
  std::string text;
  for (int32_t i : items) text += (text.empty() ? "" : ",") + std::to_string(i);
  return "[" + text + "]";
}

// One line per node: "number label kind [dead] [root] calls called-by records", then one per
// edge: "from>to kind flag [thru] [repeated]".
std::string Dump(const std::vector<std::string>& records) {
  std::unique_ptr<ChartModel> model = BuildChartModel(records);
  // The graph refers to the model, so the model is declared first and destroyed last.
  const CallGraph graph(*model);
  std::string out = model->graph.level() == ChartLevel::kSection ? "section\n" : "paragraph\n";
  for (size_t n = 0; n < graph.nodes().size(); ++n) {
    const CallNode& node = graph.nodes()[n];
    out += std::to_string(n) + " " + std::string(graph.Label(node)) + " " +
           std::string(NodeKindName(node.kind)) + (node.dead_code ? " dead" : "") +
           (node.top_down_root ? " root" : "") + " " + List(node.calls) + " " +
           List(node.called_by) + " " + List(node.records) + "\n";
  }
  for (const CallEdge& e : graph.edges()) {
    // The sum starts with a std::string, so the flag is appended as a character and not added as a
    // number.
    out += std::to_string(e.from) + ">" + std::to_string(e.to) +
           (e.kind == CallsKind::kGoto ? " goto " : " perform ") + e.flag +
           (e.thru != kNoName ? " thru " + std::string(model->names().name(e.thru)) : "") +
           (e.repeated ? " repeated" : "") + "\n";
  }
  return out;
}

// In the section case, record 0 makes nodes 0 (START) and 1 MAIN, record 2 adds P2 as a performed
// paragraph, record 3 adds (NO NAME), and record 4 adds OTHER as a caller. Records 4 and 5 are
// then listed under both OTHER and P2, because the paragraph pass gives P2 its own records too.
TEST(CallGraphTest, Nodes) {
  struct Case {
    const char* what;
    std::vector<std::string> records;
    const char* dump;
  } cases[] = {
      {"paragraphs only: the code before the first one is (START); a name never defined is "
       "undefined; a call recorded twice is one repeated edge",
       {Record("", "", "U", "PERFORM", "INIT"), Record("", "INIT", "Y", "ENTRY"),
        Record("", "INIT", "C", "PERFORM", "LOG-ERROR"), Record("", "INIT", "U", "GOTO", "FIN"),
        Record("", "INIT", "N", "DEAD CODE"), Record("", "FIN", " ", "ENTRY"),
        Record("", "FIN", "U", "PERFORM", "INIT", "INIT-EXIT"),
        Record("", "FIN", "C", "PERFORM", "INIT", "INIT-EXIT")},
       "paragraph\n"
       "0 (START) start root [0] [] [0]\n"
       "1 INIT paragraph dead [1,2] [0,3,4] [1,2,3,4]\n"
       "2 LOG-ERROR undefined [] [1] []\n"
       "3 FIN paragraph [3,4] [2] [5,6,7]\n"
       "0>1 perform U\n1>2 perform C\n1>3 goto U\n3>1 perform U thru INIT-EXIT\n"
       "3>1 perform C thru INIT-EXIT repeated\n"},
      {"UNNAMED SECTION is no real section: still charted by paragraph",
       {Record("UNNAMED SECTION", "A", "Y", "ENTRY"),
        Record("UNNAMED SECTION", "A", "U", "PERFORM", "B"),
        Record("UNNAMED SECTION", "B", "Y", "ENTRY")},
       "paragraph\n0 A paragraph root [0] [] [0,1]\n1 B paragraph [] [0] [2]\n0>1 perform U\n"},
      {"sections: a performed paragraph is a node with its own records; code before the first "
       "section is (START); a GO TO without a name goes to (NO NAME), a node of its own (the "
       "lists take it for the blank name of the start, so the start is no root there)",
       {Record("", "", "U", "PERFORM", "MAIN"), Record("MAIN", "M1", "Y", "ENTRY"),
        Record("MAIN", "M1", "U", "PERFORM", "P2"), Record("MAIN", "M1", "U", "GOTO", ""),
        Record("OTHER", "P2", "Y", "ENTRY"), Record("OTHER", "P2", "U", "STOP", "STOP RUN")},
       "section\n"
       "0 (START) start [0] [] [0]\n"
       "1 MAIN section [1,2] [0] [1,2,3]\n"
       "2 P2 paragraph [] [1] [4,5]\n"
       "3 (NO NAME) undefined [] [2] []\n"
       "4 OTHER section [] [] [4,5]\n"
       "0>1 perform U\n1>2 perform U\n1>3 goto U\n"},
      {"no records", {}, "paragraph\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Dump(c.records), c.dump) << c.what;
}

// Each record yields one line. The blank kind reads as NO FALL-THROUGH, the unknown JUMP as OTHER
// RECORD, and only the first record, flagged C, gets the conditional suffix.
TEST(CallGraphTest, RecordTexts) {
  // RecordText needs only the records and their names, so a bare ChartGraph filled by AddRecord is
  // enough here, without a model or a CallGraph.
  ChartGraph graph;
  const std::vector<std::string> records = {
      Record("S", "P", "C", "PERFORM", "A", "A-EXIT"),
      Record("S", "P", "U", "GOTO", "B"),
      Record("S", "P", "U", "STOP", "GOBACK"),
      Record("S", "P", "Y", "ENTRY"),
      Record("S", "P", "N", "DEAD CODE"),
      Record("S", "P", "N", ""),
      Record("S", "P", "U", "JUMP", "X"),
  };
  for (const std::string& r : records) graph.AddRecord(r);
  std::string texts;
  for (const ChartRecord& r : graph.records()) texts += RecordText(graph, r) + "\n";
  EXPECT_EQ(texts,
            "PERFORM A THRU A-EXIT (CONDITIONAL)\nGO TO B\nGOBACK\nENTRY\nDEAD CODE\n"
            "NO FALL-THROUGH\nOTHER RECORD\n");
}

}  // namespace
}  // namespace kel
