#include "translator/statements.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/console.h"
#include "translator/item_script_test_util.h"
#include "translator/recording_sink.h"

namespace kel {
namespace {

// The handler with a collector that records its blocks; items are fed from a script.
struct Handling {
  Handling()
      : messages(console),
        table(messages),
        lines(source, messages),
        collector(state, sink),
        handler(state, collector, table, lines, messages, console) {}

  void Feed(std::string_view script) {
    for (Item item : ScriptItems(script)) {
      // The reader counts classified words; the scripts stand for what it delivers.
      if (item.type == ItemType::kWord || item.type == ItemType::kLiteral)
        ++state.sentence.word_count;
      handler.Handle(item);
    }
  }
  // The blocks given to the flow analyser, then what the console shows.
  std::vector<std::string> Blocks() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < sink.calls.size(); ++i) out.push_back(sink.Dump(i));
    return out;
  }

  MemoryConsole console;
  Messages messages;
  KeywordTable table;
  TextRecordSource source{""};
  LineReader lines;
  RunState state;
  RecordingSink sink;
  Collector collector;
  StatementHandler handler;
};

using Blocks = std::vector<std::string>;

TEST(StatementHandler, DivisionChecks) {
  struct Case {
    std::string items;
    std::string console;
    char division;
  };
  const std::vector<Case> cases = {
      {"P:IDENTIFICATION _ W:DIVISION . P:ENVIRONMENT . P:DATA . P:PROCEDURE .", "", 'P'},
      {"P:ID _ W:DIVISION . P:ENVIRONMENT .", "", 'E'},
      // Only the division just before is tested.
      {"P:PROCEDURE _ W:DIVISION .",
       "Warning: no DATA DIVISION found\n"
       "** 0203 WARNING  at line          0  No DATA DIVISION\n",
       'P'},
      {"P:DATA _ W:DIVISION . P:PROCEDURE .",
       "Warning: no ENVIRONMENT DIVISION found\n"
       "** 0202 WARNING  at line          0  No ENVIRONMENT DIVISION\n",
       'P'},
      {"P:ENVIRONMENT .",
       "Warning: no IDENTIFICATION DIVISION found\n"
       "** 0201 WARNING  at line          0  No ID or IDENTIFICATION DIVISION\n",
       'E'},
      // The division names count only as area-A names.
      {"P:ID . W:DATA _ W:PROCEDURE .", "", 'I'},
  };
  for (const Case& c : cases) {
    Handling h;
    h.Feed(c.items);
    EXPECT_EQ(h.console.output(), c.console) << c.items;
    EXPECT_EQ(Letter(h.state.sentence.division), c.division) << c.items;
  }
}

TEST(StatementHandler, AreaANames) {
  struct Case {
    std::string items;
    Blocks blocks;
  };
  const std::vector<Case> cases = {
      // A name after an open sentence: a full stop first, then the marker copy and the name.
      {"P:ID . P:PARA-1 . W:MOVE _ W:A P:PARA-2 .",
       {"2 X:ID P:ID", "2 X:PARA-1 P:PARA-1", "3 W:MOVE  : W:A", "2 X:PARA-2 P:PARA-2"}},
      // A name right after another name: no check, no full stop, no marker copy.
      {"P:PROCEDURE _ W:DIVISION . P:SEC-A P:PARA-B .",
       {"4 X:PROCEDURE P:PROCEDURE  : W:DIVISION", "3 X:SEC-A P:SEC-A P:PARA-B"}},
      // Before the first division header: marker copies but no full stop.
      {"W:A _ P:NAME .", {"4 W:A  : X:NAME P:NAME"}},
      // A procedure name passes word breaks and markers up to its full stop; another item
      // ends that state and is handled as usual.
      {"P:PROCEDURE . P:SEC _ X:M W:SECTION . W:GO _ W:TO _ P:P2 .",
       {"2 X:PROCEDURE P:PROCEDURE", "5 X:SEC P:SEC  : X:M W:SECTION",
        "4 W:GO  : W:TO  :", "2 X:P2 P:P2"}},
      {"P:PROCEDURE . P:SEC W:MOVE . P:NEXT .",
       {"2 X:PROCEDURE P:PROCEDURE", "3 X:SEC P:SEC W:MOVE", "2 X:NEXT P:NEXT"}},
  };
  for (const Case& c : cases) {
    Handling h;
    h.Feed(c.items);
    EXPECT_EQ(h.Blocks(), c.blocks) << c.items;
  }
}

TEST(StatementHandler, CommaGivesCommaMarkerAndTab) {
  Handling h;
  h.Feed("W:A , W:B .");
  EXPECT_EQ(h.Blocks(), (Blocks{"5 W:A ,:, X:, T: W:B"}));
  // Without option 3 the comma is passed as it is.
  Handling plain;
  plain.state.options = "1000001 3";
  plain.Feed("W:A , W:B .");
  EXPECT_EQ(plain.Blocks(), (Blocks{"3 W:A ,:, W:B"}));
}

