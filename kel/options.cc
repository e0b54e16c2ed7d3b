/*
 * Turns the argument list and the COBCPY value into a KelOptions, or into the text and exit status
 * to end with. CLI11 writes most values straight into the option fields, while the format and
 * extension lists arrive as plain text and are split, lowered and checked after the parse. Every
 * early return leaves `run` false, so a caller must look at it before using the options, which may
 * be half filled.
 */
#include "kel/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <sstream>
#include <thread>

#include "chart/chart_writer.h"

namespace kel {
namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Trims spaces around each item and drops blank ones, so "CBL, pco" gives two items and "," gives
// none. Callers rely on this: no returned item is empty.
std::vector<std::string> SplitList(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, sep)) {
    size_t b = item.find_first_not_of(' ');
    size_t e = item.find_last_not_of(' ');
    if (b != std::string::npos) out.push_back(item.substr(b, e - b + 1));
  }
  return out;
}

}  // namespace

std::vector<std::string> KelChartFormats() {
  std::vector<std::string> names;
  for (const ChartFormat& f : ChartFormats()) names.emplace_back(f.name);
  return names;
}

ParsedCommandLine ParseKelCommandLine(int argc, const char* const* argv, const char* cobcpy) {
  ParsedCommandLine result;
  // An alias into `result`, so whatever CLI11 stores through it is already in the value returned.
  KelOptions& o = result.options;
  std::string formats = "all";
  std::string extensions = ".cbl,.cob,.cobol";

  CLI::App app{
      "kel: structure charts, comment boxes and a browsable site for every COBOL program of a "
      "code base, with the call graph between the programs.",
      "kel"};
  app.set_version_flag("--version", std::string("kel ") + kKelVersion);
  app.add_option("PATH", o.paths,
                 "COBOL sources, or folders searched (with their subfolders) for them")
      ->required();
  app.add_option("-o,--output", o.out_dir, "folder of the results (made when missing)")
      ->capture_default_str();
  app.add_option("-I,--copy-dir", o.copy_dirs,
                 "folder searched for copybooks (may be repeated; then those of COBCPY)");
  app.add_option("--table", o.table,
                 "keyword table: auto (structured when the source has PROC, IPROC or RPROC "
                 "headers in area A, else plain), structured, plain, or a table file")
      ->capture_default_str();
  // The check accepts any letter case but leaves the value as typed, which is why it is lowered
  // after the parse.
  app.add_option("--source-format", o.source_format, "source format")
      ->check(CLI::IsMember({"auto", "fixed", "free", "variable"}, CLI::ignore_case))
      ->capture_default_str();
  const std::vector<std::string> known_formats = KelChartFormats();
  std::string format_help = "comma-separated chart formats, or all:";
  for (const std::string& f : known_formats) format_help += " " + f;
  app.add_option("--format", formats, format_help)->capture_default_str();
  app.add_option("--ext", extensions,
                 "comma-separated extensions of the sources searched for in folders (any "
                 "letter case)")
      ->capture_default_str();
  app.add_flag("--weave", o.weave, "also write each source with its comment boxes merged in");
  app.add_flag("--translate", o.translate,
               "also write each program translated into plain COBOL (its structure commands "
               "written out), as NAME.cob");
  // The range refuses an explicit 0, so a 0 left after the parse can only mean that the option was
  // not given.
  app.add_option("-j,--jobs", o.jobs, "programs analysed at the same time (default: the cores)")
      ->check(CLI::Range(1, 1024));
  app.add_flag("-q,--quiet", o.quiet, "no progress and no summary line");
  app.add_flag("--fail-on-warning", o.fail_on_warning,
               "exit status 1 also when a program has warnings, dead code or undefined targets");
  app.add_flag("--force", o.force, "analyse every program again, changed or not");

  std::ostringstream out;
  std::ostringstream err;
  try {
    // CLI11 also throws for --help and --version; exit() then writes their text to `out` and
    // returns 0.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = app.exit(e, out, err);
    result.out = out.str();
    result.err = err.str();
    // CLI11 has a different code for each kind of error; they are all folded into one status here.
    result.status = code == 0 ? kKelOk : kKelBadCommandLine;
    return result;
  }

  auto bad = [&](const std::string& why) {
    result.err = "kel: " + why + "\nRun with --help for more information.\n";
    result.status = kKelBadCommandLine;
    return result;
  };
  o.source_format = Lower(o.source_format);
  std::string table = Lower(o.table);
  // Only the three keywords are lowered. Anything else is a file name and keeps its case: "PLAIN"
  // becomes "plain", "my/Table.tbl" stays.
  if (table == "auto" || table == "structured" || table == "plain") o.table = table;
  if (o.out_dir.empty()) return bad("the output folder (-o) is empty");

  std::vector<std::string> wanted = SplitList(Lower(formats), ',');
  if (wanted.empty()) return bad("--format names no format");
  for (const std::string& f : wanted) {
    if (f == "all") {
      // "all" adds only what is not there yet, so formats named before it keep their place and
      // none is listed twice.
      for (const std::string& g : known_formats) {
        if (std::find(o.formats.begin(), o.formats.end(), g) == o.formats.end()) {
          o.formats.push_back(g);
        }
      }
      continue;
    }
    if (std::find(known_formats.begin(), known_formats.end(), f) == known_formats.end()) {
      std::string known;
      for (const std::string& g : known_formats) known += (known.empty() ? "" : ", ") + g;
      return bad("unknown chart format '" + f + "' (known: " + known + ", all)");
    }
    if (std::find(o.formats.begin(), o.formats.end(), f) == o.formats.end()) o.formats.push_back(f);
  }
  // Taken by value because a missing dot is put in front: "CBL" ends up as ".cbl". A given --ext
  // replaces the default list instead of adding to it.
  for (std::string e : SplitList(Lower(extensions), ',')) {
    if (e.front() != '.') e.insert(e.begin(), '.');
    o.extensions.push_back(e);
  }
  if (o.extensions.empty()) return bad("--ext names no extension");
  if (cobcpy != nullptr) {
    // Folder names keep their case, and empty parts between colons are dropped.
    for (const std::string& d : SplitList(cobcpy, ':')) o.cobcpy_dirs.push_back(d);
  }
  if (o.jobs == 0) {
    unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the number is unknown; one job is used then.
    o.jobs = cores == 0 ? 1 : static_cast<int>(cores);
  }
  result.run = true;
  return result;
}

}  // namespace kel
