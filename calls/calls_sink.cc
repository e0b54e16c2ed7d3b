/*
 * Turns call records into text lines, formatting each into one reused buffer and copying the
 * trimmed text out.
 */
#include "calls/calls_sink.h"

namespace kel {

std::vector<std::string> CallsLines(const std::vector<CallsRecord>& records) {
  std::vector<std::string> lines;
  lines.reserve(records.size());
  CallsRecord::Line line;
  for (const CallsRecord& r : records) {
    r.Format(&line);
    lines.emplace_back(CallsRecord::Trimmed(line));
  }
  return lines;
}

}  // namespace kel
