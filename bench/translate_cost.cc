// What writing the translated program adds to kelpra's run: the whole translation of a source
// with the flow analyser writing the calls file, without and with the program's writer (and
// its file), timed in turn; prints the median times and their ratio.
//
//   translate_cost SOURCE.CBL TABLE [RUNS]
//
// Exit status 0 when the program costs at most 30% more than the calls file alone, 1 when it
// costs more, 2 on a usage or file error. Run by bench/run.sh, never by the tests.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/flow_analyser.h"
#include "platform/console.h"
#include "platform/text_file.h"
#include "translator/cobol_writer.h"
#include "translator/driver.h"
#include "translator/reader.h"

namespace {

constexpr double kMaxExtra = 0.30;

// One kelpra run over `source`; with `program` set, the translated program is written too.
// Returns the wall time in seconds, or a negative value when a file could not be opened.
double RunOnce(const std::string& source, const std::string& table, const std::string& calls,
               const std::string& program) {
  auto start = std::chrono::steady_clock::now();
  kel::MemoryConsole console;
  kel::FlowAnalyser flow(console);
  kel::FileRecordSource records;
  if (records.Open(source) != kel::kStatusOk) return -1;
  kel::Translator translator(console, flow, records);
  kel::FileRecordSource table_lines;
  if (table_lines.Open(table) != kel::kStatusOk) return -1;
  translator.LoadTable(table_lines);
  translator.SetCallsFileName(calls);
  kel::CobolWriter writer;
  if (!program.empty()) translator.SetItemTap(&writer);
  translator.Run();
  if (flow.Finish() != 0) return -1;
  if (!program.empty()) {
    kel::TextWriter out;
    std::string reason;
    if (!out.Open(program, &reason)) return -1;
    const std::string& text = writer.text();
    for (size_t pos = 0, end; pos < text.size(); pos = end + 1) {
      end = text.find('\n', pos);
      out.WriteLine(std::string_view(text).substr(pos, end - pos));
    }
    if (!out.Commit(&reason)) return -1;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: translate_cost SOURCE.CBL TABLE [RUNS]\n");
    return 2;
  }
  std::string source = argv[1];
  std::string table = argv[2];
  int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
  std::string base = source.substr(0, source.rfind('.'));
  std::vector<double> calls_only;
  std::vector<double> with_program;
  // In turn, so that a change in the machine's load falls on both alike.
  for (int i = 0; i < runs; ++i) {
    double a = RunOnce(source, table, base + ".TC", "");
    double b = RunOnce(source, table, base + ".TC", base + ".cob");
    if (a < 0 || b < 0) {
      std::fprintf(stderr, "translate_cost: cannot read %s or %s, or write beside it\n",
                   source.c_str(), table.c_str());
      return 2;
    }
    calls_only.push_back(a);
    with_program.push_back(b);
  }
  double a = Median(calls_only);
  double b = Median(with_program);
  double extra = b / a - 1;
  std::printf("calls file alone         %8.1f ms (median of %d)\n", a * 1e3, runs);
  std::printf("calls file and program   %8.1f ms\n", b * 1e3);
  std::printf("the program costs %+.1f%% (target: at most +%.0f%%): %s\n", extra * 100,
              kMaxExtra * 100, extra <= kMaxExtra ? "met" : "NOT MET");
  return extra <= kMaxExtra ? 0 : 1;
}
