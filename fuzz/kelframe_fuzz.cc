// Fuzz target for kelframe's calls-file reader and box writer: any bytes as the calls file, read
// as the program reads it, then the boxes written to memory; every box-file line must fit its
// 80 columns, and every box must open with an empty line and a "SECTION." header line (at
// paragraph level "PARAGRAPH.").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "boxes/box_writer.h"
#include "boxes/calls_table.h"
#include "calls/calls_record.h"
#include "fuzz/memory_file.h"
#include "platform/field.h"
#include "platform/lines.h"
#include "platform/text_file.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::MemoryFile file(data, size);
  // The same calls file at both levels: the program reads it at paragraph level when no record
  // names a real section.
  for (kel::BoxLevel level : {kel::BoxLevel::kSection, kel::BoxLevel::kParagraph}) {
    kel::TextReader reader;
    Check(reader.Open(file.path()) == kel::OpenStatus::kOk);
    kel::CallTable table(level);
    kel::TextReaderLines calls(reader, kel::kCallsRecordWidth);
    kel::ReadCalls(calls, &table);
    Check(!reader.failed());

    kel::LinesOut out;
    kel::WriteBoxes(table, out);
    const std::vector<std::string>& lines = out.lines;
    for (const std::string& line : lines) Check(line.size() <= kel::kBoxLineWidth);
    const std::string_view word = level == kel::BoxLevel::kParagraph ? " PARAGRAPH." : " SECTION.";
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i + 1 < lines.size() && kel::IsBlank(lines[i]) && !kel::IsBlank(lines[i + 1])) {
        Check(kel::TrimRight(lines[i + 1]).ends_with(word));
      }
    }
    Check(lines.empty() == (table.size() == 0));
  }
  return 0;
}
