// kel's command line: the options of a run over a code base, parsed with CLI11.
// Takes the arguments; hands back the options, or the text to show and the exit status
// (--help, --version, a bad command line). Tested by options_test.cc.
#ifndef KEL_KEL_OPTIONS_H_
#define KEL_KEL_OPTIONS_H_

#include <string>
#include <vector>

namespace kel {

inline constexpr const char* kKelVersion = "1.0";

// Exit statuses of kel.
inline constexpr int kKelOk = 0;
inline constexpr int kKelProgramFailed = 1;
inline constexpr int kKelBadCommandLine = 2;

struct KelOptions {
  std::vector<std::string> paths;
  std::string out_dir = "kel-out";
  std::vector<std::string> copy_dirs;    // -I folders, searched for COPY members in this order
  std::vector<std::string> cobcpy_dirs;  // the folders of COBCPY, searched after them
  std::string table = "auto";            // auto, structured, plain or a table file
  std::string source_format = "auto";    // auto, fixed, free or variable
  std::vector<std::string> formats;      // chart formats, in the order given
  std::vector<std::string> extensions;   // of the sources searched for in folders, lower case
  bool weave = false;
  bool translate = false;  // also the translated program of each source, as NAME.cob
  int jobs = 0;            // 0: the number of cores
  bool quiet = false;
  bool fail_on_warning = false;
  bool force = false;  // redo every program, whatever the previous run left
};

// The names of the chart formats kel can write: those of the chart writers.
std::vector<std::string> KelChartFormats();

struct ParsedCommandLine {
  bool run = false;  // false: show `out` / `err` and exit with `status`
  int status = kKelOk;
  std::string out;  // for standard output (--help, --version)
  std::string err;  // for standard error (a bad command line)
  KelOptions options;
};

// Parses argv (argv[0] is the program name). `cobcpy` is the value of COBCPY (may be null).
ParsedCommandLine ParseKelCommandLine(int argc, const char* const* argv, const char* cobcpy);

}  // namespace kel

#endif  // KEL_KEL_OPTIONS_H_
