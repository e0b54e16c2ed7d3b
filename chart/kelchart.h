// kelchart, the program: its declaration for the program shell (file names, console lines) and
// its stage, the two passes over the calls file (top-down and bottom-up) into the chart file.
// Tests: kelchart_test.cc and the end-to-end cases tests/e2e/cases/kelchart-*.
#ifndef KEL_CHART_KELCHART_H_
#define KEL_CHART_KELCHART_H_

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/program_shell.h"
#include "platform/text_file.h"

namespace kel {

inline constexpr std::string_view kKelchartBanner = "KELCHART : COBOL structure charting V1.00";
inline constexpr std::string_view kKelchartFinished = "KELCHART FINISHED OK";

// Where the passes read the calls file from; it is opened once per pass.
class CallsSource {
 public:
  virtual ~CallsSource() = default;
  // Opens the calls file for a new pass.
  virtual OpenStatus Open() = 0;
  // Reads the next record padded or cut to 131 characters; false at the end or on a failure.
  virtual bool Read(std::string* record) = 0;
  // True when reading stopped on a failure rather than at the end of the file.
  virtual bool failed() const = 0;
  virtual void Close() = 0;
};

// The calls file on disk (found as TextReader finds inputs, letter case included).
class FileCallsSource final : public CallsSource {
 public:
  explicit FileCallsSource(std::string name) : name_(std::move(name)) {}
  OpenStatus Open() override { return reader_.Open(name_); }
  bool Read(std::string* record) override;
  bool failed() const override { return reader_.failed(); }
  void Close() override { reader_.Close(); }

 private:
  std::string name_;
  TextReader reader_;
};

// kelchart as the program shell runs it: IN (the calls file) and OUT (the chart file).
extern const ProgramDecl kKelchartProgram;
// Its --help and --version text.
extern const ProgramHelp kKelchartHelp;

// Both passes over `source` (called `input_name` in messages) into a chart model, drawn by the
// writer that the extension of `output_name` chooses (chart_writer.h) into the chart file
// `output_name`: created after the first pass has read its input, committed at the end, and also
// when the second pass cannot read the calls file (it then holds the top-down list alone).
// Returns kExitOk after "KELCHART FINISHED OK", or kExitFailed.
int ChartPasses(Console& console, CallsSource& source, const std::string& input_name,
                const std::string& output_name);

}  // namespace kel

#endif  // KEL_CHART_KELCHART_H_
