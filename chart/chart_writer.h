// The seam between the chart model and the formats it is drawn in: where a writer puts its
// output, what a writer is, and the one table that picks a writer by the output's name.
// Takes a ChartModel; hands text or bytes to a ChartOut. Tests: chart_writer_test.cc.
#ifndef KEL_CHART_CHART_WRITER_H_
#define KEL_CHART_CHART_WRITER_H_

#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_model.h"
#include "platform/text_file.h"

namespace kel {

// Where a writer puts its output.
class ChartOut {
 public:
  virtual ~ChartOut() = default;
  // A line of text: written without its trailing spaces and followed by CR LF.
  virtual void WriteLine(std::string_view line) = 0;
  // Bytes as they are.
  virtual void Write(std::string_view bytes) = 0;
};

// Output kept in memory.
class StringChartOut final : public ChartOut {
 public:
  void WriteLine(std::string_view line) override;
  void Write(std::string_view bytes) override { text_.append(bytes); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Output to a file that is put in place only when complete (the writer does not own it).
class FileChartOut final : public ChartOut {
 public:
  explicit FileChartOut(TextWriter* file) : file_(file) {}
  void WriteLine(std::string_view line) override { file_->WriteLine(line); }
  void Write(std::string_view bytes) override { file_->Write(bytes); }

 private:
  TextWriter* file_;
};

// Draws a chart model in one format.
class ChartWriter {
 public:
  virtual ~ChartWriter() = default;
  // Draws `model` on `out`. False, with the reason in `*error`, when the model cannot be drawn;
  // the output is then not to be kept.
  virtual bool Write(const ChartModel& model, ChartOut& out, std::string* error) const = 0;
};

// A format kelchart can write.
struct ChartFormat {
  std::string_view name;       // "text", "dot", ...: the name a caller asks for
  std::string_view extension;  // the output extension that chooses it, in any letter case
  const ChartWriter& (*writer)();
};

// Every format, the text chart first.
const std::vector<ChartFormat>& ChartFormats();

// The writer for an output named `output_name`, chosen by the extension after its last point in
// any letter case; any other extension, or none, gets the text chart.
const ChartWriter& ChooseChartWriter(std::string_view output_name);

// The format called `name` (exact, lower case), or nullptr.
const ChartFormat* FindChartFormat(std::string_view name);

}  // namespace kel

#endif  // KEL_CHART_CHART_WRITER_H_
