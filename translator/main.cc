// kelpra: translates a COBOL source and writes its calls file.
#include "calls/calls_file.h"
#include "commline/commline.h"
#include "flow/flow_analyser.h"
#include "platform/console.h"
#include "platform/process.h"
#include "translator/driver.h"

int main(int argc, char** argv) {
  kel::StdConsole console;
  if (!kel::ParametersFit(console, 3, kel::ArgumentLine(argc, argv))) return kel::kExitFailed;
  kel::CallsFileWriter calls(console);
  kel::FlowAnalyser analyser(console, calls);
  kel::KelpraOptions options;
  options.on_mode = [&analyser](bool real_world) {
    if (real_world) analyser.SetOptions(kel::FlowOptions::RealWorld());
  };
  return kel::RunKelpra(kel::CommandTail(argc, argv), console, analyser,
                        kel::InstalledTableFolder(), options);
}
