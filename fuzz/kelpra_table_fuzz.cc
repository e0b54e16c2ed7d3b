// Fuzz target for kelpra's keyword table file: any bytes as the table (TAB=), read as the
// program reads it and balanced, then a fixed structured program translated and analysed with
// it, so that every class, layout and replacement the table can give meets the translator.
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

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  Check(in.good());
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The program every table is tried on: a plain one and one with structure commands.
const std::string& Program() {
  static const std::string* text = new std::string(ReadAll(KEL_SEED_DIR "kelpra/structured") +
                                                   ReadAll(KEL_SEED_DIR "kelpra/payroll"));
  return *text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::MemoryFile file(data, size);
  kel::FileRecordSource table;
  Check(table.Open(file.path()) == kel::OpenStatus::kOk);
  kel::TextRecordSource source(Program());
  kel::MemoryConsole console;
  kel::CallsRecordList sink;
  kel::FlowAnalyser analyser(console, sink);
  kel::Translator translator(console, analyser, source);
  translator.LoadTable(table);
  Check(!table.failed());
  translator.SetCallsFileName("CALLS.TXT");
  translator.Run();
  Check(analyser.Finish() == 0);
  return 0;
}
