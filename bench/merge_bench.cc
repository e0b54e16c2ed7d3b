// kelweave on large programs: the whole program on a source of about 100,000 and 1,000,000 lines
// with a box for each of its sections (the second shows whether the time grows linearly), and the
// merge alone in memory. Half the sections carry an old box that the merge replaces.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "merge/box_merge.h"
#include "merge/weave.h"
#include "platform/console.h"
#include "platform/field.h"

namespace kel {
namespace {

constexpr int kLinesPerSection = 40;

std::string Seq(int64_t n) {
  std::string s = std::to_string(n % 1000000);
  return std::string(6 - s.size(), '0') + s;
}

std::string ListLine(std::string_view label, std::string_view name) {
  std::string l(label);
  AppendField(&l, name, 30);
  AppendField(&l, "", 17);
  return l + "*";
}

std::vector<std::string> Box(const std::string& section, const std::string& caller) {
  std::string header = "         ";
  AppendField(&header, section, 30);
  const std::string rule = "      " + std::string(66, '*');
  return {"",
          header + " SECTION.",
          rule,
          ListLine("      *  CALLED BY  :   ", caller),
          "      *" + std::string(64, ' ') + "*",
          ListLine("      *  CALLS      :   ", "NONE"),
          rule};
}

struct Program {
  std::vector<std::string> source;
  std::vector<std::string> boxes;
};

// A program of about `lines` source lines: identification and data divisions, then sections of
// 40 lines (paragraphs, PERFORMs, IF/ELSE, comments), every second one with an old box.
Program MakeProgram(int64_t lines) {
  Program p;
  p.source.reserve(static_cast<size_t>(lines + lines / 5));
  int64_t n = 0;
  auto add = [&](const std::string& text) { p.source.push_back(Seq(n += 10) + text); };
  add(" IDENTIFICATION DIVISION.");
  add(" PROGRAM-ID. BIG.");
  add(" DATA DIVISION.");
  add(" WORKING-STORAGE SECTION.");
  add(" 01  COUNTER              PIC 9(5) VALUE ZERO.");
  add(" PROCEDURE DIVISION.");
  for (int64_t s = 0; static_cast<int64_t>(p.source.size()) < lines; ++s) {
    const std::string sec = "SECTION-" + std::to_string(s);
    const std::string caller = s == 0 ? "NONE" : "SECTION-" + std::to_string(s - 1);
    add(" " + sec + " SECTION.");
    if (s % 2 == 1) {
      std::vector<std::string> old = Box(sec, "OLD-CALLER");
      for (size_t i = 2; i < old.size(); ++i) p.source.push_back(old[i]);
    }
    add(" " + sec + "-START.");
    for (int i = 0; i < kLinesPerSection / 4; ++i) {
      add("     IF COUNTER > " + std::to_string(i));
      add("         PERFORM SECTION-" + std::to_string(s + 1));
      add("     ELSE");
      add("         ADD 1 TO COUNTER.");
    }
    add("      * END OF " + sec);
    add(" " + sec + "-EXIT.");
    add("     EXIT.");
    std::vector<std::string> box = Box(sec, caller);
    p.boxes.insert(p.boxes.end(), box.begin(), box.end());
  }
  return p;
}

// A temporary folder holding BIG.CBL and BIG.BOX for each size, made once per run.
const std::string& ProgramFolder(int64_t lines) {
  return InputFolder(lines, [lines](const std::string& dir) {
    Program p = MakeProgram(lines);
    WriteLines(dir + "/BIG.CBL", p.source);
    std::vector<std::string> boxes;
    for (const std::string& l : p.boxes) boxes.emplace_back(TrimRight(l));
    WriteLines(dir + "/BIG.BOX", boxes);
  });
}

// The whole program: names, both inputs read, the merged source written and committed. Items are
// the lines read from both inputs.
void BM_KelweaveFile(benchmark::State& state) {
  const std::string& dir = ProgramFolder(state.range(0));
  const std::string tail = "IN=" + dir + "/BIG SRC=" + dir + "/BIG OUT=" + dir + "/BIG";
  Program p = MakeProgram(state.range(0));
  for (auto _ : state) {
    MemoryConsole console;
    if (RunProgram(kKelweaveProgram, console, tail) != 0) state.SkipWithError("kelweave failed");
  }
  state.counters["source_lines"] = static_cast<double>(p.source.size());
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(p.source.size() + p.boxes.size()));
}
BENCHMARK(BM_KelweaveFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

class CountingSink final : public LineSink {
 public:
  void Write(std::string_view) override { ++lines; }
  int64_t lines = 0;
};

// The merge alone, from lines in memory to a counting sink.
void BM_MergeInMemory(benchmark::State& state) {
  Program p = MakeProgram(state.range(0));
  int64_t written = 0;
  for (auto _ : state) {
    LinesIn boxes(p.boxes), source(p.source);
    CountingSink out;
    BoxMerge merge(boxes, source, out);
    if (merge.Run() != MergeEnd::kComplete) state.SkipWithError("merge did not complete");
    written = out.lines;
  }
  state.counters["lines_written"] = static_cast<double>(written);
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(p.source.size() + p.boxes.size()));
}
BENCHMARK(BM_MergeInMemory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kel
