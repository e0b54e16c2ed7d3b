// What writing the translated program adds to kelpra's run: the whole translation of a source
// with the flow analyser writing the calls file, without and with the program's writer and its
// file (created beside the source and put in place, as kel does), timed in turn; prints the
// median CPU and wall times and the ratio of the CPU times. A third run, timed in the same turn,
// lays the program out without writing it, to show the writer's share and the file's.
//
//   translate_cost SOURCE.CBL TABLE [RUNS]
//   translate_cost SOURCE.CBL TABLE --only none|laid|written
//
// With --only, one run of that kind and nothing printed: for counting its instructions under
// callgrind, where the difference between two kinds is the writer's share.
//
// Exit status 0 when the program costs at most 30% more than the calls file alone, 1 when it
// costs more, 2 on a usage or file error. Run by bench/run.sh, never by the tests.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "calls/calls_file.h"
#include "flow/flow_analyser.h"
#include "platform/console.h"
#include "platform/text_file.h"
#include "translator/cobol_writer.h"
#include "translator/driver.h"
#include "translator/reader.h"

namespace {

constexpr double kMaxExtra = 0.30;

class ToFile final : public kel::TextSink {
 public:
  explicit ToFile(kel::TextWriter& file) : file_(file) {}
  void Write(std::string_view text) override { file_.Write(text); }

 private:
  kel::TextWriter& file_;
};

// The process's CPU time, user and system, to the nanosecond (getrusage counts in ticks).
double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Times {
  double wall = -1;
  double cpu = -1;  // user and system
};

// What a run writes beside the calls file.
enum class Program {
  kNone,     // the calls file alone
  kLaidOut,  // the program laid out, its text dropped
  kWritten,  // the program written to its file
};

class Dropped final : public kel::TextSink {
 public:
  void Write(std::string_view text) override { size_ += text.size(); }
  size_t size() const { return size_; }

 private:
  size_t size_ = 0;
};

// One kelpra run over `source`; with `program`, the translated program is laid out too, and
// written to `program_file`. Returns negative times when a file could not be opened.
Times RunOnce(const std::string& source, const std::string& table, const std::string& calls,
              Program program, const std::string& program_file) {
  auto start = std::chrono::steady_clock::now();
  double cpu_start = CpuSeconds();
  kel::MemoryConsole console;
  kel::CallsFileWriter calls_file(console);
  kel::FlowAnalyser flow(console, calls_file);
  kel::FileRecordSource records;
  if (records.Open(source) != kel::OpenStatus::kOk) return {};
  kel::Translator translator(console, flow, records);
  kel::FileRecordSource table_lines;
  if (table_lines.Open(table) != kel::OpenStatus::kOk) return {};
  translator.LoadTable(table_lines);
  translator.SetCallsFileName(calls);
  kel::TextWriter out;
  ToFile to_file(out);
  Dropped dropped;
  kel::CobolWriter writer(
      {}, /*crlf=*/true,
      program == Program::kWritten ? static_cast<kel::TextSink*>(&to_file) : &dropped);
  std::string reason;
  if (program == Program::kWritten && !out.Open(program_file, &reason)) return {};
  if (program != Program::kNone) translator.SetItemTap(&writer);
  translator.Run();
  if (flow.Finish() != 0) return {};
  if (program == Program::kWritten && !out.Commit(&reason)) return {};
  if (program == Program::kLaidOut && dropped.size() == 0) return {};
  Times t;
  t.cpu = CpuSeconds() - cpu_start;
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return t;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: translate_cost SOURCE.CBL TABLE [RUNS | --only none|laid|written]\n");
    return 2;
  }
  std::string source = argv[1];
  std::string table = argv[2];
  int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
  std::string base = source.substr(0, source.rfind('.'));
  if (argc > 4 && std::string(argv[3]) == "--only") {
    const std::string kind = argv[4];
    const Program program = kind == "none"   ? Program::kNone
                            : kind == "laid" ? Program::kLaidOut
                                             : Program::kWritten;
    if (kind != "none" && kind != "laid" && kind != "written") {
      std::fprintf(stderr, "translate_cost: --only takes none, laid or written\n");
      return 2;
    }
    return RunOnce(source, table, base + ".TC", program, base + ".cob").wall < 0 ? 2 : 0;
  }
  std::vector<double> wall_a, wall_b, cpu_a, cpu_b, cpu_laid;
  // In turn, so that a change in the machine's load falls on all alike.
  for (int i = 0; i < runs; ++i) {
    Times a = RunOnce(source, table, base + ".TC", Program::kNone, "");
    Times b = RunOnce(source, table, base + ".TC", Program::kWritten, base + ".cob");
    Times laid = RunOnce(source, table, base + ".TC", Program::kLaidOut, "");
    if (a.wall < 0 || b.wall < 0 || laid.wall < 0) {
      std::fprintf(stderr, "translate_cost: cannot read %s or %s, or write beside it\n",
                   source.c_str(), table.c_str());
      return 2;
    }
    wall_a.push_back(a.wall);
    wall_b.push_back(b.wall);
    cpu_a.push_back(a.cpu);
    cpu_b.push_back(b.cpu);
    cpu_laid.push_back(laid.cpu);
  }
  // The CPU time (user and system, the file writes included) is the cost; the wall time,
  // shown beside it, also holds the waits of a busy machine.
  double a = Median(cpu_a);
  double b = Median(cpu_b);
  double laid = Median(cpu_laid);
  double extra = b / a - 1;
  std::printf("calls file alone         %8.1f ms CPU %8.1f ms wall (medians of %d)\n", a * 1e3,
              Median(wall_a) * 1e3, runs);
  std::printf("calls file and program   %8.1f ms CPU %8.1f ms wall\n", b * 1e3,
              Median(wall_b) * 1e3);
  std::printf("  of which laying it out %+8.1f ms CPU, writing its file %+.1f ms CPU\n",
              (laid - a) * 1e3, (b - laid) * 1e3);
  std::printf("writing the program costs %+.1f%% CPU (target: at most +%.0f%%): %s\n", extra * 100,
              kMaxExtra * 100, extra <= kMaxExtra ? "met" : "NOT MET");
  // The ratio within each turn as well: a slow drift of the machine's speed falls on both runs
  // of a turn, so its median wanders less than that of the separate medians.
  std::vector<double> turn_extra;
  for (size_t i = 0; i < cpu_a.size(); ++i) turn_extra.push_back(cpu_b[i] / cpu_a[i] - 1);
  std::printf("  run by run: median %+.1f%%, from %+.1f%% to %+.1f%%\n", Median(turn_extra) * 100,
              *std::min_element(turn_extra.begin(), turn_extra.end()) * 100,
              *std::max_element(turn_extra.begin(), turn_extra.end()) * 100);
  return extra <= kMaxExtra ? 0 : 1;
}
