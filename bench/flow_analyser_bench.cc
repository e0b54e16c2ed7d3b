// Throughput of the flow analyser: sentence blocks of a typical procedure division in, calls
// records out through the buffered writer (to /dev/null). Also counts heap allocations per
// sentence once the run is under way; the analysis itself should make none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "calls/calls_file.h"
#include "flow/flow_analyser.h"
#include "flow/sentence_block.h"
#include "platform/console.h"

// The replacement operator new below counts allocations; GCC takes its free() for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace kel {
namespace {

// A console that drops its output (the in-line PERFORM lines and the like).
class NullConsole final : public Console {
 public:
  void Write(std::string_view) override {}
  bool ReadLine(std::string*) override { return false; }
};

void Add(SentenceBlock* block, const std::string& text) {
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    if (block->count > 0) {
      BlockItem& space = block->items[block->count++];
      space = BlockItem();
      space.text.Assign(" ");
    }
    BlockItem& item = block->items[block->count++];
    item = BlockItem();
    bool area_a = word[0] == '@';
    item.text.Assign(area_a ? word.substr(1) : word);
    item.type = area_a ? 'P' : 'W';
    item.cls = (word == "MOVE" || word == "PERFORM" || word == "GO" || word == "IF" ||
                word == "DISPLAY" || word == "READ" || word == "ADD")
                   ? 'V'
                   : ' ';
  }
}

std::unique_ptr<SentenceBlock> Block(const std::string& text) {
  auto block = std::make_unique<SentenceBlock>();
  block->file_name.Assign("/dev/null");
  Add(block.get(), text);
  return block;
}

// One paragraph of a typical program: an entry, moves, performs, a conditional jump, a read.
std::vector<std::unique_ptr<SentenceBlock>> Paragraph(int n) {
  std::vector<std::unique_ptr<SentenceBlock>> blocks;
  std::string p("P");
  p += std::to_string(n);
  blocks.push_back(Block(std::string("@").append(p)));
  blocks.push_back(Block("MOVE WS-A TO WS-B MOVE WS-C TO WS-D ADD 1 TO WS-COUNT"));
  blocks.push_back(Block("PERFORM " + p + "-INIT THRU " + p + "-EXIT"));
  blocks.push_back(Block("IF WS-A = WS-B PERFORM X-1 ELSE IF WS-C > 1 GO TO " + p +
                         "-END ELSE GO TO " + p + "-ERR"));
  blocks.push_back(Block("READ IN-FILE AT END MOVE 1 TO EOF-FLAG GO TO " + p + "-END"));
  blocks.push_back(Block("DISPLAY 'A LITERAL' WS-A WS-B WS-C WS-D WS-E WS-F"));
  blocks.push_back(Block("PERFORM VARYING I FROM 1 BY 1 UNTIL I > 10 ADD 1 TO N END-PERFORM"));
  blocks.push_back(Block("GO TO " + p + "-A " + p + "-B " + p + "-C DEPENDING ON WS-K"));
  return blocks;
}

void BM_FlowAnalyserSentences(benchmark::State& state) {
  std::vector<std::unique_ptr<SentenceBlock>> program;
  program.push_back(Block("@PROCEDURE DIVISION"));
  program.push_back(Block("@MAIN SECTION"));
  for (int i = 0; i < 1000; ++i) {
    for (auto& b : Paragraph(i)) program.push_back(std::move(b));
  }
  auto end = Block("$");
  end->items[0].type = '$';
  NullConsole console;
  long sentences = 0;
  long allocations = 0;
  for (auto _ : state) {
    CallsFileWriter calls(console);
    FlowAnalyser analyser(console, calls);
    analyser.Sentence(*program[0]);  // opens the output
    long before = g_allocations.load();
    for (size_t i = 1; i < program.size(); ++i) analyser.Sentence(*program[i]);
    allocations += g_allocations.load() - before;
    analyser.Sentence(*end);
    benchmark::DoNotOptimize(analyser.Finish());
    sentences += static_cast<long>(program.size());
  }
  state.SetItemsProcessed(sentences);
  state.counters["allocs_per_sentence"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(sentences));
}
BENCHMARK(BM_FlowAnalyserSentences)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kel
