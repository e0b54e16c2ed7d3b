// The flow analyser: takes the procedure division one sentence block at a time and writes the
// calls records, one per paragraph entry, PERFORM, GO TO, STOP and dead sentence, to a CallsSink
// (the calls file, calls/calls_file.h, or a list in memory, calls/calls_sink.h). Tested by
// flow_analyser_test.cc and if_scan_test.cc (hand-built sentence blocks) and the kelpra cases.
#ifndef KEL_FLOW_FLOW_ANALYSER_H_
#define KEL_FLOW_FLOW_ANALYSER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "calls/calls_record.h"
#include "calls/calls_sink.h"
#include "flow/flow_options.h"
#include "flow/sentence_block.h"
#include "flow/statement_scan.h"
#include "platform/console.h"

namespace kel {

// A process suspended after each sentence and resumed by the next call. The sink is opened on the
// first call, with the calls file's name from the first block (or asked for on the console), and
// closed when the end of the input is seen (or at Finish()).
//
// In memory, the stage is: sentence blocks in, records out.
//   CallsRecordList records;
//   FlowAnalyser analyser(console, records);
//   for (each block) analyser.Sentence(block);   // the last one holds the end item "$"
//   analyser.Finish();                            // records.records() holds the calls records
class FlowAnalyser final : public SentenceSink {
 public:
  // `console` (for the name dialogue and the warnings) and `sink` must outlive the analyser.
  FlowAnalyser(Console& console, CallsSink& sink);
  ~FlowAnalyser() override;
  FlowAnalyser(const FlowAnalyser&) = delete;
  FlowAnalyser& operator=(const FlowAnalyser&) = delete;

  // Analyses one sentence; returns 0, or 1 once the calls file could not be named, or the sink
  // failed (from then on every call returns 1 and does nothing).
  int Sentence(SentenceBlock& block) override;
  // Puts the calls file in place if the end of the input has not; returns the final code.
  int Finish() override;

  // What the analysis understands beyond the plain COBOL-74 style; set before the first sentence.
  void SetOptions(const FlowOptions& options) { scan_.SetOptions(options); }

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

  // The sink, with the run's failure state: after a failure nothing more reaches the sink.
  class Output final : public CallsSink {
   public:
    Output(Console& console, CallsSink& sink) : console_(console), sink_(sink) {}
    bool Open(const std::string& name) override;
    void Put(const CallsRecord& record) override;
    bool Commit();
    // Refuses `name` before opening anything, with the error line that gives `reason`.
    void Refuse(const std::string& name, std::string_view reason);
    // Marks the run failed without a line of its own (the caller has reported why).
    void MarkFailed() { failed_ = true; }
    bool failed() const override { return failed_; }
    const std::string& name() const { return name_; }

   private:
    Console& console_;
    CallsSink& sink_;
    std::string name_;
    bool failed_ = false;
  };

  int code() const { return output_.failed() ? 1 : 0; }
  void FirstCall(const SentenceBlock& block);
  // Seeking() and ProcedureDivisionHeader() are inline in Sentence(), which every sentence
  // before the procedure division passes through.
  [[gnu::always_inline]] inline void Seeking();
  void FirstBody();
  // Body() and BodySentence() are inline in Sentence(), which every sentence passes through.
  [[gnu::always_inline]] inline void Body();
  void Close();
  bool BindName(const SentenceBlock& block, std::string* name);
  [[gnu::always_inline]] inline bool ProcedureDivisionHeader(bool* end) const;
  Header ScanHeader();
  // The header whose first item is entry k of the sentence (an area-A name or the end item).
  Header HeaderAt(int k) const;
  void SectionHeader(const Field<30>& name);
  void ProgramBoundary();
  [[gnu::always_inline]] inline void BodySentence();

  Console& console_;
  Output output_;
  StatementScan scan_;
  Phase phase_ = Phase::kFirstCall;
};

}  // namespace kel

#endif  // KEL_FLOW_FLOW_ANALYSER_H_
