// One program of a code base, analysed in memory: kelpra's translation and flow analysis over the
// source, the calls records with the source line of each, the program's CALLs of other programs,
// its figures and findings, and the texts of its outputs (calls file, chart, boxes, merged source).
// Takes a source path and the run's settings; writes nothing. Tested by program_test.cc.
#ifndef KEL_KEL_PROGRAM_H_
#define KEL_KEL_PROGRAM_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calls/calls_record.h"
#include "source/preprocessor.h"

namespace kel {

// The keyword table as lines, read once per run and shared (read-only) by every program.
struct TableText {
  std::string name;                  // as shown in logs
  std::vector<std::string> records;  // 80-column records
};

// Which keyword table a program gets.
enum class TableChoice : uint8_t {
  kAuto,        // the structured table when the source uses procedure headers, else the plain one
  kStructured,  // COBTABLE.TXT
  kPlain,       // PLAIN.TBL
  kFile,        // a table file named on the command line
};

// True when the source holds a procedure header of the structure commands: PROC, IPROC or RPROC
// as the first word of area A (columns 8-11) of a line that is not a comment.
bool UsesProcedureHeaders(std::string_view source);

// A CALL of another program.
struct ProgramCall {
  enum class Via : uint8_t { kCall, kCicsLink, kCicsXctl };
  std::string target;      // the program called, in upper case; for a dynamic CALL the value the
                           // identifier is given in the data division, else blank
  std::string identifier;  // the identifier of a dynamic CALL, else blank
  Via via = Via::kCall;
  int64_t line = 0;
  bool dynamic() const { return !identifier.empty(); }
};

std::string_view ViaName(ProgramCall::Via via);

// Something CI shows beside the code: a kelpra message, a dead-code sentence or an undefined
// PERFORM / GO TO target.
struct Finding {
  enum class Kind : uint8_t { kMessage, kDeadCode, kUndefinedTarget };
  Kind kind = Kind::kMessage;
  std::string code;     // the message code ("0301") or the procedure (dead code) or the target name
  char severity = 'W';  // 'E' error, 'W' warning, 'C' comment
  std::string text;
  int64_t line = 0;
};

struct ProgramFigures {
  int64_t lines = 0;
  int64_t sections = 0;
  int64_t paragraphs = 0;
  int64_t performs = 0;
  int64_t gotos = 0;
  int64_t dead_code = 0;
  int64_t undefined_targets = 0;
  int64_t errors = 0;  // kelpra's messages by severity
  int64_t warnings = 0;
  int64_t comments = 0;
  bool operator==(const ProgramFigures&) const = default;
};

struct ProgramAnalysis {
  std::string error;       // why the program could not be analysed; blank when it was
  std::string program_id;  // the first PROGRAM-ID, in upper case (the file's stem when none)
  std::vector<std::string> other_ids;  // further PROGRAM-IDs of the file (nested programs)
  bool structured = false;             // analysed with the structured table
  bool real_world = false;             // read in real-world mode (formats, COPY, letter case)
  std::vector<std::string> copybooks;  // the COPY members read
  ProgramFigures figures;
  std::vector<ProgramCall> calls;
  std::vector<Finding> findings;
  std::vector<CallsRecord> records;
  std::vector<int64_t> record_lines;  // the source line of each record
  std::string log;                    // the console messages of the run
  std::string translated;             // with AnalysisTables::translate: the translated program
  bool ok() const { return error.empty(); }
};

struct AnalysisTables {
  const TableText* structured = nullptr;
  const TableText* plain = nullptr;
  const TableText* file = nullptr;  // for TableChoice::kFile
  TableChoice choice = TableChoice::kAuto;
  // Real-world mode: the source format and the COPY folders (after the source's own folder,
  // before those of COBCPY); with force_real_world also under a table that does not ask for it.
  SourceOptions source;
  bool force_real_world = false;
  // Also lay out the translated program (ProgramAnalysis::translated, lines ended by LF).
  bool translate = false;
};

// Analyses the source held in `bytes` (read from `path`, which names it in the log).
ProgramAnalysis AnalyseProgram(const std::string& path, std::string_view bytes,
                               const AnalysisTables& tables);

// Output texts, each a list of lines, from an analysis.
std::vector<std::string> CallsLines(const ProgramAnalysis& a);
// The DOT text of the program's chart picture: what the SVG and HTML charts lay out.
std::string ChartDot(const ProgramAnalysis& a);
// The chart in the chart format called `format` ("text", ...), as the chart writers draw it.
bool ChartBytes(const ProgramAnalysis& a, std::string_view format, std::string* bytes,
                std::string* error);
std::vector<std::string> BoxLines(const ProgramAnalysis& a);

// The merged source: the boxes woven into `source`. False (with `*why`) when the merge cannot
// place every box (no procedure division, no section, boxes out of step with the sections).
bool MergedLines(const ProgramAnalysis& a, std::string_view source, std::vector<std::string>* out,
                 bool* crlf, std::string* why);

// The source split into records as kelpra reads them: LF, CR LF or CR line ends, each line
// without its end.
std::vector<std::string_view> SplitLines(std::string_view bytes);

// The file name without folder and extension, in upper case: the program's name when the
// source gives none.
std::string FileStem(const std::string& path);

// True when the bytes are not text: a NUL byte, or mostly control characters, in the first 8 KiB.
bool LooksBinary(std::string_view bytes);

}  // namespace kel

#endif  // KEL_KEL_PROGRAM_H_
