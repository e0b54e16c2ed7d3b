// The sentence block: what the translator hands to the flow analyser, one sentence per call.
// Filled by the sentence collector (translator/collector), read by the flow analyser
// (flow/flow_analyser). Tested through collector_test.cc and flow_analyser_test.cc.
#ifndef KEL_FLOW_SENTENCE_BLOCK_H_
#define KEL_FLOW_SENTENCE_BLOCK_H_

#include <vector>

#include "platform/field.h"
#include "platform/file_name.h"

namespace kel {

// One item of a sentence: the item record cut after the 80th character of its text.
struct BlockItem {
  int length = 0;  // full length of the item text, also when the text was cut to 80
  int column = 0;
  int indent = 0;
  int level = 0;
  char mark = ' ';
  char type = ' ';
  char cls = ' ';  // the item class
  Field<80> text;
};

struct SentenceBlock {
  static constexpr int kCapacity = 500;

  Field<kCompletedNameWidth> file_name;  // the calls file's name, whole
  int count = 0;                         // items in the block, 0 to capacity
  // A sentence with count equal to capacity goes on in the next block. 500, unless the collector
  // was given a larger bound: the items then grow as far as a sentence needs, keeping at least
  // one entry after the last item while count is below capacity.
  int capacity = kCapacity;
  int cursor = 0;  // working field of the flow analyser
  int reserved = 1;
  // Entry k of the sentence (1-based) is items[k - 1].
  std::vector<BlockItem> items = std::vector<BlockItem>(kCapacity);
};

// Receives the sentence blocks. The flow analyser is the real one; tests record the blocks.
class SentenceSink {
 public:
  virtual ~SentenceSink() = default;
  // Analyses one block; may change only the cursor and the entry after the last item.
  // Returns the call's return code (0, or 1 when the calls file could not be created or written).
  virtual int Sentence(SentenceBlock& block) = 0;
  // Called once after the last block: puts the calls file in place if the end of the input has
  // not already closed it. Returns the final return code (0, or 1 when the file could not be
  // created or written).
  virtual int Finish() { return 0; }
};

}  // namespace kel

#endif  // KEL_FLOW_SENTENCE_BLOCK_H_
