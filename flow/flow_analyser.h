// The flow analyser: takes the procedure division one sentence block at a time and writes the
// calls file, one 131-column record per paragraph entry, PERFORM, GO TO, STOP and dead sentence.
// Tested by flow_analyser_test.cc and if_scan_test.cc (hand-built sentence blocks) and the kelpra
// cases.
#ifndef KEL_FLOW_FLOW_ANALYSER_H_
#define KEL_FLOW_FLOW_ANALYSER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "calls/calls_record.h"
#include "flow/sentence_block.h"
#include "flow/statement_scan.h"
#include "platform/console.h"
#include "platform/text_file.h"

namespace kel {

// A process suspended after each sentence and resumed by the next call. The calls file is opened
// on the first call and put in place when the end of the input is seen (or at Finish()).
class FlowAnalyser final : public SentenceSink {
 public:
  // Writes the calls file named by the first block (or asked for on `console`).
  explicit FlowAnalyser(Console& console);
  // For tests: the records go to `*records` and no file is written; the name is still bound.
  FlowAnalyser(Console& console, std::vector<CallsRecord>* records);
  ~FlowAnalyser() override;
  FlowAnalyser(const FlowAnalyser&) = delete;
  FlowAnalyser& operator=(const FlowAnalyser&) = delete;

  // Analyses one sentence; returns 0, or 1 once the calls file could not be named, created or
  // written (from then on every call returns 1 and does nothing).
  int Sentence(SentenceBlock& block) override;
  // Puts the calls file in place if the end of the input has not; returns the final code.
  int Finish() override;

  // The calls file's name, once the first call has bound it.
  const std::string& file_name() const { return output_.name(); }

 private:
  enum class Phase : uint8_t { kFirstCall, kSeeking, kFirstBody, kBody, kFinished };

  // What the header scan finds in a sentence of the procedure division.
  struct Header {
    // kProgram: a division header or END PROGRAM (a nested or following program begins or
    // ends); kDeclaratives: DECLARATIVES or END DECLARATIVES.
    enum class Kind : uint8_t { kNone, kParagraph, kSection, kEnd, kProgram, kDeclaratives };
    Kind kind = Kind::kNone;
    Field<30> name;
  };

  // The calls file (or the test's record list).
  class Output final : public CallsSink {
   public:
    Output(Console& console, std::vector<CallsRecord>* memory)
        : console_(console), memory_(memory) {}
    bool Open(const std::string& name);
    void Put(const CallsRecord& record) override;
    bool Commit();
    // Reports the output as not writable (once) with `reason`; every later write is dropped.
    void Fail(std::string_view reason);
    // Refuses `name` before opening anything.
    void Refuse(const std::string& name, std::string_view reason) {
      name_ = name;
      Fail(reason);
    }
    // Marks the run failed without a line of its own (the caller has reported why).
    void MarkFailed() { failed_ = true; }
    bool failed() const { return failed_; }
    const std::string& name() const { return name_; }

   private:
    Console& console_;
    std::vector<CallsRecord>* memory_;
    TextWriter writer_;
    std::string name_;
    CallsRecord::Line line_;
    bool failed_ = false;
  };

  int code() const { return output_.failed() ? 1 : 0; }
  void FirstCall(const SentenceBlock& block);
  void Seeking();
  void FirstBody();
  void Body();
  void Close();
  bool BindName(const SentenceBlock& block, std::string* name);
  bool ProcedureDivisionHeader(bool* end) const;
  Header ScanHeader() const;
  void SectionHeader(const Field<30>& name);
  void ProgramBoundary();
  void BodySentence();

  Console& console_;
  Output output_;
  StatementScan scan_;
  Phase phase_ = Phase::kFirstCall;
};

}  // namespace kel

#endif  // KEL_FLOW_FLOW_ANALYSER_H_
