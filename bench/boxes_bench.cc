// kelframe on large calls files: the whole program on files of 100,000 and 1,000,000 records (the
// second shows whether the time grows linearly), and the table and box writer alone in memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "boxes/box_writer.h"
#include "boxes/calls_table.h"
#include "boxes/frame.h"
#include "platform/console.h"
#include "platform/field.h"

namespace kel {
namespace {

std::string Section(int64_t s) { return "SECTION-" + std::to_string(s); }

// `count` records of a program of sections, ten records each: three ENTRY records, five PERFORMs
// of later sections (one of them twice, so it is a duplicate), a GOTO and a STOP. Sections are
// performed from up to 50 sections before them, so CALLED BY lists are several names long.
std::vector<std::string> CallsRecords(int64_t count) {
  std::vector<std::string> records;
  records.reserve(static_cast<size_t>(count));
  const int64_t sections = count / 10;
  uint64_t seed = 4711;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed >> 33;
  };
  for (int64_t s = 0; static_cast<int64_t>(records.size()) < count; ++s) {
    std::string sec = Section(s);
    auto add = [&](std::string_view para, std::string_view flag, std::string_view kind,
                   std::string_view target) {
      if (static_cast<int64_t>(records.size()) < count)
        records.push_back(CallsText(sec, para, flag, kind, target));
    };
    add(sec + "-START", " ", "ENTRY", "");
    std::string first;
    for (int i = 0; i < 4; ++i) {
      int64_t t = s + 1 + static_cast<int64_t>(next() % 50);
      std::string target = t < sections ? Section(t) : sec + "-LOOP";
      if (first.empty()) first = target;
      add(sec + "-START", i % 2 == 0 ? "U" : "C", "PERFORM", target);
    }
    add(sec + "-LOOP", "Y", "ENTRY", "");
    add(sec + "-LOOP", "C", "PERFORM", first);
    add(sec + "-LOOP", "U", "GOTO", sec + "-EXIT");
    add(sec + "-EXIT", " ", "ENTRY", "");
    add(sec + "-EXIT", "U", "STOP", "STOP RUN");
  }
  return records;
}

// A temporary folder holding CALLS.TXT for each size, made once per run.
const std::string& CallsFolder(int64_t count) {
  return InputFolder(count, [count](const std::string& dir) {
    WriteLines(dir + "/CALLS.TXT", CallsRecords(count));
  });
}

// The whole program: dialogue, calls file read, table built, box file written and committed.
void BM_KelframeFile(benchmark::State& state) {
  const std::string& dir = CallsFolder(state.range(0));
  const std::string tail = "IN=" + dir + "/CALLS.TXT OUT=" + dir + "/CALLS.BOX";
  for (auto _ : state) {
    MemoryConsole console;
    if (RunProgram(kKelframeProgram, console, tail) != 0) state.SkipWithError("kelframe failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KelframeFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Counts the lines written.
class CountingSink final : public LineSink {
 public:
  void Write(std::string_view) override { ++lines; }
  int64_t lines = 0;
};

// Table, duplicate marks, caller index and boxes in memory; box lines counted.
void BM_BoxesInMemory(benchmark::State& state) {
  const std::vector<std::string> records = CallsRecords(state.range(0));
  int64_t lines = 0;
  for (auto _ : state) {
    CallTable table;
    for (const std::string& r : records) table.AddRecord(r);
    table.Finish();
    CountingSink out;
    WriteBoxes(table, out);
    lines = out.lines;
  }
  state.counters["box_lines"] = static_cast<double>(lines);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BoxesInMemory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kel
