// Fuzz target for kelpra: any bytes as the COBOL source, read as the program reads it, through
// the source reader, the structure translation, the statement handler, the sentence collector
// and the flow analyser, with the shipped structure keyword table. An odd first byte reads it in
// real-world mode instead, with PLAIN.TBL: the preprocessor, sentences of any length and the
// COBOL-85 scope of the flow analysis. The calls records are kept in memory; each must carry a
// flag and a kind the calls file allows.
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
#include "translator/source_records.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string* ReadTable(const char* path) {
  std::ifstream in(path, std::ios::binary);
  Check(in.good());
  std::ostringstream all;
  all << in.rdbuf();
  return new std::string(all.str());
}

const std::string& TableText(bool real_world) {
  static const std::string* plain = ReadTable(KEL_TABLE_DIR "PLAIN.TBL");
  static const std::string* structure = ReadTable(KEL_TABLE_DIR "COBTABLE.TXT");
  return real_world ? *plain : *structure;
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
  const bool real_world = size > 0 && (data[0] & 1) != 0;
  kel::MemoryFile file(data, size);
  kel::MemoryConsole console;
  kel::SourceRecords source(console);
  Check(source.Open(file.path(), real_world, {}) == kel::OpenStatus::kOk);
  kel::CallsRecordList sink;
  kel::FlowAnalyser analyser(console, sink);
  if (real_world) analyser.SetOptions(kel::FlowOptions::RealWorld());
  const std::vector<kel::CallsRecord>& records = sink.records();
  kel::Translator translator(console, analyser, source);
  kel::TextRecordSource table(TableText(real_world));
  translator.LoadTable(table);
  translator.SetRealWorld(real_world);
  translator.SetCallsFileName("CALLS.TXT");
  translator.Run();
  Check(analyser.Finish() == 0);
  Check(!translator.sink_failed());
  for (const kel::CallsRecord& r : records) Check(Allowed(r));
  return 0;
}
