#include "chart/kelchart.h"

#include "calls/calls_record.h"
#include "chart/call_table.h"
#include "chart/chart_model.h"
#include "chart/chart_writer.h"
#include "commline/commline.h"
#include "platform/dialogue.h"
#include "platform/field.h"
#include "platform/file_name.h"
#include "platform/process.h"

namespace kel {
namespace {

constexpr std::string_view kInputPrompt = "Enter input file name";
constexpr std::string_view kOutputPrompt = "Enter output chart file name [";
constexpr size_t kPromptWidth = 60;
constexpr std::string_view kDefaultInputExt = "TXT";
constexpr std::string_view kDefaultOutputExt = "PRN";

// The input and output names of the run, as the dialogue completes them; false (after the line
// that says why) when console input ended or an answer was too long.
bool ChooseNames(Console& console, std::string_view command_tail, std::string* input,
                 std::string* output) {
  ParamTable table;
  table[0].key.Assign("IN");
  table[1].key.Assign("OUT");
  Commline(2, table, command_tail, console);

  std::string in_name = table[0].value.str();
  while (IsBlank(in_name)) {
    console.WriteLine(kInputPrompt);
    if (!ReadNameAnswer(console, &in_name)) return false;
  }
  NameParts in = SplitName(in_name);
  if (IsBlank(in.ext)) in.ext = kDefaultInputExt;

  // An output name's blank base becomes the input base, its blank extension PRN.
  auto output_parts = [&in](std::string_view name) {
    NameParts out = SplitName(name);
    if (IsBlank(out.base)) out.base = in.base;
    if (IsBlank(out.ext)) out.ext = kDefaultOutputExt;
    return out;
  };
  std::string out_name = table[1].value.str();
  NameParts out = output_parts(out_name);
  if (IsBlank(out_name)) {
    std::string prompt(kOutputPrompt);
    prompt.append(UpToFirstSpace(out.base));
    prompt.push_back('.');
    prompt.append(UpToFirstSpace(out.ext));
    prompt.push_back(']');
    console.WriteLine(Pad(prompt, kPromptWidth));
    std::string answer;
    if (!ReadNameAnswer(console, &answer)) return false;
    if (!IsBlank(answer)) out = output_parts(answer);
  }
  *input = BuildName(in.base, in.ext, kCompletedNameWidth);
  *output = BuildName(out.base, out.ext, kCompletedNameWidth);
  return true;
}

void ShowOpenFailure(Console& console, std::string_view status, std::string_view name) {
  console.WriteLine("FILE STATUS <" + std::string(status) + "> OPENING INPUT FILE " +
                    std::string(name));
  if (status == kStatusNotFound) console.WriteLine("SPECIFIED FILE DOES NOT EXIST");
}

// Puts the chart file in place; false after the error line when that fails.
bool CommitChart(Console& console, TextWriter& writer, const std::string& name) {
  std::string reason;
  if (writer.Commit(&reason)) return true;
  console.WriteLine(OutputErrorLine(name, reason));
  return false;
}

}  // namespace

bool FileCallsSource::Read(std::string* record) {
  return reader_.ReadRecord(kCallsRecordWidth, record);
}

int ChartPasses(Console& console, CallsSource& source, const std::string& input_name,
                const std::string& output_name) {
  const ChartWriter& writer = ChooseChartWriter(output_name);
  ChartModel model;
  model.title = input_name;
  TextWriter chart;
  // Draws what the model holds and puts the chart file in place; false after the error line.
  auto finish = [&]() {
    FileChartOut out(&chart);
    std::string reason;
    if (!writer.Write(model, out, &reason)) {
      chart.Abandon();
      console.WriteLine(OutputErrorLine(output_name, reason));
      return false;
    }
    return CommitChart(console, chart, output_name);
  };
  for (ChartPass pass : {ChartPass::kTopDown, ChartPass::kBottomUp}) {
    const bool top_down = pass == ChartPass::kTopDown;
    std::string status = source.Open();
    if (status != kStatusOk) {
      ShowOpenFailure(console, status, input_name);
      // The top-down list is complete: keep it.
      if (!top_down) finish();
      return kExitFailed;
    }
    model.graph.StartPass();
    std::string record;
    while (source.Read(&record)) model.graph.AddRecord(record);
    const bool read_failed = source.failed();
    source.Close();
    if (read_failed) {
      // A calls file cut short would give a chart that silently lacks calls.
      console.WriteLine("FILE STATUS <" + std::string(kStatusOther) + "> READING INPUT FILE " +
                        input_name);
      if (!top_down) finish();
      return kExitFailed;
    }
    if (top_down) {
      model.top_down = WalkGraph(model.graph, pass);
      std::string reason;
      if (!chart.Open(output_name, &reason)) {
        console.WriteLine(OutputErrorLine(output_name, reason));
        return kExitFailed;
      }
    } else {
      model.bottom_up = WalkGraph(model.graph, pass);
      model.has_bottom_up = true;
    }
  }
  if (!finish()) return kExitFailed;
  console.WriteLine(kKelchartFinished);
  return kExitOk;
}

int Kelchart(Console& console, std::string_view command_tail) {
  std::string input, output;
  if (!ChooseNames(console, command_tail, &input, &output)) return kExitFailed;
  console.WriteLine("Input file is  " + input);
  console.WriteLine("Output file 1 is " + output);
  console.WriteLine(" ");
  console.WriteLine(kKelchartBanner);
  console.WriteLine(" ");
  if (SameFile(output, input)) {
    console.WriteLine(kSameFileLine);
    return kExitFailed;
  }
  FileCallsSource source(input);
  return ChartPasses(console, source, input, output);
}

}  // namespace kel
