#include "translator/translated_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calls/calls_sink.h"
#include "flow/flow_analyser.h"
#include "platform/scratch_dir_test_util.h"

namespace kel {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Table(const char* name) { return ReadFile(std::string(KEL_TABLE_DIR) + name); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool HaveCobc() { return std::system("command -v cobc >/dev/null 2>&1") == 0; }

// Compiles `program` with `cobc -x` in a scratch folder and runs it. False, with the
// compiler's or the program's complaint in `*log`, when either fails.
bool CompileAndRun(const std::string& program, std::string* output, std::string* log) {
  ScratchDir dir;
  std::ofstream(dir.Path("PROG.cob"), std::ios::binary) << program;
  std::string in = "cd '" + dir.path() + "' && ";
  if (std::system((in + "cobc -x -o prog PROG.cob >cobc.log 2>&1").c_str()) != 0) {
    *log = ReadFile(dir.Path("cobc.log"));
    return false;
  }
  if (std::system((in + "timeout 60 ./prog >run.out 2>run.err").c_str()) != 0) {
    *log = ReadFile(dir.Path("run.err"));
    return false;
  }
  *output = ReadFile(dir.Path("run.out"));
  return true;
}

// The programs of examples/structured/, by base name.
std::vector<std::string> ExampleNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(KEL_EXAMPLES_DIR)) {
    if (entry.path().extension() == ".CBL") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Example(const std::string& name, const char* ext) {
  return ReadFile(std::string(KEL_EXAMPLES_DIR) + name + ext);
}

std::string Translate(const std::string& source) {
  MemoryConsole console;
  return TranslateProgram(source, Table("COBTABLE.TXT"), console);
}

// The calls records of a source analysed with the keyword table `table`.
std::vector<std::string> Flow(const std::string& source, const char* table) {
  MemoryConsole console;
  CallsRecordList records;
  FlowAnalyser flow(console, records);
  TranslateProgram(source, Table(table), console, &flow, "FLOW.TXT");
  std::vector<std::string> dumps;
  for (const CallsRecord& r : records.records()) dumps.push_back(r.Dump());
  return dumps;
}

// A line of code with the text of its literals taken out (the quotes stay).
std::string WithoutLiteralText(const std::string& code) {
  std::string out;
  bool in_literal = false;
  for (char c : code) {
    if (c == '"') in_literal = !in_literal;
    if (!in_literal || c == '"') out.push_back(c);
  }
  return out;
}

// A calls record's dump with every structure label written with its role word ("ABA-END")
// put back to the bare label ("ABA").
std::string BareLabels(const std::string& dump) {
  static const std::set<std::string> kRoles = {"WHILE", "UNTIL", "SELECT", "SEQUENCE",
                                               "POSIT", "ADMIT", "END"};
  std::string out;
  std::istringstream fields(dump);
  bool first = true;
  for (std::string f; std::getline(fields, f, '|');) {
    if (f.size() > 4 && f[3] == '-' && kRoles.count(f.substr(4)) != 0) f = f.substr(0, 3);
    out += (first ? "" : "|") + f;
    first = false;
  }
  if (!dump.empty() && dump.back() == '|') out += "|";
  return out;
}

class StructuredExample : public testing::TestWithParam<std::string> {};

// The translation means what the structured source says: the program compiles and prints what
// the example's .OUT file says it must.
TEST_P(StructuredExample, CompilesAndPrintsItsExpectedOutput) {
  if (!HaveCobc()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed: translated program not run";
  std::string program = Translate(Example(GetParam(), ".CBL"));
  std::string output;
  std::string log;
  ASSERT_TRUE(CompileAndRun(program, &output, &log)) << log << "\n" << program;
  EXPECT_EQ(output, Example(GetParam(), ".OUT")) << program;
}

// Fixed format throughout, and nothing of the structure language is left.
TEST_P(StructuredExample, IsFixedFormatWithoutStructureWords) {
  static const std::set<std::string> kStructureWords = {
      "PROC",      "IPROC",      "RPROC",  "EPROC", "RESET",    "PSVNAME",
      "PSVTHREAD", "PROCBEGIN",  "WHILE",  "UNTIL", "SEQUENCE", "ENDSEQ",
      "ENDITER",   "BEGIN",      "SELECT", "CASE",  "UNLESS",   "OTHERWISE",
      "ENDSELECT", "SELECTCASE", "FI",     "POSIT", "ADMIT",    "ENDPOSIT",
      "QUIT",      "SREAD",      "SWRITE", "RCALL", "RETURN"};
  std::string program = Translate(Example(GetParam(), ".CBL"));
  for (const std::string& line : Lines(program)) {
    EXPECT_LE(line.size(), 72u) << line;
    EXPECT_EQ(line.substr(0, 6).find_first_not_of(' '), std::string::npos) << line;
    if (line.size() < 7 || line[6] != ' ') continue;  // comments and continuation lines
    std::string code = WithoutLiteralText(line.substr(7));
    std::istringstream words(code);
    for (std::string w; words >> w;) {
      while (!w.empty() && (w.back() == '.' || w.back() == ',')) w.pop_back();
      EXPECT_EQ(kStructureWords.count(w), 0u) << line;
    }
  }
}

// The translated program analysed again, with the keyword table of plain COBOL, has the flow
// of the structured source: the same paragraphs and the same PERFORM and GO TO targets. The
// labels that carry a role word in the program are the bare labels of the source's analysis.
TEST_P(StructuredExample, AnalysedAgainGivesTheSameFlow) {
  std::string source = Example(GetParam(), ".CBL");
  std::vector<std::string> structured = Flow(source, "COBTABLE.TXT");
  std::vector<std::string> translated = Flow(Translate(source), "PLAIN.TBL");
  for (std::string& r : translated) r = BareLabels(r);
  EXPECT_EQ(translated, structured);
  EXPECT_FALSE(structured.empty());
}

INSTANTIATE_TEST_SUITE_P(Examples, StructuredExample, testing::ValuesIn(ExampleNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

// The file holds the program as the text call gives it, in CR LF lines, also when the labels had
// to be written a second time clear of the program's names; a file that cannot be read is
// reported, and no output is left.
TEST(TranslatedProgram, WrittenToAFile) {
  ScratchDir dir;
  const std::string source =
      "       DATA DIVISION.\n"
      "       WORKING-STORAGE SECTION.\n"
      "       01  ABA                     PIC 9 VALUE 0.\n"
      "       PROCEDURE DIVISION.\n"
      "       PROC P\n"
      "           WHILE ABA < 2 BEGIN\n"
      "              ADD 1 TO ABA\n"
      "           ENDITER\n"
      "       EPROC\n";
  std::ofstream(dir.Path("P.CBL"), std::ios::binary) << source;
  MemoryConsole console;
  std::string reason;
  ASSERT_TRUE(WriteTranslatedProgram(dir.Path("P.CBL"), std::string(KEL_TABLE_DIR) + "COBTABLE.TXT",
                                     dir.Path("P.cob"), console, &reason))
      << reason;
  std::string expected;
  for (const std::string& line : Lines(Translate(source))) expected += line + "\r\n";
  EXPECT_EQ(ReadFile(dir.Path("P.cob")), expected);
  EXPECT_NE(expected.find("       ABA-WHILE.\r\n"), std::string::npos) << expected;

  EXPECT_FALSE(WriteTranslatedProgram(dir.Path("NONE.CBL"),
                                      std::string(KEL_TABLE_DIR) + "COBTABLE.TXT",
                                      dir.Path("NONE.cob"), console, &reason));
  EXPECT_NE(reason.find("NONE.CBL"), std::string::npos) << reason;
  EXPECT_FALSE(std::filesystem::exists(dir.Path("NONE.cob")));
}

// The structured program of the benchmark generator (every structure nested in many
// procedures, continued literals, comments) translates into a program the compiler accepts.
TEST(TranslatedProgram, GeneratedStructuredProgramCompiles) {
  if (!HaveCobc())
    GTEST_SKIP() << "cobc (GnuCOBOL) is not installed: translated program not compiled";
  ScratchDir dir;
  std::string cbl = dir.Path("S.CBL");
  std::string gen = "python3 '" + std::string(KEL_BENCH_GENERATOR) +
                    "' source --structured --lines 4000 --out '" + cbl + "'";
  ASSERT_EQ(std::system(gen.c_str()), 0);
  std::string program = Translate(ReadFile(cbl));
  std::ofstream(dir.Path("S.cob"), std::ios::binary) << program;
  std::string cobc = "cd '" + dir.path() + "' && cobc -x -o s S.cob >cobc.log 2>&1";
  EXPECT_EQ(std::system(cobc.c_str()), 0) << ReadFile(dir.Path("cobc.log"));
}

// The generator's runnable structured program (loops bounded, files optional) prints, once
// translated, exactly what the generator's own plain form of the same program prints, with
// each structure written out in plain COBOL independently of the translator.
TEST(TranslatedProgram, GeneratedStructuredProgramRunsAsItsPlainForm) {
  if (!HaveCobc()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed: translated program not run";
  ScratchDir dir;
  std::string gen = "python3 '" + std::string(KEL_BENCH_GENERATOR) +
                    "' source --structured --runnable --lines 4000 --out ";
  ASSERT_EQ(std::system((gen + "'" + dir.Path("S.CBL") + "'").c_str()), 0);
  ASSERT_EQ(std::system((gen + "'" + dir.Path("N.CBL") + "' --native").c_str()), 0);
  std::string translated_output;
  std::string native_output;
  std::string log;
  ASSERT_TRUE(CompileAndRun(Translate(ReadFile(dir.Path("S.CBL"))), &translated_output, &log))
      << log;
  ASSERT_TRUE(CompileAndRun(ReadFile(dir.Path("N.CBL")), &native_output, &log)) << log;
  EXPECT_EQ(translated_output, native_output);
  EXPECT_NE(native_output.find("PASSES "), std::string::npos) << native_output;
}

}  // namespace
}  // namespace kel
