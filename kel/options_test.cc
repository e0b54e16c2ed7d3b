/*
 * Checks the command line parser in-process, feeding it argument lists as main would and looking
 * only at the returned struct. Accepted lines are flattened into one string and compared whole, so
 * a change in one option that disturbs another shows up too. Refused lines, help and version are
 * checked by status and by a piece of their text.
 */
#include "kel/options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kel {
namespace {

// Puts a program name first, since the parser takes argv[0] as that. The pointers refer to strings
// in `args`, which lives until the call returns. COBCPY is passed in, so the caller's environment
// has no effect.
ParsedCommandLine Parse(std::vector<std::string> args, const char* cobcpy = nullptr) {
  std::vector<const char*> argv = {"kel"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseKelCommandLine(static_cast<int>(argv.size()), argv.data(), cobcpy);
}

std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : ",") + s;
  return out;
}

// COBCPY folders follow a "+" to keep them apart from the -I ones, and flags appear only when set.
std::string Dump(const KelOptions& o) {
  std::ostringstream out;
  out << "paths=" << Join(o.paths) << " out=" << o.out_dir << " copy=" << Join(o.copy_dirs)
      << (o.cobcpy_dirs.empty() ? "" : "+" + Join(o.cobcpy_dirs)) << " table=" << o.table
      << " source=" << o.source_format << " formats=" << Join(o.formats)
      << " ext=" << Join(o.extensions) << " jobs=" << o.jobs << (o.weave ? " weave" : "")
      << (o.quiet ? " quiet" : "") << (o.fail_on_warning ? " fail-on-warning" : "")
      << (o.force ? " force" : "");
  return out.str();
}

TEST(KelCommandLine, Options) {
  struct Case {
    std::vector<std::string> args;
    const char* cobcpy;
    std::string dump;
  };
  // Each case fixes -j, because the default depends on the machine. The expected format list
  // follows the order of the chart writers, so adding or moving a writer changes these strings.
  const Case cases[] = {
      {{"src", "-j", "3"},
       nullptr,
       "paths=src out=kel-out copy= table=auto source=auto formats=text,dot,svg,html,json "
       "ext=.cbl,.cob,.cobol "
       "jobs=3"},
      {{"-o", "out dir", "a b.cbl", "lib", "-j2", "--weave", "-q", "--fail-on-warning", "--force"},
       nullptr,
       "paths=a b.cbl,lib out=out dir copy= table=auto source=auto formats=text,dot,svg,html,json "
       "ext=.cbl,.cob,.cobol jobs=2 weave quiet fail-on-warning force"},
      {{"src", "-I", "cpy", "--copy-dir=more", "-j", "1"},
       "/usr/cpy:/opt/cpy",
       "paths=src out=kel-out copy=cpy,more+/usr/cpy,/opt/cpy table=auto source=auto "
       "formats=text,dot,svg,html,json "
       "ext=.cbl,.cob,.cobol jobs=1"},
      {{"src", "--table", "PLAIN", "--source-format", "Free", "--format", "text,all", "--ext",
        "CBL, pco", "-j", "1"},
       nullptr,
       "paths=src out=kel-out copy= table=plain source=free formats=text,dot,svg,html,json "
       "ext=.cbl,.pco jobs=1"},
      {{"src", "--table", "my/Table.tbl", "-j", "1"},
       nullptr,
       "paths=src out=kel-out copy= table=my/Table.tbl source=auto formats=text,dot,svg,html,json "
       "ext=.cbl,.cob,.cobol jobs=1"},
      {{"src", "--format", "SVG, text,svg", "-j", "1"},
       nullptr,
       "paths=src out=kel-out copy= table=auto source=auto formats=svg,text ext=.cbl,.cob,.cobol "
       "jobs=1"},
  };
  for (const Case& c : cases) {
    ParsedCommandLine p = Parse(c.args, c.cobcpy);
    // ASSERT ends the test at the first refused line, since a dump of half-filled options would
    // mean nothing; the message shows why it was refused.
    ASSERT_TRUE(p.run) << Join(c.args) << ": " << p.err;
    EXPECT_EQ(Dump(p.options), c.dump) << Join(c.args);
  }
}

TEST(KelCommandLine, DefaultJobsAreTheCores) {
  ParsedCommandLine p = Parse({"src"});
  ASSERT_TRUE(p.run);
  // The core count varies, so only the lower bound can be checked; it also holds where the count
  // is unknown.
  EXPECT_GE(p.options.jobs, 1);
}

TEST(KelCommandLine, HelpVersionAndErrors) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_has;  // in standard output
    std::string err_has;  // in standard error
  };
  // An empty expected text matches any output, so it checks nothing by itself. The two -j cases
  // fail differently, one on the range and one on the conversion to a number, yet both must give
  // status 2.
  const Case cases[] = {
      {{"--help"}, 0, "--source-format", ""},
      {{"-h"}, 0, "PATH", ""},
      {{"--version"}, 0, std::string("kel ") + kKelVersion, ""},
      {{}, 2, "", "PATH is required"},
      {{"src", "--bogus"}, 2, "", "--bogus"},
      {{"src", "-j", "0"}, 2, "", "--jobs"},
      {{"src", "-j", "many"}, 2, "", "--jobs"},
      {{"src", "--source-format", "punched"}, 2, "", "punched"},
      {{"src", "--format", "pdf"}, 2, "", "unknown chart format 'pdf'"},
      {{"src", "--format", ","}, 2, "", "--format names no format"},
      {{"src", "-o", ""}, 2, "", "output folder"},
  };
  for (const Case& c : cases) {
    ParsedCommandLine p = Parse(c.args);
    EXPECT_FALSE(p.run) << Join(c.args);
    EXPECT_EQ(p.status, c.status) << Join(c.args);
    EXPECT_NE(p.out.find(c.out_has), std::string::npos) << Join(c.args) << ": " << p.out;
    EXPECT_NE(p.err.find(c.err_has), std::string::npos) << Join(c.args) << ": " << p.err;
    // Help and version must leave standard error empty, which the substring check above cannot
    // show.
    if (c.status == 0) {
      EXPECT_EQ(p.err, "") << Join(c.args);
    }
  }
}

}  // namespace
}  // namespace kel
