// Where calls records go: the flow analyser writes every record it finds to a CallsSink, in the
// order of the program's text. The calls file is one sink (CallsFileWriter), a list in memory
// another (CallsRecordList). Tested by calls_sink_test.cc and through the flow analyser's tests.
#ifndef KEL_CALLS_CALLS_SINK_H_
#define KEL_CALLS_CALLS_SINK_H_

#include <vector>

#include "calls/calls_record.h"

namespace kel {

class CallsSink {
 public:
  virtual ~CallsSink() = default;
  virtual void Put(const CallsRecord& record) = 0;
};

// Keeps the records in memory, in order.
class CallsRecordList final : public CallsSink {
 public:
  void Put(const CallsRecord& record) override { records_.push_back(record); }
  const std::vector<CallsRecord>& records() const { return records_; }
  std::vector<CallsRecord>& records() { return records_; }

 private:
  std::vector<CallsRecord> records_;
};

}  // namespace kel

#endif  // KEL_CALLS_CALLS_SINK_H_
