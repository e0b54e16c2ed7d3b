// Fuzz target for kelchart's calls-file reader and chart: any bytes as the calls file, both
// passes run as the program runs them (the chart goes to /dev/null), then each list is walked
// again to check that every chart line fits its 132 columns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chart/call_table.h"
#include "chart/chart_list.h"
#include "chart/kelchart.h"
#include "fuzz/memory_file.h"
#include "platform/console.h"
#include "platform/process.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::MemoryFile file(data, size);
  kel::FileCallsSource source(file.path());
  kel::MemoryConsole console;
  Check(kel::ChartPasses(console, source, "CALLS.TXT", "/dev/null") == kel::kExitOk);
  Check(console.output() == "KELCHART FINISHED OK\n");

  for (kel::ChartPass pass : {kel::ChartPass::kTopDown, kel::ChartPass::kBottomUp}) {
    Check(source.Open() == kel::kStatusOk);
    kel::ChartTable table;
    std::string record;
    while (source.Read(&record)) table.AddRecord(record, pass);
    source.Close();
    table.Prepare();
    size_t lines = 0;
    kel::WalkChart(table, kel::kTopDownTitle, [&lines](std::string_view line) {
      Check(line.size() <= kel::kChartLineWidth);
      ++lines;
    });
    Check(lines >= 1);  // the title line at least
  }
  return 0;
}