TEST(StatementHandler, WorkingStorageHeaderPassesUnchanged) {
  Handling h;
  h.state.sentence.division = Division::kData;
  h.Feed("P:WORKING-STORAGE _ W:SECTION , . W:01/L _ W:A .");
  // The comma inside the header is not split; after the full stop the rules apply again.
  EXPECT_EQ(h.Blocks(),
            (Blocks{"5 X:WORKING-STORAGE P:WORKING-STORAGE  : W:SECTION ,:,", "3 W:01  : W:A"}));
  EXPECT_EQ(h.sink.calls[1].items[0].cls, 'L');
  EXPECT_EQ(h.state.sentence.word_count, 0);
  EXPECT_EQ(h.state.sentence.handler_word_count, 0);
}

TEST(StatementHandler, LevelNumberClassOnlyAtTheStartOfADataSentence) {
  struct Case {
    char division;
    std::string items;
    char cls;  // the class of the last item given
  };
  const std::vector<Case> cases = {
      {'D', "W:01/L", 'L'},
      {'D', "W:A _ W:05/L", ' '},
      {'P', "W:01/L", ' '},
  };
  for (const Case& c : cases) {
    Handling h;
    h.state.sentence.division = static_cast<Division>(c.division);
    h.Feed(c.items);
    EXPECT_EQ(Letter(h.collector.last_class()), c.cls) << c.division << " " << c.items;
  }
}

TEST(StatementHandler, WordCountsAndTheEndItem) {
  Handling h;
  h.Feed("W:A _ L:'X' W:B");
  EXPECT_EQ(h.state.sentence.handler_word_count, 2);  // words only, not literals
  h.Feed(".");
  EXPECT_EQ(h.state.sentence.handler_word_count, 0);
  EXPECT_EQ(h.state.sentence.word_count, 0);
  h.Feed("W:C $");
  EXPECT_EQ(h.Blocks(), (Blocks{"4 W:A  : L:'X' W:B", "1 W:C", "0 [$]", "1 $:C"}));
}

// Once the end of the input is reached, a sentence that has not begun never begins, whatever
// item would begin it; one that has begun takes its items up to its end.
TEST(StatementHandler, NoSentenceBeginsAfterTheEndOfInput) {
  struct Case {
    std::string after;  // items given after the flag is raised
    Blocks blocks;
  };
  const std::vector<Case> cases = {
      {"W:B .", {"1 W:A"}},
      {"_ W:B .", {"1 W:A"}},
      {"L:'X' .", {"1 W:A"}},
      {"X:M W:B $", {"1 W:A"}},
  };
  for (const Case& c : cases) {
    Handling h;
    h.Feed("W:A .");
    h.state.input.end_of_input = true;
    h.Feed(c.after);
    EXPECT_EQ(h.Blocks(), c.blocks) << c.after;
  }
  Handling open;
  open.Feed("W:A . W:B");
  open.state.input.end_of_input = true;
  open.Feed("_ W:C .");
  EXPECT_EQ(open.Blocks(), (Blocks{"1 W:A", "3 W:B  : W:C"}));
}

// Gives the items of a list as the item reader would: each word counted for the sentence as
// the reader counts classified words, then end items, the second raising the end-of-input flag.
class ListReader {
 public:
  ListReader(std::vector<Item> items, RunState& state) : items_(std::move(items)), state_(state) {}
  void Next(Item& item) {
    if (next_ < items_.size()) {
      item = items_[next_++];
      if (item.type == ItemType::kWord || item.type == ItemType::kLiteral)
        ++state_.sentence.word_count;
      return;
    }
    item = MakeItem('$');
    if (ends_++ > 0) state_.input.end_of_input = true;
  }
  // The run loop's hold on the reader, which this one does not need; a word break is told as
  // the item reader tells it.
  struct Cursor {};
  Cursor OpenCursor() const { return {}; }
  void CloseCursor(const Cursor&) {}
  bool NextInRun(Cursor&, Item& item) {
    Next(item);
    return item.type == ItemType::kSpace;
  }

 private:
  std::vector<Item> items_;
  RunState& state_;
  size_t next_ = 0;
  int ends_ = 0;
};

struct TokenTap : ItemTap {
  void Take(const Item& item) override {
    items.push_back(ItemToken(item) + "@" + std::to_string(item.column));
  }
  void LabelRole(std::string_view, std::string_view, bool) override {}
  std::vector<std::string> items;
};

