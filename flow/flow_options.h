// What the flow analyser understands beyond the COBOL-74 style: chosen once per run, from the
// keyword table (kelpra's driver sets it). The defaults are the plain behaviour.
// Tested by scope_scan_test.cc and the kelpra cases.
#ifndef KEL_FLOW_FLOW_OPTIONS_H_
#define KEL_FLOW_FLOW_OPTIONS_H_

#include "flow/sentence_block.h"

namespace kel {

struct FlowOptions {
  // The longest sentence analysed whole in the real-world mode, in items: 65,536 entries of the
  // sentence block take about 6.5 MB, grown only as far as the longest sentence needs (the
  // longest real paragraph seen, a whole paragraph written as one sentence, has about 7,000).
  // A longer sentence is analysed in pieces of this size, each with the overlength warning.
  static constexpr int kLongSentenceItems = 1 << 16;

  // COBOL-85 scope: END-IF closes its IF; EVALUATE ... WHEN ... END-EVALUATE is a selection; the
  // conditional phrases (AT END, INVALID KEY, ON SIZE ERROR ... and their NOT forms, SEARCH's
  // WHEN) are conditional up to their statement's END- word, the next phrase, ELSE / END-IF of
  // an enclosing IF, or the full stop; an in-line PERFORM ... END-PERFORM body is conditional;
  // THROUGH is THRU; EXIT PARAGRAPH / SECTION / PERFORM [CYCLE] are no transfer; words between
  // EXEC and END-EXEC are no COBOL statements, and EXEC CICS RETURN / XCTL end the flow.
  // Off: only IF / ELSE and the full stop delimit, AT, ON and WHEN open a conditional statement
  // anywhere, an in-line PERFORM is reported and passed over.
  bool cobol85_scope = false;
  // Sentences up to this many items are analysed whole (the collector's block grows to it).
  int sentence_items = SentenceBlock::kCapacity;

  // The options of the real-world mode.
  static FlowOptions RealWorld() {
    FlowOptions options;
    options.cobol85_scope = true;
    options.sentence_items = kLongSentenceItems;
    return options;
  }
};

}  // namespace kel

#endif  // KEL_FLOW_FLOW_OPTIONS_H_
