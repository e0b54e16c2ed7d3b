// Test helper: sentence blocks built from a compact text, and a run of the flow analyser over a
// list of sentences. Used by flow_analyser_test.cc and if_scan_test.cc only.
// Notation: words separated by spaces; "@NAME" is a word in area A (type "P"), 'TEXT' a literal,
// "," and "." separators, "$" the end item, "WORD/R" a word of class "R"; the usual COBOL verbs
// get class "V", other words none. A space item stands between two words, as the collector
// hands them over.
#ifndef KEL_FLOW_TEST_SENTENCES_H_
#define KEL_FLOW_TEST_SENTENCES_H_

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "flow/flow_analyser.h"
#include "flow/sentence_block.h"
#include "platform/console.h"

namespace kel::test_blocks {

inline char VerbClass(const std::string& word) {
  static const std::set<std::string> verbs = {
      "ACCEPT",  "ADD",    "CALL",     "CLOSE",  "COMPUTE",  "CONTINUE", "DELETE",
      "DISPLAY", "DIVIDE", "EVALUATE", "EXIT",   "GO",       "GOBACK",   "IF",
      "INSPECT", "MOVE",   "MULTIPLY", "OPEN",   "PERFORM",  "READ",     "REWRITE",
      "SEARCH",  "SET",    "STOP",     "STRING", "SUBTRACT", "WRITE"};
  return verbs.count(word) ? 'V' : ' ';
}

inline void AddItem(SentenceBlock* block, std::string_view text, char type, char cls) {
  BlockItem& item = block->items[block->count++];
  item = BlockItem();
  item.text.Assign(text);
  item.length = static_cast<int>(text.size());
  item.type = type;
  item.cls = cls;
}

// Appends the items of `text` to the block; `spaces` puts a space item between two words.
inline void AddItems(SentenceBlock* block, const std::string& text, bool spaces = true) {
  std::istringstream in(text);
  std::string token;
  bool first = block->count == 0;
  while (in >> token) {
    if (!first && spaces) AddItem(block, " ", ' ', ' ');
    first = false;
    if (token == "," || token == ".") {
      AddItem(block, token, token[0], ' ');
    } else if (token == "$") {
      AddItem(block, " ", '$', ' ');
    } else if (token[0] == '@') {
      AddItem(block, token.substr(1), 'P', 'P');
    } else if (token[0] == '\'') {
      AddItem(block, token, 'L', ' ');
    } else if (token.size() > 2 && token.substr(token.size() - 2) == "/R") {
      AddItem(block, token.substr(0, token.size() - 2), 'W', 'R');
    } else {
      AddItem(block, token, 'W', VerbClass(token));
    }
  }
}

inline std::unique_ptr<SentenceBlock> MakeBlock(const std::string& text,
                                                const std::string& file_name = "CALLS.TXT",
                                                bool spaces = true) {
  auto block = std::make_unique<SentenceBlock>();
  block->file_name.Assign(file_name);
  AddItems(block.get(), text, spaces);
  return block;
}

// A block of exactly 500 items (a full block of an overlength sentence): the items of `head`,
// filler words, then the items of `tail`.
inline std::unique_ptr<SentenceBlock> FullBlock(const std::string& head, const std::string& tail) {
  auto block = MakeBlock(head);
  const int tail_count = MakeBlock(tail)->count + 1;  // with the space item before it
  while (block->count + tail_count < SentenceBlock::kCapacity) {
    if (block->count + tail_count + 1 == SentenceBlock::kCapacity) {
      AddItem(block.get(), "FILLER", 'W', ' ');
    } else {
      AddItems(block.get(), "FILLER");
    }
  }
  AddItems(block.get(), tail);
  return block;
}

// What a run of the analyser gave.
struct RunResult {
  std::vector<std::string> records;  // CallsRecord::Dump() of each record
  std::string console;
  int code = 0;
};

// Feeds each sentence as one block, then the end of the input as the collector sends it after
// a finished sentence (count 1, entry 1 of type "$"), then Finish().
// Sentences given as blocks are fed as they are.
using Blocks = std::vector<std::unique_ptr<SentenceBlock>>;
inline RunResult RunBlocks(const Blocks& blocks, const FlowOptions& options = {}) {
  MemoryConsole console;
  CallsRecordList sink;
  FlowAnalyser analyser(console, sink);
  analyser.SetOptions(options);
  const std::vector<CallsRecord>& records = sink.records();
  RunResult result;
  for (const auto& b : blocks) result.code = analyser.Sentence(*b);
  result.code = analyser.Sentence(*MakeBlock("$"));
  result.code = analyser.Finish();
  for (const CallsRecord& r : records) result.records.push_back(r.Dump());
  result.console = console.output();
  return result;
}

inline RunResult RunSentences(const std::vector<std::string>& sentences,
                              const FlowOptions& options = {}) {
  Blocks blocks;
  for (const std::string& s : sentences) blocks.push_back(MakeBlock(s));
  return RunBlocks(blocks, options);
}

}  // namespace kel::test_blocks

#endif  // KEL_FLOW_TEST_SENTENCES_H_
