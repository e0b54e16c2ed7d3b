// Fuzz target for kelweave's merge: the input is split into a box file and a COBOL source (the
// first two bytes give the box file's length), both read as the program reads them, and merged
// into memory. The merge must end, every line it writes must be taken from one of the two inputs
// (at most a physical line long: a free-format or variable-format line is not cut at 80), so it
// can never write more lines than it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/memory_file.h"
#include "merge/box_merge.h"
#include "platform/text_file.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The box file in 80-column records, the source in whole lines, as kelweave reads them.
class ReaderLines final : public kel::LineSource {
 public:
  ReaderLines(const kel::MemoryFile& file, bool records) : records_(records) {
    Check(reader_.Open(file.path()) == kel::OpenStatus::kOk);
  }
  bool Read(std::string* line) override {
    const bool ok = records_ ? reader_.ReadRecord(kel::kMergeLineWidth, line)
                             : reader_.ReadLine(kel::kPhysicalLineLimit, line);
    if (!ok) return false;
    ++count_;
    return true;
  }
  size_t count() const { return count_; }

 private:
  kel::TextReader reader_;
  bool records_;
  size_t count_ = 0;
};

class CountingSink final : public kel::LineSink {
 public:
  void Write(std::string_view line) override {
    Check(line.size() <= kel::kPhysicalLineLimit);
    ++count_;
  }
  size_t count() const { return count_; }

 private:
  size_t count_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t box_size = (data[0] | (data[1] << 8)) % (size - 1);
  kel::MemoryFile box_file(data + 2, box_size);
  kel::MemoryFile source_file(data + 2 + box_size, size - 2 - box_size);
  ReaderLines boxes(box_file, true), source(source_file, false);
  CountingSink out;
  kel::BoxMerge merge(boxes, source, out);
  merge.Run();
  // Each written line was read once (a line set aside is written instead of, not besides, the
  // line it was read as).
  Check(out.count() <= boxes.count() + source.count());
  return 0;
}
