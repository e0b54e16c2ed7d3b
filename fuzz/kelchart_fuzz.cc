// Fuzz target for kelchart's calls-file reader and chart: any bytes as the calls file, both
// passes run as the program runs them (the chart goes to /dev/null), then the chart model drawn
// in every format, checking that every line of the text chart fits its 132 columns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_model.h"
#include "chart/chart_writer.h"
#include "chart/kelchart.h"
#include "chart/text_chart.h"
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

  std::vector<std::string> records;
  Check(source.Open() == kel::OpenStatus::kOk);
  std::string record;
  while (source.Read(&record)) records.push_back(record);
  source.Close();
  std::unique_ptr<kel::ChartModel> model = kel::BuildChartModel(records);
  for (const kel::ChartFormat& format : kel::ChartFormats()) {
    kel::StringChartOut out;
    std::string error;
    Check(format.writer().Write(*model, out, &error));
    if (format.name != "text") continue;
    // Every line of the text chart fits its 132 columns; the title line at least is there.
    const std::string& text = out.text();
    Check(!text.empty());
    for (size_t start = 0, end; start < text.size(); start = end + 2) {
      end = text.find("\r\n", start);
      Check(end != std::string::npos && end - start <= kel::kChartLineWidth);
    }
  }
  return 0;
}