// A random source of the items the handler sees: word breaks, words of every class (verbs,
// level numbers, data names, structure words, the end words), short and long literals (past
// the 16 characters of the short step and past the 80 of the block), full stops, commas,
// markers, tabs, comments and area-A names (division headers, WORKING-STORAGE, paragraphs).
std::vector<Item> RandomItems(std::mt19937& random, int n) {
  static const std::vector<std::string> kTokens = {"_",
                                                   "_",
                                                   "_",
                                                   "_",
                                                   "W:MOVE/V",
                                                   "W:A",
                                                   "W:B",
                                                   "W:CUSTOMER-RECORD-X",
                                                   "W:01/L",
                                                   "W:05/L",
                                                   "W:WS-A/D",
                                                   "W:WHILE/J",
                                                   "W:EPROC",
                                                   "W:RESET/J",
                                                   "W:EXIT/V",
                                                   "W:STOP/V",
                                                   "W:IF/R",
                                                   "L:'X'",
                                                   "L:'A-LITERAL-OF-MORE-THAN-16'",
                                                   ".",
                                                   ".",
                                                   ",",
                                                   ";",
                                                   "(",
                                                   ")",
                                                   "X:M",
                                                   "T:",
                                                   "*:NOTE",
                                                   "P:DATA",
                                                   "P:PROCEDURE",
                                                   "P:WORKING-STORAGE",
                                                   "P:PROGRAM-ID",
                                                   "P:PARA-1",
                                                   "P:ID"};
  std::vector<Item> items;
  for (int i = 0; i < n; ++i) {
    const std::string& token = kTokens[random() % kTokens.size()];
    Item item = ScriptItems(token)[0];
    item.column = i % 73;
    item.indent = i % 5;
    item.level = i % 3;
    if (random() % 40 == 0) item.SetText(std::string(90 + random() % 30, 'Q'));
    items.push_back(item);
  }
  return items;
}

// One run over a list of items in the way of Translator::Run(): the handler takes runs up to
// each structure word, which is then given as it is (the structure translation would take
// it), up to the end of the input. `fast`: through HandleRun(); else item by item through
// Handle(), the loop HandleRun() stands for.
struct RunResult {
  std::vector<std::vector<BlockItem>> blocks;
  std::vector<int> counts;
  std::vector<std::string> tapped;
  std::string console;
  char last_class;
  std::string last_verb;
};
RunResult RunItems(const std::vector<Item>& items, const std::string& options, int bound,
                   bool with_tap, bool stop_at_end_words, bool fast) {
  Handling h;
  h.state.options = options;
  h.collector.SetSentenceItems(bound);
  TokenTap tap;
  if (with_tap) h.collector.SetTap(&tap);
  ListReader reader(items, h.state);
  Item item;
  reader.Next(item);
  while (!h.state.input.end_of_input) {
    if (fast) {
      if (stop_at_end_words) {
        h.handler.HandleRun<true>(item, reader);
      } else {
        h.handler.HandleRun<false>(item, reader);
      }
    } else {
      while (!h.state.input.end_of_input && item.cls != ItemClass::kStructure &&
             !(stop_at_end_words && (item.Is("EPROC") || item.Is("RESET")))) {
        h.handler.Handle(item);
        reader.Next(item);
      }
    }
    if (h.state.input.end_of_input) break;
    item.cls = ItemClass::kNone;  // the word the run stopped at, given as a plain word
    h.handler.Handle(item);
    reader.Next(item);
  }
  RunResult result;
  for (const RecordingSink::Call& call : h.sink.calls) {
    result.blocks.push_back(call.items);
    result.counts.push_back(call.count);
  }
  result.tapped = tap.items;
  result.console = h.console.output();
  result.last_class = Letter(h.collector.last_class());
  result.last_verb = std::string(h.collector.last_verb());
  return result;
}

// The run of ordinary items takes every item as Handle() one by one would: the same blocks,
// byte for byte, the same items shown to the tap in the same order, the same notes, with the
// options that send words and commas to the rules, short blocks and the end words.
TEST(StatementHandler, RunOfItemsMatchesHandlingOneByOne) {
  // The members of an entry, without the padding after them.
  constexpr size_t kEntryBytes = offsetof(BlockItem, text) + sizeof(BlockItem::text);
  std::mt19937 random(17);
  const std::vector<std::string> options = {"1010001 3", "1000001 3", "1011001 3", "1010101 3"};
  for (int round = 0; round < 400; ++round) {
    const std::vector<Item> items = RandomItems(random, 1 + static_cast<int>(random() % 120));
    const std::string& option = options[random() % options.size()];
    const int bound = round % 4 == 0 ? 500 : 1 + static_cast<int>(random() % 6);
    const bool with_tap = random() % 2 == 0;
    const bool end_words = random() % 2 == 0;
    const RunResult one = RunItems(items, option, bound, with_tap, end_words, false);
    const RunResult run = RunItems(items, option, bound, with_tap, end_words, true);
    const std::string where = "round " + std::to_string(round);
    ASSERT_EQ(run.counts, one.counts) << where;
    ASSERT_EQ(run.blocks.size(), one.blocks.size()) << where;
    for (size_t b = 0; b < one.blocks.size(); ++b) {
      ASSERT_EQ(run.blocks[b].size(), one.blocks[b].size()) << where;
      for (size_t k = 0; k < one.blocks[b].size(); ++k) {
        EXPECT_EQ(std::memcmp(&run.blocks[b][k], &one.blocks[b][k], kEntryBytes), 0)
            << where << " block " << b << " entry " << k;
      }
    }
    EXPECT_EQ(run.tapped, one.tapped) << where;
    EXPECT_EQ(run.console, one.console) << where;
    EXPECT_EQ(run.last_class, one.last_class) << where;
    EXPECT_EQ(run.last_verb, one.last_verb) << where;
  }
}

}  // namespace
}  // namespace kel
