// kel over a small tree of real files, through the library's entry point.
#include "kel/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "kel/tree.h"
#include "platform/console.h"
#include "platform/scratch_dir_test_util.h"
#include "translator/translated_program.h"

namespace kel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string Program(std::string_view id, std::string_view body, std::string_view data = "") {
  return "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. " + std::string(id) +
         ".\n       ENVIRONMENT DIVISION.\n       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n       01  WS-PGM PIC X(8).\n" +
         std::string(data) +
         "       PROCEDURE DIVISION.\n       MAIN-LINE SECTION.\n       START-UP.\n" +
         std::string(body) + "           STOP RUN.\n";
}

// A CALL chain across three programs in nested folders (one with spaces in its names), a CALL of
// a program that is not in the tree, a dynamic CALL, a copybook, a binary file and a text file.
struct Tree {
  // Sources and outputs share this scratch folder. `src` and `out` are siblings in it, so a search
  // of `src` does not meet the outputs unless a test puts them there.
  ScratchDir dir;
  // Tests that need status 0 pass false, because a single failed program makes the whole run
  // return 1.
  Tree(bool with_binary = true) {
    fs::create_directories(dir.Path("src/main"));
    fs::create_directories(dir.Path("src/sub dir/deeper"));
    fs::create_directories(dir.Path("src/copy"));
    fs::create_directories(dir.Path("src/bad"));
    // PERFORM MISSING is the tree's one undefined target: it gives PROGA its figure of 1, its
    // SARIF result and, under --fail-on-warning, the exit status 1.
    dir.Put("src/main/PROGA.cbl", Program("PROGA",
                                          "           CALL 'PROGB'\n"
                                          "           CALL 'EXTERN1'\n"
                                          "           PERFORM MISSING.\n",
                                          "           COPY COMMON.\n"));
    // The spaces in the folder and file names make the links and SARIF URIs show their
    // percent-encoding.
    dir.Put("src/sub dir/prog b.cob",
            Program("PROGB", "           CALL \"PROGC\".\n", "           COPY CYCLE1.\n"));
    // The extension is in upper case, so finding this program shows that ".cbl" is matched without
    // regard to case. WS-PGM has no VALUE clause, and the graph shows the call's target under the
    // name of the data item.
    dir.Put("src/sub dir/deeper/PROGC.CBL", Program("PROGC", "           CALL WS-PGM.\n"));
    dir.Put("src/copy/COMMON.cpy", "       01  COMMON-AREA PIC X.\n");
    dir.Put("src/copy/CYCLE1.cpy", "       COPY CYCLE2.\n");
    dir.Put("src/copy/CYCLE2.cpy", "       COPY CYCLE1.\n");
    dir.Put("src/notes.txt", "not a program\n");
    // The length 8 is given because the text holds NUL bytes, at which a plain C string would end.
    // The literal is split after \x7f because the E that follows is a hex digit and would be read
    // as part of the escape.
    if (with_binary)
      dir.Put("src/bad/BINARY.cbl", std::string("\x7f"
                                                "ELF\0\0\0\x01",
                                                8));
  }
  std::string src() const { return dir.Path("src"); }
  std::string copy() const { return dir.Path("src/copy"); }
  std::string out() const { return dir.Path("out"); }
};

struct Result {
  int status = 0;
  std::string out;
  std::string err;
};

