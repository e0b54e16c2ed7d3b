// The table of chart formats: a new format is its writer's file and one line here.
#include "chart/chart_writer.h"
#include "platform/field.h"

namespace kel {

// Each writer's file defines one of these.
const ChartWriter& TextChartWriter();
const ChartWriter& DotChartWriter();
const ChartWriter& SvgChartWriter();
const ChartWriter& HtmlChartWriter();
const ChartWriter& JsonChartWriter();

const std::vector<ChartFormat>& ChartFormats() {
  static const std::vector<ChartFormat> kFormats = {
      {"text", "PRN", TextChartWriter},  {"dot", "dot", DotChartWriter},
      {"svg", "svg", SvgChartWriter},    {"html", "html", HtmlChartWriter},
      {"json", "json", JsonChartWriter},
  };
  return kFormats;
}

namespace {

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void StringChartOut::WriteLine(std::string_view line) {
  text_.append(TrimRight(line));
  text_.append("\r\n");
}

const ChartWriter& ChooseChartWriter(std::string_view output_name) {
  const size_t slash = output_name.rfind('/');
  const std::string_view file =
      slash == std::string_view::npos ? output_name : output_name.substr(slash + 1);
  const size_t point = file.rfind('.');
  if (point != std::string_view::npos) {
    const std::string_view ext = file.substr(point + 1);
    for (const ChartFormat& f : ChartFormats()) {
      if (ext.size() != f.extension.size()) continue;
      bool same = true;
      for (size_t i = 0; i < ext.size() && same; ++i) {
        same = UpperCase(ext[i]) == UpperCase(f.extension[i]);
      }
      if (same) return f.writer();
    }
  }
  return TextChartWriter();
}

const ChartFormat* FindChartFormat(std::string_view name) {
  for (const ChartFormat& f : ChartFormats()) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

}  // namespace kel
