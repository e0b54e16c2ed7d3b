#include "calls/calls_file.h"

namespace kel {

bool CallsFileWriter::Open(const std::string& name) {
  name_ = name;
  std::string reason;
  if (!writer_.Open(name, &reason)) {
    Fail(reason);
    return false;
  }
  return true;
}

void CallsFileWriter::Put(const CallsRecord& record) {
  if (failed_) return;
  // The line is formatted where it goes, its trailing spaces then dropped by ending it with
  // CR LF after its last other character, which the fields tell (this runs for every record).
  char* line = lines_.get() + used_;
  const size_t n = record.FormatTrimmed(line);
  line[n] = '\r';
  line[n + 1] = '\n';
  used_ += n + 2;
  if (used_ >= kPiece) Flush();
}

void CallsFileWriter::Flush() {
  writer_.Write(std::string_view(lines_.get(), used_));
  used_ = 0;
  if (writer_.failed()) {
    std::string reason;
    writer_.Commit(&reason);  // fails again, removes the partial file and gives the reason
    Fail(reason);
  }
}

bool CallsFileWriter::Close() {
  if (failed_) return false;
  if (used_ > 0) Flush();
  if (failed_) return false;
  std::string reason;
  if (!writer_.Commit(&reason)) {
    Fail(reason);
    return false;
  }
  return true;
}

void CallsFileWriter::Fail(std::string_view reason) {
  if (!failed_) console_.WriteLine(OutputErrorLine(name_, reason));
  failed_ = true;
}

}  // namespace kel
