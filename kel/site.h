// The code-base view of a run: summary.json (the figures of every program, for CI), kel.sarif
// (findings beside the code), call-graph.json and call-graph.svg (who CALLs whom), and index.html
// (a self-contained page listing the programs, sortable and searchable, linking to each chart).
// Takes the entries of every program; hands back file texts. Tested by site_test.cc and the
// browser test of the pages.
#ifndef KEL_KEL_SITE_H_
#define KEL_KEL_SITE_H_

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kel/program.h"

namespace kel {

// One program as the site shows it: what the analysis found and which files were written.
struct ProgramEntry {
  std::string rel;  // the source's path under the searched folder
  std::string error;
  std::string program_id;
  std::vector<std::string> other_ids;
  bool structured = false;
  ProgramFigures figures;
  std::vector<ProgramCall> calls;
  std::vector<Finding> findings;
  std::vector<std::string> copybooks;  // the COPY members read, as found
  std::vector<std::string> outputs;    // written files, relative to the output folder
  std::string chart_page;              // the output the index links to (blank when none)
  bool ok() const { return error.empty(); }
};

ProgramEntry EntryOf(const std::string& rel, const ProgramAnalysis& a);
nlohmann::json EntryJson(const ProgramEntry& e);
// False when `j` is not an entry this version wrote.
bool EntryFromJson(const nlohmann::json& j, ProgramEntry* e);

// The system call graph: programs as nodes, CALLs as edges.
struct SystemGraph {
  struct Node {
    std::string name;
    std::string rel;  // blank for a program outside the code base
    bool in_code_base = true;
    bool dynamic = false;  // a dynamic CALL's identifier whose value is not known
  };
  struct Edge {
    size_t from = 0;
    size_t to = 0;
    std::string via;
    bool dynamic = false;
    std::string identifier;
    std::vector<int64_t> lines;
  };
  std::vector<Node> nodes;
  std::vector<Edge> edges;
};

SystemGraph BuildCallGraph(const std::vector<ProgramEntry>& programs);
std::string CallGraphJson(const SystemGraph& g);
// The graph in the DOT language: the programs that take part in a CALL, those outside the code
// base grouped apart, dynamic CALLs dashed; each node links to the program's chart page.
std::string CallGraphDot(const SystemGraph& g, const std::vector<ProgramEntry>& programs);

struct RunTotals {
  size_t programs = 0;
  size_t failed = 0;
  size_t unchanged = 0;
  int64_t lines = 0;
  double seconds = 0;
};

std::string SummaryJson(const std::vector<ProgramEntry>& programs, const RunTotals& totals);
// `root_uri`: the file: URI of the searched folder the entries' rel paths are relative to.
std::string SarifJson(const std::vector<ProgramEntry>& programs, const std::string& root_uri);
std::string IndexHtml(const std::vector<ProgramEntry>& programs, const SystemGraph& graph,
                      const RunTotals& totals, bool has_svg);

// `text` as an HTML text (also for attribute values).
std::string HtmlEscape(std::string_view text);
// A path as a relative URI: every byte but unreserved ones and '/' percent-encoded.
std::string UriPath(std::string_view path);

}  // namespace kel

#endif  // KEL_KEL_SITE_H_
