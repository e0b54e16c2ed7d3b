// The flow analyser: takes the procedure division one sentence block at a time and writes the
// calls file, one 131-column record per PERFORM, GO TO, STOP, paragraph and unreachable sentence.
// Tested by sahook_test.cc (hand-built sentence blocks) and the kelpra end-to-end cases.
#ifndef KEL_FLOW_SAHOOK_H_
#define KEL_FLOW_SAHOOK_H_

#include "flow/sentence_block.h"
#include "platform/console.h"

namespace kel {

class Sahook final : public SentenceSink {
 public:
  explicit Sahook(Console& console);
  ~Sahook() override;
  Sahook(const Sahook&) = delete;
  Sahook& operator=(const Sahook&) = delete;

  // Analyses one sentence; returns 0, or 1 once the calls file could not be opened or written.
  int Sentence(SentenceBlock& block) override;
  // Puts the calls file in place if the end of the input has not; returns the final code.
  int Finish() override;

 private:
  Console& console_;
  int code_ = 0;
};

}  // namespace kel

#endif  // KEL_FLOW_SAHOOK_H_
