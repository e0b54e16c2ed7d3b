// kelpra: translates a COBOL source and writes its calls file.
#include "flow/sahook.h"
#include "platform/console.h"
#include "platform/file_name.h"
#include "platform/process.h"
#include "translator/driver.h"

int main(int argc, char** argv) {
  kel::StdConsole console;
  std::string overlong = kel::FindOverlongValue(argc, argv, kel::kNameWidth);
  if (!overlong.empty()) {
    console.WriteLine(kel::OverlongValueLine(overlong, kel::kNameWidth));
    return kel::kExitFailed;
  }
  kel::Sahook sahook(console);
  return kel::RunKelpra(kel::CommandTail(argc, argv), console, sahook, kel::InstalledTableFolder());
}
