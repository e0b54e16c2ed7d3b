// kelweave: merges the comment boxes of a box file into a COBOL source.
#include "merge/weave.h"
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
  return kel::RunKelweave(console, kel::CommandTail(argc, argv));
}
