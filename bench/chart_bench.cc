// kelchart on large calls files: the whole program on a file of 100,000 and of 1,000,000 PERFORM
// and GOTO records, the in-memory table and walk alone, and the number of lines the walk writes for
// recursive PERFORM cycles (where the depth limit, not a mark, ends the expansion).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "chart/call_table.h"
#include "chart/chart_list.h"
#include "chart/chart_model.h"
#include "chart/kelchart.h"
#include "chart/text_chart.h"
#include "platform/console.h"
#include "platform/field.h"

namespace kel {
namespace {

std::string Section(int64_t s) { return "SECTION-" + std::to_string(s); }

// A program of sections, ten PERFORM/GOTO records each: seven PERFORMs of later sections (a
// hierarchy, as real programs have), one PERFORM recorded twice, two GOTOs to its own paragraphs,
// and the ENTRY and STOP records around them that the chart ignores. Deterministic.
std::vector<std::string> CallsRecords(int64_t edges) {
  std::vector<std::string> records;
  records.reserve(static_cast<size_t>(edges * 13 / 10));
  const int64_t sections = edges / 10;
  uint64_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed >> 33;
  };
  int64_t written = 0;
  for (int64_t s = 0; written < edges; ++s) {
    std::string sec = Section(s), start = sec + "-START", loop = sec + "-LOOP";
    records.push_back(CallsText(sec, start, " ", "ENTRY", ""));
    std::string first;
    for (int i = 0; i < 7 && written < edges; ++i, ++written) {
      int64_t t = s + 1 + static_cast<int64_t>(next() % 50);
      std::string target = t < sections ? Section(t) : loop;
      if (first.empty()) first = target;
      records.push_back(CallsText(sec, start, i % 3 == 0 ? "C" : "U", "PERFORM", target));
    }
    records.push_back(CallsText(sec, loop, "Y", "ENTRY", ""));
    if (written++ < edges) records.push_back(CallsText(sec, loop, "C", "PERFORM", first));
    if (written++ < edges) records.push_back(CallsText(sec, loop, "C", "GOTO", loop));
    if (written++ < edges) records.push_back(CallsText(sec, loop, "U", "GOTO", sec + "-EXIT"));
    records.push_back(CallsText(sec, sec + "-EXIT", " ", "ENTRY", ""));
    if (s == 0) records.push_back(CallsText(sec, sec + "-EXIT", "U", "STOP", "STOP RUN"));
  }
  return records;
}

// A temporary folder holding CALLS.TXT for each size, made once per run.
const std::string& CallsFolder(int64_t edges) {
  return InputFolder(edges, [edges](const std::string& dir) {
    WriteLines(dir + "/CALLS.TXT", CallsRecords(edges));
  });
}

// The whole program: dialogue, two passes over the file, chart file written and committed.
void BM_KelchartFile(benchmark::State& state) {
  const std::string& dir = CallsFolder(state.range(0));
  const std::string tail = "IN=" + dir + "/CALLS.TXT OUT=" + dir + "/CALLS.PRN";
  for (auto _ : state) {
    MemoryConsole console;
    if (RunProgram(kKelchartProgram, console, tail) != 0) state.SkipWithError("kelchart failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KelchartFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Lines handed on by the text chart, counted.
class CountingOut final : public ChartOut {
 public:
  void WriteLine(std::string_view) override { ++lines; }
  void Write(std::string_view) override {}
  int64_t lines = 0;
};

// Both passes in memory: records read into the model, tables, preparation, walks and the text
// chart, lines counted.
void BM_ChartInMemory(benchmark::State& state) {
  const std::vector<std::string> records = CallsRecords(state.range(0));
  int64_t lines = 0;
  for (auto _ : state) {
    std::unique_ptr<ChartModel> model = BuildChartModel(records);
    CountingOut out;
    std::string error;
    TextChartWriter().Write(*model, out, &error);
    lines = out.lines;
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChartInMemory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Top-down lines of recursive programs, per shape and size k:
//   0: sections S0 .. S(k-1), each performing the next two (no cycle);
//   1: the same with the indices taken modulo k (cycles with two branches everywhere);
//   2: every section performing every other one;
//   3: one section performing itself first and then k other paragraphs.
// A name is marked expanded only after its subtree is written, so a cycle is expanded again on
// every level until level 100; each name is expanded at most about 100 times, so the lines grow
// with k times the depth limit, not exponentially.
void BM_RecursiveWalk(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  const int k = static_cast<int>(state.range(1));
  auto name = [](int i) { return "S" + std::to_string(i); };
  int64_t lines = 0, edges = 0;
  for (auto _ : state) {
    ChartTable table;
    table.AddEdge("MAIN", name(0), ChartEntryKind::kPerformed);
    for (int i = 0; i < k; ++i) {
      switch (shape) {
        case 0:
        case 1:
          for (int step = 1; step <= 2; ++step) {
            if (shape == 1 || i + step < k) {
              table.AddEdge(name(i), name((i + step) % k), ChartEntryKind::kPerformed);
            }
          }
          break;
        case 2:
          for (int j = 0; j < k; ++j) {
            if (j != i) table.AddEdge(name(i), name(j), ChartEntryKind::kPerformed);
          }
          break;
        case 3:
          if (i == 0) table.AddEdge(name(0), name(0), ChartEntryKind::kPerformed);
          table.AddEdge(name(0), "P" + std::to_string(i), ChartEntryKind::kPerformed);
          break;
      }
    }
    table.Prepare();
    edges = table.count() - 2;  // less the root and the anchor
    CountingOut out;
    WriteTextList(WalkChart(table), table.names(), kTopDownTitle, out);
    lines = out.lines;
  }
  state.counters["edges"] = static_cast<double>(edges);
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_RecursiveWalk)
    ->ArgsProduct({{0, 1, 2}, {10, 15, 20, 40}})
    ->Args({3, 100})
    ->Args({3, 10000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kel
