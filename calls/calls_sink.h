// Where calls records go. The flow analyser hands every record it finds to a CallsSink, in the
// order of the program's text, between one Open (with the name the run chose for the calls file)
// and one Close. The calls file is one sink (CallsFileWriter, calls_file.h), a list in memory
// another (CallsRecordList). Tested by calls_file_test.cc and through the flow analyser's tests.
#ifndef KEL_CALLS_CALLS_SINK_H_
#define KEL_CALLS_CALLS_SINK_H_

#include <string>
#include <vector>

#include "calls/calls_record.h"

namespace kel {

class CallsSink {
 public:
  virtual ~CallsSink() = default;
  // Called once, before the first record, with the calls file's name. Returns false when the
  // output cannot be made; the sink has then told the console why.
  virtual bool Open(const std::string& name) {
    (void)name;
    return true;
  }
  virtual void Put(const CallsRecord& record) = 0;
  // True once the output has failed (the sink has told the console why, once); the records put
  // after that are dropped.
  virtual bool failed() const { return false; }
  // Called once after the last record: puts the output in place. Returns false when that fails
  // (the sink has told the console why).
  virtual bool Close() { return true; }
};

// The records as the lines of a calls file (without trailing spaces): what a reader of the calls
// file takes in.
std::vector<std::string> CallsLines(const std::vector<CallsRecord>& records);

// Keeps the records in memory, in order; never fails. The in-memory form of the calls file for
// callers that run the stages in-process (and for tests).
class CallsRecordList final : public CallsSink {
 public:
  bool Open(const std::string& name) override {
    name_ = name;
    return true;
  }
  void Put(const CallsRecord& record) override { records_.push_back(record); }
  bool Close() override {
    closed_ = true;
    return true;
  }

  const std::vector<CallsRecord>& records() const { return records_; }
  std::vector<CallsRecord>& records() { return records_; }
  // The name Open was given, and whether Close has been called.
  const std::string& name() const { return name_; }
  bool closed() const { return closed_; }
  // The records as the lines of a calls file (CallsLines).
  std::vector<std::string> Lines() const { return CallsLines(records_); }

 private:
  std::vector<CallsRecord> records_;
  std::string name_;
  bool closed_ = false;
};

}  // namespace kel

#endif  // KEL_CALLS_CALLS_SINK_H_
