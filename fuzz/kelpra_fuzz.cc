// Fuzz target for kelpra: any bytes as the COBOL source, read as the program reads it, through
// the source reader, the structure translation, the statement handler, the sentence collector
// and the flow analyser, with the shipped structure keyword table. The calls records are kept in
// memory; each must carry a flag and a kind the calls file allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calls/calls_record.h"
#include "flow/flow_analyser.h"
#include "fuzz/memory_file.h"
#include "platform/console.h"
#include "translator/driver.h"
#include "translator/reader.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

const std::string& TableText() {
  static const std::string* text = [] {
    std::ifstream in(KEL_TABLE_DIR "COBTABLE.TXT", std::ios::binary);
    Check(in.good());
    std::ostringstream all;
    all << in.rdbuf();
    return new std::string(all.str());
  }();
  return *text;
}

bool Allowed(const kel::CallsRecord& r) {
  using kel::CallsFlag;
  const bool flag_ok = r.flag == CallsFlag::kBlank || r.flag == CallsFlag::kUnconditional ||
                       r.flag == CallsFlag::kConditional || r.flag == CallsFlag::kFallsThrough ||
                       r.flag == CallsFlag::kNoFallThrough;
  return flag_ok && r.kind != kel::CallsKind::kOther;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::MemoryFile file(data, size);
  kel::FileRecordSource source;
  Check(source.Open(file.path()) == kel::kStatusOk);
  kel::MemoryConsole console;
  kel::CallsRecordList sink;
  kel::FlowAnalyser analyser(console, sink);
  const std::vector<kel::CallsRecord>& records = sink.records();
  kel::Translator translator(console, analyser, source);
  kel::TextRecordSource table(TableText());
  translator.LoadTable(table);
  translator.SetCallsFileName("CALLS.TXT");
  translator.Run();
  Check(analyser.Finish() == 0);
  Check(!translator.sink_failed());
  for (const kel::CallsRecord& r : records) Check(Allowed(r));
  return 0;
}