// Runs kel in-process the way main would: real command-line parsing, then RunKel with string
// streams in place of the console. `terminal` stands in for the check that the error stream is a
// terminal, so progress output can be tested without one.
Result RunKelOn(std::vector<std::string> args, bool terminal = false) {
  // The parser expects the program name at index 0. The other pointers lead into `args`, which
  // lives until this function returns, so they stay valid for the parse and the run.
  std::vector<const char*> argv = {"kel"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  ParsedCommandLine cl = ParseKelCommandLine(static_cast<int>(argv.size()), argv.data(), nullptr);
  Result r;
  // The parser can settle the matter itself; its status and error text then become the result and
  // RunKel is not called. The refusal cases below can therefore be checked the same way wherever
  // the refusal is made.
  if (!cl.run) {
    r.status = cl.status;
    r.err = cl.err;
    return r;
  }
  std::ostringstream out;
  std::ostringstream err;
  r.status = RunKel(cl.options, std::string(KEL_TABLE_DIR), out, err, terminal);
  r.out = out.str();
  r.err = err.str();
  return r;
}

json ReadJson(const std::string& path) {
  std::ifstream in(path);
  // With exceptions turned off, a missing or malformed file gives a discarded value instead of
  // throwing out of the parser.
  return json::parse(in, nullptr, false);
}

// Every file under `root` with its inode and modification time: a rewritten file changes both.
std::map<std::string, std::pair<ino_t, int64_t>> Stamps(const std::string& root) {
  std::map<std::string, std::pair<ino_t, int64_t>> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    // Folders are left out: their times change when an entry is added or replaced, which says
    // nothing about whether a given file was written.
    if (!e.is_regular_file()) continue;
    struct stat st;
    ::stat(e.path().c_str(), &st);
    // Names are relative to `root`, so they compare directly with expected lists. Nanoseconds
    // matter here, since two runs in a test can fall within the same second.
    out[fs::relative(e.path(), root).string()] = {
        st.st_ino, static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  }
  return out;
}

// The map is ordered by name, so the list comes out sorted bytewise; expected lists have to be in
// that order too.
std::vector<std::string> Names(const std::map<std::string, std::pair<ino_t, int64_t>>& m) {
  std::vector<std::string> out;
  for (const auto& [name, stamp] : m) out.push_back(name);
  return out;
}

// The whole first run in one test: exit status, the exact set of files written, and the content of
// each code-base file. Two threads are used, so the fixed orders expected below also show that
// results do not depend on which program finishes first.
TEST(KelRun, TreeOfProgramsWithOneBadFile) {
  Tree t;
  Result r = RunKelOn({t.src(), "-o", t.out(), "-j", "2", "-I", t.copy()});
  EXPECT_EQ(r.status, 1) << r.err;  // the binary file failed; the others were done
  // The failure of the binary file is reported through the status, the summary and its own
  // outputs, not on the error stream.
  EXPECT_EQ(r.err, "");
  // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
  // line is left unchecked.
  EXPECT_EQ(r.out.rfind("kel: 4 programs, 1 failed, 0 unchanged; ", 0), 0u) << r.out;

  // The failed program still gets a .kel.json and a .log, but no charts. The set is compared
  // exactly, 7 + 3 * 9 + 1 = 35 files, so a leftover temporary file or an output for a copybook or
  // notes.txt would fail the test.
  std::vector<std::string> expected = {
      ".kel-state.json", "bad/BINARY.cbl.kel.json", "bad/BINARY.cbl.log",
      "call-graph.json", "call-graph.svg",          "index.html",
      "kel.sarif",
  };
  for (std::string program : {"main/PROGA.cbl", "sub dir/deeper/PROGC.CBL", "sub dir/prog b.cob"}) {
    for (std::string_view suffix :
         {".boxes.txt", ".calls.txt", ".chart.dot", ".chart.html", ".chart.json", ".chart.svg",
          ".chart.txt", ".kel.json", ".log"}) {
      expected.push_back(program + std::string(suffix));
    }
  }
  expected.push_back("summary.json");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(Stamps(t.out())), expected);

  json summary = ReadJson(t.out() + "/summary.json");
  EXPECT_EQ(summary["programs"], 4);
  EXPECT_EQ(summary["failed"], 1);
  std::vector<std::string> entries;
  // Entries are in order of path, which is why PROGC in "sub dir/deeper" comes before PROGB in
  // "sub dir". The binary file has no readable PROGRAM-ID, yet its entry carries the name BINARY
  // and zero figures.
  for (const json& e : summary["entries"]) {
    entries.push_back(e["file"].get<std::string>() + " " + e["program_id"].get<std::string>() +
                      " " + e["status"].get<std::string>() +
                      " lines=" + std::to_string(e["figures"]["lines"].get<int>()) +
                      " undefined=" + std::to_string(e["figures"]["undefined_targets"].get<int>()));
  }
  EXPECT_EQ(entries, (std::vector<std::string>{
                         "bad/BINARY.cbl BINARY failed lines=0 undefined=0",
                         "main/PROGA.cbl PROGA ok lines=14 undefined=1",
                         "sub dir/deeper/PROGC.CBL PROGC ok lines=11 undefined=0",
                         "sub dir/prog b.cob PROGB ok lines=12 undefined=0",
                     }));
  EXPECT_NE(summary["entries"][0]["error"].get<std::string>().find("binary"), std::string::npos);
  // The failed program adds nothing: 0 + 14 + 11 + 12 = 37.
  EXPECT_EQ(summary["totals"]["lines"], 37);

  json graph = ReadJson(t.out() + "/call-graph.json");
  std::vector<std::string> calls;
  // Calls follow the order of the entries and, within a program, the order in its source. PROGC's
  // call therefore precedes PROGB's.
  for (const json& c : graph["calls"]) {
    calls.push_back(c["from"].get<std::string>() + ">" + c["to"].get<std::string>() +
                    (c["dynamic"].get<bool>() ? " dynamic" : ""));
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"PROGA>PROGB", "PROGA>EXTERN1", "PROGC>WS-PGM dynamic",
                                             "PROGB>PROGC"}));
  std::vector<std::string> outside;
  // Programs outside the code base are listed in the order in which calls first reach them:
  // EXTERN1 from PROGA, then the unknown target of PROGC under its identifier.
  for (const json& p : graph["programs"]) {
    if (!p["in_code_base"].get<bool>()) outside.push_back(p["name"]);
  }
  EXPECT_EQ(outside, (std::vector<std::string>{"EXTERN1", "WS-PGM"}));

  std::string svg = t.dir.Get("out/call-graph.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("not in the code base"), std::string::npos);
  // Nodes link to chart pages by a path relative to the output folder, so the folder can be moved
  // as a whole.
  EXPECT_NE(svg.find("main/PROGA.cbl.chart.html"), std::string::npos);

  std::string index = t.dir.Get("out/index.html");
  EXPECT_NE(index.find("href=\"sub%20dir/prog%20b.cob.chart.html\""), std::string::npos);
  EXPECT_NE(index.find("href=\"call-graph.svg\""), std::string::npos);

  json sarif = ReadJson(t.out() + "/kel.sarif");
  EXPECT_EQ(sarif["version"], "2.1.0");
  std::vector<std::string> results;
  for (const json& res : sarif["runs"][0]["results"]) {
    const json& loc = res["locations"][0]["physicalLocation"];
    // A result about a whole file has no region, shown here as "-"; the failed program is such a
    // case.
    std::string line =
        loc.contains("region") ? std::to_string(loc["region"]["startLine"].get<int>()) : "-";
    results.push_back(res["ruleId"].get<std::string>() + " " + res["level"].get<std::string>() +
                      " " + loc["artifactLocation"]["uri"].get<std::string>() + ":" + line);
  }
  // Within the entry order, PROGC has no results and so is missing from the list. The artifact URI
  // is percent-encoded, unlike the file names in summary.json.
  EXPECT_EQ(results,
            (std::vector<std::string>{
                "program-failed error bad/BINARY.cbl:-", "undefined-target error main/PROGA.cbl:13",
                "KEL0131 warning sub%20dir/prog%20b.cob:7",  // the COPY cycle
            }));
  // The base ends in a slash because relative URIs are resolved against it: without one, the last
  // folder name would be dropped.
  EXPECT_EQ(sarif["runs"][0]["originalUriBaseIds"]["SRCROOT"]["uri"], "file://" + t.src() + "/");
}

