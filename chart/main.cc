// kelchart: charts a calls file as a top-down and a bottom-up list.
#include "chart/kelchart.h"
#include "platform/console.h"
#include "platform/file_name.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  kel::StdConsole console;
  std::string overlong = kel::FindOverlongValue(argc, argv, kel::kNameWidth);
  if (!overlong.empty()) {
    console.WriteLine(kel::OverlongValueLine(overlong, kel::kNameWidth));
    return kel::kExitFailed;
  }
  return kel::Kelchart(console, kel::CommandTail(argc, argv));
}
