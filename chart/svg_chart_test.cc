#include "chart/svg_chart.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scratch_dir_test_util.h"

namespace kel {
namespace {

// A few small graphs, each drawn differently.
std::vector<std::string> Graphs() {
  return {
      "digraph chart { A -> B; B -> C; }",
      "digraph chart { rankdir=LR; MAIN -> READ; MAIN -> WRITE; READ -> MAIN; }",
      "digraph chart { X [shape=box]; X -> Y; X -> Z; Y -> Z; }",
  };
}

std::vector<std::string> DrawnAlone(const std::vector<std::string>& graphs) {
  std::vector<std::string> pictures;
  for (const std::string& dot : graphs) {
    std::string svg, error;
    EXPECT_TRUE(SvgOf(dot, &svg, &error)) << dot << ": " << error;
    pictures.push_back(svg);
  }
  return pictures;
}

// Where the probes note what they did: a file, as they run in other processes.
std::string* probe_log = nullptr;
int layouts_in_this_process = 0;

void Note(const std::string& line) { std::ofstream(*probe_log, std::ios::app) << line << "\n"; }

void NoteProcess(const std::string&) { Note(std::to_string(::getpid())); }

// The servers of a test, ended however the test ends.
struct ServersForTest {
  explicit ServersForTest(int count, std::chrono::milliseconds limit = kLayoutTimeLimit) {
    StartLayoutServers(count, limit);
  }
  ~ServersForTest() {
    StopLayoutServers();
    SetLayoutProbeForTest(nullptr);
  }
};

TEST(SvgServersTest, ManyGraphsComeOutAsEachDrawnAlone) {
  ScratchDir dir;
  std::string log = dir.Path("probe.log");
  probe_log = &log;
  const std::vector<std::string> graphs = Graphs();
  const std::vector<std::string> alone = DrawnAlone(graphs);
  SetLayoutProbeForTest(NoteProcess);
  {
    ServersForTest servers(1);
    // More graphs than one worker draws, so that the server replaces its worker twice.
    for (size_t i = 0; i < 250; ++i) {
      std::string svg, error;
      ASSERT_TRUE(SvgOf(graphs[i % graphs.size()], &svg, &error)) << i << ": " << error;
      ASSERT_EQ(svg, alone[i % graphs.size()]) << i;
    }
  }
  // How many graphs each process laid out, in the order of the processes.
  std::ifstream in(log);
  std::vector<std::pair<std::string, int>> runs;
  for (std::string pid; std::getline(in, pid);) {
    if (runs.empty() || runs.back().first != pid) runs.emplace_back(pid, 0);
    ++runs.back().second;
  }
  std::string counts;
  for (const auto& run : runs) counts += std::to_string(run.second) + " ";
  EXPECT_EQ(counts, "100 100 50 ");
  probe_log = nullptr;
}

TEST(SvgServersTest, FailuresOnServersReadAsFailuresAlone) {
  const std::string bad = "digraph { a -> ";
  std::string svg, alone_error;
  ASSERT_FALSE(SvgOf(bad, &svg, &alone_error));
  const std::vector<std::string> alone = DrawnAlone(Graphs());
  ServersForTest servers(1);
  std::string error;
  ASSERT_TRUE(SvgOf(Graphs()[0], &svg, &error)) << error;
  EXPECT_FALSE(SvgOf(bad, &svg, &error));
  EXPECT_EQ(error, alone_error);
  // The graphs after it are drawn as before.
  ASSERT_TRUE(SvgOf(Graphs()[1], &svg, &error)) << error;
  EXPECT_EQ(svg, alone[1]);
}

// Stops a process that has laid out a graph before, as Graphviz's own assertions may after many
// layouts; a fresh copy draws the same graph.
void StopAfterOthers(const std::string& dot) {
  if (dot.find("AFTER_OTHERS") != std::string::npos && layouts_in_this_process > 0) {
    Note("stopped");
    ::raise(SIGKILL);
  }
  if (dot.find("ALWAYS") != std::string::npos) {
    Note("stopped always");
    ::raise(SIGKILL);
  }
  ++layouts_in_this_process;
}

TEST(SvgServersTest, AWorkerThatStopsLosesNoPicture) {
  ScratchDir dir;
  std::string log = dir.Path("probe.log");
  probe_log = &log;
  const std::string after_others = "digraph chart { AFTER_OTHERS -> B; }";
  const std::vector<std::string> alone = DrawnAlone({Graphs()[0], after_others, Graphs()[1]});
  SetLayoutProbeForTest(StopAfterOthers);
  ServersForTest servers(1);
  std::string svg, error;
  ASSERT_TRUE(SvgOf(Graphs()[0], &svg, &error)) << error;
  EXPECT_EQ(svg, alone[0]);
  // The worker stops on it; a fresh copy draws it.
  ASSERT_TRUE(SvgOf(after_others, &svg, &error)) << error;
  EXPECT_EQ(svg, alone[1]);
  // A graph that stops every process is lost alone, with the reason.
  EXPECT_FALSE(SvgOf("digraph chart { ALWAYS -> B; }", &svg, &error));
  EXPECT_EQ(error, "Graphviz stopped while laying out the graph (signal 9)");
  ASSERT_TRUE(SvgOf(Graphs()[1], &svg, &error)) << error;
  EXPECT_EQ(svg, alone[2]);
  std::ifstream in(log);
  std::stringstream notes;
  notes << in.rdbuf();
  // The worker stopped once on each graph, and the fresh copy once more on the one that always
  // stops.
  EXPECT_EQ(notes.str(), "stopped\nstopped always\nstopped always\n");
  probe_log = nullptr;
}

void HangOnHang(const std::string& dot) {
  if (dot.find("HANG") != std::string::npos) {
    Note("hangs");
    ::sleep(60);
  }
}

TEST(SvgServersTest, ALayoutThatDoesNotEndIsStoppedAtTheTimeLimit) {
  ScratchDir dir;
  std::string log = dir.Path("probe.log");
  probe_log = &log;
  const std::vector<std::string> alone = DrawnAlone(Graphs());
  SetLayoutProbeForTest(HangOnHang);
  ServersForTest servers(1, std::chrono::milliseconds(300));
  const std::string hang = "digraph chart { HANG -> B; }";
  const auto start = std::chrono::steady_clock::now();
  std::string svg, error;
  EXPECT_FALSE(SvgOf(hang, &svg, &error));
  EXPECT_EQ(error, "Graphviz took longer than 0.3 s to lay out the graph");
  // The HTML chart asks for the same graph next: the answer is not waited for again.
  EXPECT_FALSE(SvgOf(hang, &svg, &error));
  EXPECT_EQ(error, "Graphviz took longer than 0.3 s to lay out the graph");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ASSERT_TRUE(SvgOf(Graphs()[0], &svg, &error)) << error;
  EXPECT_EQ(svg, alone[0]);
  std::ifstream in(log);
  std::stringstream notes;
  notes << in.rdbuf();
  EXPECT_EQ(notes.str(), "hangs\n");
  probe_log = nullptr;
}

}  // namespace
}  // namespace kel