TEST(KelRun, SecondRunRewritesNothingAndAChangeRedoesOneProgram) {
  Tree t(false);
  ASSERT_EQ(RunKelOn({t.src(), "-o", t.out(), "-I", t.copy()}).status, 0);
  auto before = Stamps(t.out());
  Result again = RunKelOn({t.src(), "-o", t.out(), "-I", t.copy()});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out.rfind("kel: 3 programs, 0 failed, 3 unchanged; ", 0), 0u) << again.out;
  // Equality over the whole folder covers the state file and the site pages too, not just the
  // outputs of the programs.
  EXPECT_EQ(Stamps(t.out()), before);

  // One program changes: those of its files and of the site's that differ are written again
  // (its log and the SARIF file hold the same text as before).
  t.dir.Put("src/sub dir/deeper/PROGC.CBL", Program("PROGC",
                                                    "           PERFORM START-UP\n"
                                                    "           CALL 'PROGA'.\n"));
  // PROGC now has 12 lines, a static call of PROGA and no call of WS-PGM, so the graph, the index
  // and the summary all change while the files of PROGA and PROGB do not.
  Result third = RunKelOn({t.src(), "-o", t.out(), "-I", t.copy()});
  EXPECT_EQ(third.out.rfind("kel: 3 programs, 0 failed, 2 unchanged; ", 0), 0u) << third.out;
  auto after = Stamps(t.out());
  std::vector<std::string> changed;
  for (const auto& [name, stamp] : after) {
    // Indexing `before` with a name it lacks inserts zero stamps, so a file that is new also
    // counts as changed. A file that was removed would not show up in this loop.
    if (before[name] != stamp) changed.push_back(name);
  }
  EXPECT_EQ(changed,
            (std::vector<std::string>{
                ".kel-state.json", "call-graph.json", "call-graph.svg", "index.html",
                "sub dir/deeper/PROGC.CBL.boxes.txt", "sub dir/deeper/PROGC.CBL.calls.txt",
                "sub dir/deeper/PROGC.CBL.chart.dot", "sub dir/deeper/PROGC.CBL.chart.html",
                "sub dir/deeper/PROGC.CBL.chart.json", "sub dir/deeper/PROGC.CBL.chart.svg",
                "sub dir/deeper/PROGC.CBL.chart.txt", "sub dir/deeper/PROGC.CBL.kel.json",
                "summary.json"}));

  // A changed copybook redoes the program that copies it.
  t.dir.Put("src/copy/COMMON.cpy", "       01  COMMON-AREA PIC X(2).\n");
  Result copied = RunKelOn({t.src(), "-o", t.out(), "-I", t.copy()});
  // PROGA is the one program that copies COMMON, so the other two stay unchanged although the
  // copybook lies in a folder that is searched for all three.
  EXPECT_EQ(copied.out.rfind("kel: 3 programs, 0 failed, 2 unchanged; ", 0), 0u) << copied.out;
  // The copybook's name is kept in the program's record.
  EXPECT_NE(t.dir.Get("out/main/PROGA.cbl.kel.json").find("COMMON"), std::string::npos);

  // A missing output is made again; other options redo every program.
  fs::remove(t.out() + "/main/PROGA.cbl.chart.txt");
  // An unchanged source is not enough for a program to be skipped: its outputs must also still
  // exist. PROGA is redone and the other two are left alone.
  Result fourth = RunKelOn({t.src(), "-o", t.out(), "-I", t.copy()});
  // The leading space keeps a longer number such as "12 unchanged" from matching.
  EXPECT_NE(fourth.out.find(" 2 unchanged"), std::string::npos) << fourth.out;
  EXPECT_TRUE(fs::exists(t.out() + "/main/PROGA.cbl.chart.txt"));
  EXPECT_NE(RunKelOn({t.src(), "-o", t.out(), "-I", t.copy(), "--table", "plain"})
                .out.find(" 0 unchanged"),
            std::string::npos);
}

