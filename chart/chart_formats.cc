// The table of chart formats. A new format is its writer's file (chart/NAME_chart.cc, which the
// build picks up by its name) and one line in the list below.
#include "chart/chart_writer.h"
#include "platform/field.h"
#include "platform/letter_case.h"

namespace kel {

// Every format as (name a caller asks for, extension that chooses it, the function of the writer's
// file that gives the writer), the text chart first.
#define KEL_CHART_FORMATS(X)         \
  X("text", "PRN", TextChartWriter)  \
  X("dot", "dot", DotChartWriter)    \
  X("svg", "svg", SvgChartWriter)    \
  X("html", "html", HtmlChartWriter) \
  X("json", "json", JsonChartWriter)

#define KEL_DECLARE_WRITER(name, extension, writer) const ChartWriter& writer();
KEL_CHART_FORMATS(KEL_DECLARE_WRITER)
#undef KEL_DECLARE_WRITER

const std::vector<ChartFormat>& ChartFormats() {
#define KEL_FORMAT_ROW(name, extension, writer) {name, extension, writer},
  static const std::vector<ChartFormat> kFormats = {KEL_CHART_FORMATS(KEL_FORMAT_ROW)};
#undef KEL_FORMAT_ROW
  return kFormats;
}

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
        same = Upper(ext[i]) == Upper(f.extension[i]);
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
