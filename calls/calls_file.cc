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
  // The line without its trailing spaces and the CR LF that ends it go to the writer as one
  // piece (this runs for every record).
  record.Format(line_.data());
  const size_t n = CallsRecord::TrimmedSize(line_.data());
  line_[n] = '\r';
  line_[n + 1] = '\n';
  writer_.Write(std::string_view(line_.data(), n + 2));
  if (writer_.failed()) {
    std::string reason;
    writer_.Commit(&reason);  // fails again, removes the partial file and gives the reason
    Fail(reason);
  }
}

bool CallsFileWriter::Close() {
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