TEST(KelRun, OutputsFoundWithoutTheirStateAreKeptWhenTheSame) {
  // A run that was killed before it wrote its state, or a state file that was removed: the next
  // run takes every program as new, and finds their outputs there all the same.
  Tree t(false);
  ASSERT_EQ(RunKelOn({t.src(), "-o", t.out(), "-I", t.copy()}).status, 0);
  const std::string chart = t.dir.Get("out/main/PROGA.cbl.chart.txt");
  // Without this file no earlier result is known, so "0 unchanged" is expected below even though
  // the sources are the same.
  fs::remove(t.out() + "/" + std::string(kStateFileName));
  t.dir.Put("out/main/PROGA.cbl.chart.txt", "damaged\n");
  // Taken after the damage, so restoring the chart counts as a change while a file that is merely
  // compared does not.
  auto before = Stamps(t.out());
  Result again = RunKelOn({t.src(), "-o", t.out(), "-I", t.copy()});
  EXPECT_EQ(again.out.rfind("kel: 3 programs, 0 failed, 0 unchanged; ", 0), 0u) << again.out;
  std::vector<std::string> changed;
  for (const auto& [name, stamp] : Stamps(t.out())) {
    // The site's pages carry the run's figures.
    if (name.find('/') != std::string::npos && before[name] != stamp) changed.push_back(name);
  }
  EXPECT_EQ(changed, std::vector<std::string>{"main/PROGA.cbl.chart.txt"});
  // The damaged file is not just rewritten but gets back the text it had after the first run.
  EXPECT_EQ(t.dir.Get("out/main/PROGA.cbl.chart.txt"), chart);
  // With --force every program is made again and still only what differs is written.
  before = Stamps(t.out());
  EXPECT_EQ(RunKelOn({t.src(), "-o", t.out(), "-I", t.copy(), "--force"}).status, 0);
  for (const auto& [name, stamp] : Stamps(t.out())) {
    if (name.find('/') != std::string::npos) {
      EXPECT_EQ(before[name], stamp) << name;
    }
  }
}

