#include "chart/chart_writer.h"

#include <gtest/gtest.h>

#include "chart/text_chart.h"

namespace kel {
namespace {

TEST(ChartWriterTest, ChosenByTheExtension) {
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
    EXPECT_EQ(&ChooseChartWriter(c.output), &format->writer()) << "output: " << c.output;
  }
  EXPECT_EQ(FindChartFormat("TEXT"), nullptr);
  EXPECT_EQ(FindChartFormat("prn"), nullptr);
  ASSERT_FALSE(ChartFormats().empty());
  EXPECT_EQ(ChartFormats()[0].name, "text");
}

TEST(ChartWriterTest, TextChartOfAModel) {
  std::unique_ptr<ChartModel> model = BuildChartModel({});
  StringChartOut out;
  std::string error;
  ASSERT_TRUE(TextChartWriter().Write(*model, out, &error));
  EXPECT_EQ(out.text(), "*TOP-DOWN (CALLS-TO)* LIST\r\n\r\n*BOTTOM-UP (CALLS-TO)* LIST\r\n");
  // Without the second pass the top-down list stands alone.
  model->has_bottom_up = false;
  StringChartOut alone;
  ASSERT_TRUE(TextChartWriter().Write(*model, alone, &error));
  EXPECT_EQ(alone.text(), "*TOP-DOWN (CALLS-TO)* LIST\r\n");
}

TEST(ChartWriterTest, StringOutKeepsBytesAndEndsLines) {
  StringChartOut out;
  out.Write("<a> ");
  out.WriteLine("LINE   ");
  out.Write("\n");
  EXPECT_EQ(out.text(), "<a> LINE\r\n\n");
}

}  // namespace
}  // namespace kel
