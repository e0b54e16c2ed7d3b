// The calls file as a sink of calls records: created when the sink is opened, one line per record
// (trailing spaces dropped, CR LF ends), put in place when the sink is closed, so that the file
// appears only when it is complete. Takes the console for the one error line of a failure.
// Tested by calls_file_test.cc and the kelpra cases.
#ifndef KEL_CALLS_CALLS_FILE_H_
#define KEL_CALLS_CALLS_FILE_H_

#include <memory>
#include <string>
#include <string_view>

#include "calls/calls_record.h"
#include "calls/calls_sink.h"
#include "platform/console.h"
#include "platform/text_file.h"

namespace kel {

class CallsFileWriter final : public CallsSink {
 public:
  // `console` must outlive the writer.
  explicit CallsFileWriter(Console& console) : console_(console) {}

  // Creates the file (replacing none yet); false after the error line when it cannot be.
  bool Open(const std::string& name) override;
  // Writes the record's line; a write that fails gives the error line and removes the partial
  // file, and every later record is dropped.
  void Put(const CallsRecord& record) override;
  bool failed() const override { return failed_; }
  // Puts the file in place; false after the error line when that fails (or an earlier step did).
  bool Close() override;

  const std::string& name() const { return name_; }

 private:
  // The lines are formatted in place into a buffer of their own and handed to the writer in
  // pieces of this size (the writer passes a piece that large straight to the file): each line
  // costs no call of the writer, and the file is written at the same lines as when the writer
  // gathered them itself.
  static constexpr size_t kPiece = size_t{1} << 16;

  // Hands the lines gathered to the writer; on a failure, gives the error line.
  void Flush();
  // Reports the output as failed (once) with `reason`.
  void Fail(std::string_view reason);

  Console& console_;
  TextWriter writer_;
  std::string name_;
  // kPiece characters and room for one more line and its CR LF past them.
  std::unique_ptr<char[]> lines_ = std::make_unique<char[]>(kPiece + kCallsRecordWidth + 2);
  size_t used_ = 0;  // characters of lines_ not yet handed to the writer
  bool failed_ = false;
};

}  // namespace kel

#endif  // KEL_CALLS_CALLS_FILE_H_