TEST(KelRun, WeaveWritesMergedSourcesOnlyInTheOutputFolder) {
  Tree t(false);
  // Taken before the run, so the loop below goes over the sources alone and not over what is
  // written to kel-out inside the same tree.
  auto sources = Stamps(t.src());
  std::string out = t.src() + "/kel-out";  // inside the searched tree: never taken as input
  ASSERT_EQ(RunKelOn({t.src(), "-o", out, "--weave"}).status, 0);
  for (const auto& [name, stamp] : sources) {
    struct stat st;
    ASSERT_EQ(::stat((t.src() + "/" + name).c_str(), &st), 0) << name;
    // A source replaced by a new file of the same name would have another inode.
    EXPECT_EQ(st.st_ino, stamp.first) << name;
  }
  // A merged source keeps its source's relative path and name under the output folder. Nothing but
  // the folder tells the two apart, so the search has to leave that folder out.
  std::string merged = t.dir.Get("src/kel-out/main/PROGA.cbl");
  EXPECT_NE(merged.find("MAIN-LINE SECTION."), std::string::npos);
  EXPECT_NE(merged.find("CALLED BY"), std::string::npos);
  // A second run finds the same three programs, not the merged copies.
  Result again = RunKelOn({t.src(), "-o", out, "--weave"});
  // Had the three merged copies been taken as input, the count would be 6.
  EXPECT_EQ(again.out.rfind("kel: 3 programs, 0 failed, 3 unchanged; ", 0), 0u) << again.out;
}

