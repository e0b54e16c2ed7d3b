// A sentence sink for tests: keeps a copy of every block it is given and can answer with a
// chosen return code. Used by the translator's tests in place of the flow analyser.
// Tested through collector_test.cc and driver_test.cc.
#ifndef KEL_TRANSLATOR_RECORDING_SINK_H_
#define KEL_TRANSLATOR_RECORDING_SINK_H_

#include <string>
#include <vector>

#include "flow/sentence_block.h"

namespace kel {

class RecordingSink final : public SentenceSink {
 public:
  struct Call {
    int count;
    std::vector<BlockItem> items;  // entries 1 to count (entry 1 alone when count is 0)
    int capacity = 0;              // the block's capacity and its number of entries
    size_t entries = 0;
  };

  int Sentence(SentenceBlock& block) override {
    Call call{block.count, {}, block.capacity, block.items.size()};
    int kept = block.count > 0 ? block.count : 1;
    call.items.assign(block.items.begin(), block.items.begin() + kept);
    calls.push_back(std::move(call));
    return code;
  }
  int Finish() override {
    ++finishes;
    return finish_code;
  }

  // A compact dump of call `i`: the count, then each item as its type and trimmed text
  // ("W:MOVE  :  W:A"); a count-0 call shows entry 1's type only.
  std::string Dump(size_t i) const {
    const Call& c = calls[i];
    std::string out = std::to_string(c.count);
    if (c.count == 0) return out + " [" + std::string(1, c.items[0].type) + "]";
    for (const BlockItem& item : c.items) {
      out += ' ';
      out += item.type;
      out += ':';
      out.append(item.text.trimmed());
    }
    return out;
  }
  // The texts of all items of all calls, word breaks left out, joined by single spaces.
  std::string Words() const {
    std::string out;
    for (const Call& c : calls) {
      for (int k = 0; k < c.count; ++k) {
        const BlockItem& item = c.items[k];
        if (item.type == ' ' || item.type == 'X' || item.type == 'T') continue;
        if (!out.empty()) out += ' ';
        out.append(item.text.trimmed());
      }
      if (c.count > 0) out += " |";
    }
    return out;
  }

  std::vector<Call> calls;
  int code = 0;
  int finish_code = 0;
  int finishes = 0;
};

}  // namespace kel

#endif  // KEL_TRANSLATOR_RECORDING_SINK_H_
