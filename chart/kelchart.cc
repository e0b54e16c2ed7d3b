/*
 * Reads the calls file twice, collects its records and both walks in one chart model, and has the
 * writer chosen by the output name draw that model at the end. The program shell settles the two
 * file names and then calls the stage, which wraps the input name in a source and hands it to the
 * passes. The passes know only the source interface, so they also run on records held in memory.
 */
#include "chart/kelchart.h"

#include "calls/calls_record.h"
#include "chart/call_table.h"
#include "chart/chart_model.h"
#include "chart/chart_writer.h"
#include "platform/process.h"

namespace kel {
namespace {

// The order matters: BaseFrom(0), kParams[0].what and shell.name(0) all mean IN by its position.
// With IN=KCNOSUCH.CBL, a blank answer for OUT gives KCNOSUCH.PRN, and the answer .LST gives
// KCNOSUCH.LST.
constexpr NameParam kParams[] = {
    NameParam("IN", FileRole::kInput, "TXT", "Input file is  ").Asked("Enter input file name"),
    NameParam("OUT", FileRole::kOutput, "PRN", "Output file 1 is ")
        .BaseFrom(0)
        .Offered("Enter output chart file name [", 60, true),
};
constexpr std::string_view kBanner[] = {" ", kKelchartBanner, " "};

// Both passes over the calls file named IN into the chart file named OUT.
int ChartStages(Shell& shell);

}  // namespace

const ProgramHelp kKelchartHelp = {
    "kelchart", "1.00",
    "Usage: kelchart [IN=]calls [OUT=]chart\n"
    "Charts a calls file: a top-down and a bottom-up list of who performs or goes to whom.\n"
    "  IN   the calls file (extension .TXT when none is given)\n"
    "  OUT  the chart (default: the calls file's name with .PRN); the extension chooses the\n"
    "       format: .PRN text, .dot, .svg, .html or .json\n"
    "Keys are case-blind; a comma leaves a positional parameter at its default.\n"};

const ProgramDecl kKelchartProgram = {kParams, kBanner, OutputGuard::kAfterBanner,
                                      kKelchartFinished, ChartStages};

bool FileCallsSource::Read(std::string* record) {
  return reader_.ReadRecord(kCallsRecordWidth, record);
}

int ChartPasses(Console& console, CallsSource& source, const std::string& input_name,
                const std::string& output_name) {
  constexpr FailureLines kLines = FailureLines::kFileStatus;
  const ChartWriter& writer = ChooseChartWriter(output_name);
  ChartModel model;
  model.title = input_name;
  TextWriter chart;
  // Draws what the model holds and puts the chart file in place; false after the error line.
  auto finish = [&]() {
    FileChartOut out(&chart);
    std::string reason;
    if (!writer.Write(model, out, &reason)) {
      // Drops what was drawn so far, so that a partial chart is not committed.
      chart.Abandon();
      console.WriteLine(OutputErrorLine(output_name, reason));
      return false;
    }
    return CommitOutput(console, chart, output_name);
  };
  for (ChartPass pass : {ChartPass::kTopDown, ChartPass::kBottomUp}) {
    const bool top_down = pass == ChartPass::kTopDown;
    // Opened anew for each pass, so that the second one starts again at the first record.
    OpenStatus status = source.Open();
    if (status != OpenStatus::kOk) {
      ShowOpenFailure(console, kLines, kParams[0].what, input_name, status);
      // The top-down list is complete: keep it.
      if (!top_down) finish();
      return kExitFailed;
    }
    model.graph.StartPass();
    std::string record;
    while (source.Read(&record)) model.graph.AddRecord(record);
    // Taken before Close, so the answer does not depend on what closing does to the reader's
    // state. Read returns false at the end of the file too, and only this flag tells the two
    // apart.
    const bool read_failed = source.failed();
    source.Close();
    if (read_failed) {
      // A calls file cut short would give a chart that silently lacks calls.
      ShowReadFailure(console, kLines, kParams[0].what, input_name);
      // The result of finish is not needed here: the run has failed even when the top-down list is
      // saved.
      if (!top_down) finish();
      return kExitFailed;
    }
    if (top_down) {
      model.top_down = WalkGraph(model.graph, pass);
      // Opened only once the first pass has read all its input, so a calls file that cannot be
      // read leaves an earlier chart as it was.
      if (!OpenOutput(console, chart, output_name)) return kExitFailed;
    } else {
      model.bottom_up = WalkGraph(model.graph, pass);
      // Set only after a complete second pass; until then the writers see a model with the
      // top-down list alone.
      model.has_bottom_up = true;
    }
  }
  if (!finish()) return kExitFailed;
  console.WriteLine(kKelchartFinished);
  return kExitOk;
}

namespace {

int ChartStages(Shell& shell) {
  FileCallsSource source(shell.name(0));
  return ChartPasses(shell.console(), source, shell.name(0), shell.name(1));
}

}  // namespace

}  // namespace kel