// --translate writes each program translated into plain COBOL beside the other outputs: NAME.cob,
// or NAME.translated.cob for a .cob source, whose merged source has its own name.
TEST(KelRun, TranslateWritesTheTranslatedPrograms) {
  Tree t(false);
  // Read in binary mode, so that the line ends reach the tree and the translator unaltered.
  std::ifstream in(std::string(KEL_EXAMPLES_DIR) + "structured/HANOI.CBL", std::ios::binary);
  std::stringstream hanoi;
  hanoi << in.rdbuf();
  t.dir.Put("src/main/HANOI.CBL", hanoi.str());
  // The text chart only, one program at a time: the translation is the point here.
  ASSERT_EQ(
      RunKelOn({t.src(), "-o", t.out(), "--translate", "--weave", "--format", "text", "-j", "1"})
          .status,
      0);

  std::ifstream table_in(std::string(KEL_TABLE_DIR) + "COBTABLE.TXT", std::ios::binary);
  std::stringstream table;
  table << table_in.rdbuf();
  // Takes the translator's console traffic in memory, so the direct call needs no real console.
  MemoryConsole console;
  std::string expected;
  std::istringstream lines(TranslateProgram(hanoi.str(), table.str(), console));
  // The expected text comes from calling the translator directly with the same source and table;
  // kel's file must match it with each line ended by CR LF. getline drops the newline, and a last
  // line without one gets an ending too.
  for (std::string line; std::getline(lines, line);) expected += line + "\r\n";
  EXPECT_EQ(t.dir.Get("out/main/HANOI.cob"), expected);
  // The comparison above would also hold if both sides were wrong in the same way, so one known
  // paragraph is looked for in the text.
  EXPECT_NE(expected.find("       AAA-START."), std::string::npos);
  EXPECT_NE(t.dir.Get("out/sub dir/prog b.translated.cob").find("CALL \"PROGC\""),
            std::string::npos);
  EXPECT_NE(t.dir.Get("out/sub dir/prog b.cob").find("CALLED BY"), std::string::npos);

  // Without the option nothing of the kind is written.
  ASSERT_EQ(
      RunKelOn({t.src(), "-o", t.dir.Path("plain-out"), "--format", "text", "-j", "1"}).status, 0);
  // The text output shows that HANOI was handled, so the missing .cob below is not due to a
  // program that was skipped.
  EXPECT_TRUE(fs::exists(t.dir.Path("plain-out/main/HANOI.CBL.calls.txt")));
  EXPECT_FALSE(fs::exists(t.dir.Path("plain-out/main/HANOI.cob")));
}

TEST(KelRun, RefusalsAndStatuses) {
  Tree t(false);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err_has;
  };
  // The first five cases are refused with status 2. The last two differ only in what they search:
  // the whole tree has an undefined target and returns 1, while PROGC alone has nothing to report
  // and returns 0.
  const Case cases[] = {
      {{t.src(), "-o", t.src() + "/main"}, 2, "holds sources or copybooks"},
      {{t.src(), "-o", t.src()}, 2, "holds sources or copybooks"},
      {{t.src(), "-o", t.out(), "-I", t.out()}, 2, "holds sources or copybooks"},
      {{t.src() + "/nothing", "-o", t.out()}, 2, "no such file or folder"},
      {{t.src(), "-o", t.out(), "--table", t.src() + "/none.tbl"}, 2, "keyword table"},
      {{t.src(), "-o", t.out(), "--fail-on-warning"}, 1, ""},  // PROGA performs MISSING
      {{t.src() + "/sub dir/deeper", "-o", t.out() + "/sub", "--fail-on-warning"}, 0, ""},
  };
  for (const Case& c : cases) {
    Result r = RunKelOn(c.args);
    // Index 2 is the output folder in each case, which identifies the case in a failure message.
    EXPECT_EQ(r.status, c.status) << c.args[2] << " " << r.err;
    // An empty `err_has` is found in any text, so cases that expect no message pass this check.
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
  }
}

