/*
 * Checks how an output name picks a writer and what the text, DOT and SVG writers produce. Three
 * drawing tests share kParagraphs, a small record list turned into a new model each time, and
 * collect the result in a StringChartOut. Text and DOT output are compared whole, while the SVG
 * tests look only for pieces of the result, since Graphviz decides the layout.
 */
#include "chart/chart_writer.h"

#include <gtest/gtest.h>

#include "chart/dot_chart.h"
#include "chart/svg_chart.h"
#include "chart/text_chart.h"
#include "platform/field.h"

namespace kel {
namespace {

TEST(ChartWriterTest, ChosenByTheExtension) {
  // A point in a directory name does not count as an extension: "dir.x/PROG" has none and gets the
  // text chart, as does "PROG." with nothing after its point.
  struct Case {
    const char* output;
    const char* format;
  } cases[] = {
      {"PROG.PRN", "text"},   {"PROG.prn", "text"}, {"PROG.LST", "text"},          {"PROG", "text"},
      {"dir.x/PROG", "text"}, {"PROG.", "text"},    {"/tmp/a.b/PROG.PRN", "text"},
  };
  for (const Case& c : cases) {
    const ChartFormat* format = FindChartFormat(c.format);
    ASSERT_NE(format, nullptr) << c.format;
    // Compares addresses, so it holds only when both ways reach the same writer object, not merely
    // two writers of one kind.
    EXPECT_EQ(&ChooseChartWriter(c.output), &format->writer()) << "output: " << c.output;
  }
  // Lookup by name is exact: capitals do not match, and an extension such as prn is not a format
  // name.
  EXPECT_EQ(FindChartFormat("TEXT"), nullptr);
  EXPECT_EQ(FindChartFormat("prn"), nullptr);
  ASSERT_FALSE(ChartFormats().empty());
  EXPECT_EQ(ChartFormats()[0].name, "text");
}

TEST(ChartWriterTest, TextChartOfAModel) {
  // The vector type is spelled out because BuildChartModel also takes a vector of CallsRecord, and
  // bare braces would not say which is meant.
  std::unique_ptr<ChartModel> model = BuildChartModel(std::vector<std::string>{});
  StringChartOut out;
  std::string error;
  ASSERT_TRUE(TextChartWriter().Write(*model, out, &error));
  EXPECT_EQ(out.text(), "*TOP-DOWN (CALLS-TO)* LIST\r\n\r\n*BOTTOM-UP (CALLS-TO)* LIST\r\n");
  // Without the second pass the top-down list stands alone.
  model->has_bottom_up = false;
  // A new output, since the first one still holds the text of the full chart.
  StringChartOut alone;
  ASSERT_TRUE(TextChartWriter().Write(*model, alone, &error));
  EXPECT_EQ(alone.text(), "*TOP-DOWN (CALLS-TO)* LIST\r\n");
}

// Columns of 30, 30, 1, 10, 30 and 30 characters, the layout the record reader expects; an omitted
// target or thru is left blank.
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

// A paragraph-only program: the code before the first paragraph, a cycle, a THRU range, a
// conditional call, a GO TO, a call recorded twice, dead code and a name never defined.
const std::vector<std::string> kParagraphs = {
    Record("", "", "U", "PERFORM", "MAIN"),
    Record("", "MAIN", "Y", "ENTRY"),
    Record("", "MAIN", "U", "PERFORM", "READ", "READ-EXIT"),
    Record("", "MAIN", "C", "PERFORM", "CHECK"),
    Record("", "MAIN", "C", "PERFORM", "CHECK"),
    Record("", "CHECK", "Y", "ENTRY"),
    Record("", "CHECK", "U", "PERFORM", "COPIED"),
    Record("", "CHECK", "C", "PERFORM", "MAIN"),
    Record("", "READ", "Y", "ENTRY"),
    Record("", "READ", "U", "GOTO", "READ-EXIT"),
    Record("", "READ", "N", "DEAD CODE"),
    Record("", "READ-EXIT", " ", "ENTRY"),
};

// The text chart of a paragraph-level program marks the name it never defines, under a note.
TEST(ChartWriterTest, TextChartMarksUndefinedNames) {
  StringChartOut out;
  std::string error;
  ASSERT_TRUE(TextChartWriter().Write(*BuildChartModel(kParagraphs), out, &error));
  // COPIED is marked because it is called but has no record of its own, while READ-EXIT has an
  // ENTRY record and is only gone to. CHECK and MAIN call each other, so the second MAIN is
  // printed with a note instead of its calls.
  EXPECT_EQ(out.text(), "*TOP-DOWN (CALLS-TO)* LIST\r\n" + std::string(kUndefinedNote) +
                            "\r\n"
                            "   |__(START)\r\n"
                            "       |__MAIN\r\n"
                            "           |__READ\r\n"
                            "           |   |__>> READ-EXIT\r\n"
                            // The second PERFORM CHECK is a duplicate that ends MAIN's calls: the
                            // bar runs on beside the first CHECK's calls.
                            "           |__CHECK\r\n"
                            "           |   |__COPIED (?)\r\n"
                            "           |   |__MAIN\r\n"
                            "           |       *** Already expanded above\r\n"
                            "\r\n"
                            "*BOTTOM-UP (CALLS-TO)* LIST\r\n" +
                            std::string(kUndefinedNote) +
                            "\r\n"
                            "   |__COPIED (?)\r\n"
                            "   |   |__CHECK\r\n"
                            "   |       |__MAIN\r\n"
                            "   |       |   |__(START)\r\n"
                            "   |       |   |__CHECK\r\n"
                            "   |       |       |__MAIN\r\n"
                            "   |       |       |   *** Already expanded above\r\n"
                            "   |__READ-EXIT\r\n"
                            "       |__>> READ\r\n");
}

TEST(ChartWriterTest, DotGraph) {
  StringChartOut out;
  std::string error;
  ASSERT_TRUE(DotChartWriter().Write(*BuildChartModel(kParagraphs), out, &error));
  // Numbers follow first appearance: COPIED is n4 and READ-EXIT n5, because being a THRU name does
  // not make a node and the GO TO in READ comes later. Edge e3 is absent since it is the second
  // PERFORM CHECK, which is not drawn but keeps its number.
  EXPECT_EQ(out.text(),
            "digraph chart {\n"
            "  graph [rankdir=TB, fontname=\"Helvetica\", fontsize=10, labelloc=b, "
            "label=\"PERFORM: solid    GO TO: dashed    conditional: open diamond at the "
            "caller\"];\n"
            "  node [shape=box, fontname=\"Helvetica\", fontsize=10];\n"
            "  edge [fontname=\"Helvetica\", fontsize=9];\n"
            "  \"(START)\" [id=\"n0\", label=\"(START)\", style=\"rounded,bold\", "
            "tooltip=\"start\"];\n"
            "  \"MAIN\" [id=\"n1\", label=\"MAIN\", style=\"rounded\", tooltip=\"paragraph\"];\n"
            "  \"READ\" [id=\"n2\", fillcolor=\"#eeeeee\", label=\"READ\\n(dead code)\", "
            "style=\"rounded,filled\", tooltip=\"paragraph\"];\n"
            "  \"CHECK\" [id=\"n3\", label=\"CHECK\", style=\"rounded\", tooltip=\"paragraph\"];\n"
            "  \"READ-EXIT\" [id=\"n5\", label=\"READ-EXIT\", style=\"rounded\", "
            "tooltip=\"paragraph\"];\n"
            "  { rank=min; \"(START)\"; }\n"
            "  subgraph cluster_undefined {\n"
            "    label=\"not defined in the program\"; style=dashed; color=\"#b00020\"; "
            "fontcolor=\"#b00020\";\n"
            "    \"COPIED\" [id=\"n4\", color=\"#b00020\", fontcolor=\"#b00020\", "
            "label=\"COPIED\", style=\"rounded,dashed\", tooltip=\"undefined\"];\n"
            "  }\n"
            "  \"(START)\" -> \"MAIN\" [id=\"e0\"];\n"
            "  \"MAIN\" -> \"READ\" [id=\"e1\", label=\"THRU READ-EXIT\"];\n"
            "  \"MAIN\" -> \"CHECK\" [id=\"e2\", dir=both, arrowtail=odiamond];\n"
            "  \"CHECK\" -> \"COPIED\" [id=\"e4\"];\n"
            "  \"CHECK\" -> \"MAIN\" [id=\"e5\", dir=both, arrowtail=odiamond];\n"
            "  \"READ\" -> \"READ-EXIT\" [id=\"e6\", style=dashed];\n"
            "}\n");
}

// Graphviz reads the DOT of the model and draws one SVG group per node, titled by its name; the
// cycle MAIN > CHECK > MAIN is one pair of edges.
TEST(ChartWriterTest, SvgDrawnByGraphviz) {
  StringChartOut out;
  std::string error;
  ASSERT_TRUE(SvgChartWriter().Write(*BuildChartModel(kParagraphs), out, &error)) << error;
  const std::string& svg = out.text();
  // Searching backwards from position 0 tests for a prefix without scanning the rest.
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  // Graphviz writes a hyphen of a title as "&#45;".
  for (const char* name : {"(START)", "MAIN", "READ", "CHECK", "COPIED", "READ&#45;EXIT"}) {
    EXPECT_NE(svg.find("<title>" + std::string(name) + "</title>"), std::string::npos) << name;
  }
  size_t groups = 0;
  // Restarting at at + 1 steps past the match just counted; six groups stand for the six names
  // above.
  for (size_t at = svg.find("class=\"node\""); at != std::string::npos;
       at = svg.find("class=\"node\"", at + 1)) {
    ++groups;
  }
  EXPECT_EQ(groups, 6u);
  EXPECT_NE(svg.find("<title>CHECK&#45;&gt;MAIN</title>"), std::string::npos);
  // First and last position agree when the title stands there no more than once, so the repeated
  // PERFORM CHECK must not draw a second edge.
  EXPECT_EQ(svg.find("<title>MAIN&#45;&gt;CHECK</title>"),
            svg.rfind("<title>MAIN&#45;&gt;CHECK</title>"));
}

TEST(ChartWriterTest, SvgOfBadDotSaysWhy) {
  std::string svg, error;
  EXPECT_FALSE(SvgOf("digraph { a -> ", &svg, &error));
  // Only the start of the message is fixed, and a failed call must leave the picture text empty.
  EXPECT_EQ(error.rfind("Graphviz cannot read the graph", 0), 0u) << error;
  EXPECT_TRUE(svg.empty());
}

TEST(ChartWriterTest, StringOutKeepsBytesAndEndsLines) {
  StringChartOut out;
  // Write keeps the trailing blank, WriteLine drops the three after LINE and adds CR LF, and the
  // last newline passes unchanged.
  out.Write("<a> ");
  out.WriteLine("LINE   ");
  out.Write("\n");
  EXPECT_EQ(out.text(), "<a> LINE\r\n\n");
}

}  // namespace
}  // namespace kel
