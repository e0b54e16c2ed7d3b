// Fuzz target for the text-file reader every program reads its inputs with: any bytes, read as
// records of a width the first byte picks, must give exactly the lines a plain split at LF,
// CR LF and CR gives, each cut or padded to that width.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/memory_file.h"
#include "platform/text_file.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The lines of `text`: ends are LF, CR LF or CR; a last line without an end still counts.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' || c == '\r') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t width = 1 + data[0] % 160;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  kel::MemoryFile file(data + 1, size - 1);

  kel::TextReader reader;
  Check(reader.Open(file.path()) == kel::OpenStatus::kOk);
  const std::vector<std::string> want = SplitLines(text);
  std::string record;
  size_t n = 0;
  while (reader.ReadRecord(width, &record)) {
    Check(n < want.size());
    std::string expected = want[n].substr(0, width);
    expected.resize(width, ' ');
    Check(record == expected);
    ++n;
  }
  Check(n == want.size());
  Check(!reader.failed());
  Check(!reader.ReadRecord(width, &record));  // stays at the end
  return 0;
}