TEST(KelRun, ProgressOnlyOnATerminalAndQuiet) {
  Tree t(false);
  // --force makes the later runs work on the three programs again, so there is progress that could
  // be shown.
  Result plain = RunKelOn({t.src(), "-o", t.out(), "--force", "-j", "2"});
  EXPECT_EQ(plain.err, "");
  Result term = RunKelOn({t.src(), "-o", t.out(), "--force", "-j", "2"}, true);
  EXPECT_NE(term.err.find("3/3 programs"), std::string::npos) << term.err;
  // -q wins over the terminal: the same call without it would print progress and a summary line.
  Result quiet = RunKelOn({t.src(), "-o", t.out(), "--force", "-q"}, true);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");
}

TEST(FindSources, MirrorsFromTheSharedFolder) {
  Tree t(false);
  // A file and a folder are named; the root becomes the deepest folder that holds both, and the
  // relative names, which later shape the output tree, start there.
  SourceTree tree = FindSources({t.src() + "/main/PROGA.cbl", t.src() + "/sub dir"}, t.out(),
                                {".cbl", ".cob"}, {});
  ASSERT_EQ(tree.error, "");
  std::vector<std::string> rels;
  for (const SourceFile& s : tree.sources) rels.push_back(s.rel);
  EXPECT_EQ(rels, (std::vector<std::string>{"main/PROGA.cbl", "sub dir/deeper/PROGC.CBL",
                                            "sub dir/prog b.cob"}));
  EXPECT_EQ(tree.root, t.src());
  // The same file named twice is one program; another extension list finds other files.
  tree = FindSources({t.src(), t.src() + "/main"}, t.out(), {".cpy"}, {});
  rels.clear();
  for (const SourceFile& s : tree.sources) rels.push_back(s.rel);
  // The three copybooks appear once each although the paths overlap, and the names still start
  // with "copy/" because `src` stays the root.
  EXPECT_EQ(rels,
            (std::vector<std::string>{"copy/COMMON.cpy", "copy/CYCLE1.cpy", "copy/CYCLE2.cpy"}));
  // A link to a source in the tree is that source; a link to one outside it is a source of its
  // own; both found through a linked folder named as the PATH.
  fs::create_directories(t.dir.Path("elsewhere"));
  t.dir.Put("elsewhere/OUTSIDE.cbl", Program("OUTSIDE", ""));
  // Three kinds of link are set up: ALIAS to a file already in the searched folder, LINKED to a
  // file outside it, and "via link" to the source folder itself.
  fs::create_symlink(t.src() + "/main/PROGA.cbl", t.src() + "/main/ALIAS.cbl");
  fs::create_symlink(t.dir.Path("elsewhere/OUTSIDE.cbl"), t.src() + "/main/LINKED.cbl");
  fs::create_directory_symlink(t.src(), t.dir.Path("via link"));
  tree = FindSources({t.dir.Path("via link") + "/main"}, t.out(), {".cbl"}, {});
  ASSERT_EQ(tree.error, "");
  rels.clear();
  for (const SourceFile& s : tree.sources) rels.push_back(s.rel);
  // Which name of PROGA.cbl is kept depends on the folder's order.
  std::replace(rels.begin(), rels.end(), std::string("ALIAS.cbl"), std::string("PROGA.cbl"));
  // The order has to be restored after the renaming: if ALIAS was kept, the list was ALIAS, LINKED
  // and is now PROGA, LINKED.
  std::sort(rels.begin(), rels.end());
  // OUTSIDE.cbl is listed under the name of its link, which gives it a place within the tree.
  EXPECT_EQ(rels, (std::vector<std::string>{"LINKED.cbl", "PROGA.cbl"}));
  // The root is the resolved folder, not the path through the link by which it was named.
  EXPECT_EQ(tree.root, t.src() + "/main");
}

}  // namespace
}  // namespace kel
