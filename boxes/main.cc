// kelframe: reads a calls file and writes a COBOL comment box for every section.
#include "boxes/frame.h"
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
  return kel::RunKelframe(console, kel::CommandTail(argc, argv));
}
