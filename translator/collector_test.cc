#include "translator/collector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "translator/item_script_test_util.h"
#include "translator/recording_sink.h"

namespace kel {
namespace {

struct Collecting {
  Collecting() : collector(state, sink) {}
  void Feed(std::string_view script) {
    for (const Item& item : ScriptItems(script)) collector.Emit(item);
  }
  std::vector<std::string> Dumps() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < sink.calls.size(); ++i) out.push_back(sink.Dump(i));
    return out;
  }
  RunState state;
  RecordingSink sink;
  Collector collector;
};

using Dumps = std::vector<std::string>;

TEST(Collector, Sentences) {
  struct Case {
    std::string items;
    Dumps calls;
  };
  const std::vector<Case> cases = {
      // A sentence without its full stop.
      {"W:MOVE _ W:A _ W:TO _ W:B .", {"7 W:MOVE  : W:A  : W:TO  : W:B"}},
      // No call for an empty sentence; a word break between full stops is a sentence.
      {"W:A . .", {"1 W:A"}},
      {"W:A . _ .", {"1 W:A", "1  :"}},
      // The end item after a finished sentence: one call, count 1, entry 1 marked "$".
      {"W:A . $", {"1 W:A", "1 $:A"}},
      // After an unfinished sentence: the sentence, then count 0, then count 1.
      {"W:A _ W:B $", {"3 W:A  : W:B", "0 [$]", "1 $:A"}},
      // An empty source: only the end signal.
      {"$", {"1 $:"}},
  };
  for (const Case& c : cases) {
    Collecting run;
    run.Feed(c.items);
    EXPECT_EQ(run.Dumps(), c.calls) << c.items;
  }
}

TEST(Collector, LongLiteralIsCutTo80WithItsFullLength) {
  Collecting run;
  std::string literal = "\"" + std::string(118, 'X') + "\"";
  Item item = MakeItem('L', literal);
  run.collector.Emit(item);
  run.collector.Emit(MakeItem('.', "."));
  ASSERT_EQ(run.sink.calls.size(), 1u);
  const BlockItem& entry = run.sink.calls[0].items[0];
  EXPECT_EQ(entry.length, 120);
  EXPECT_EQ(entry.text.view(), literal.substr(0, 80));
  // The fields of the item record travel with it.
  item = MakeItem('W', "X", 'V');
  item.column = 12;
  item.indent = 9;
  item.level = 3;
  item.mark = 'M';
  run.collector.Emit(item);
  run.collector.Emit(MakeItem('.', "."));
  const BlockItem& w = run.sink.calls[1].items[0];
  EXPECT_EQ(std::string({w.type, w.cls, w.mark}), "WVM");
  EXPECT_EQ(std::vector<int>({w.column, w.indent, w.level}), (std::vector<int>{12, 9, 3}));
}

TEST(Collector, SentenceOfMoreThan500ItemsIsSplit) {
  Collecting run;
  for (int i = 0; i < 1001; ++i) run.collector.Emit(MakeItem('W', "W" + std::to_string(i)));
  run.collector.Emit(MakeItem('.', "."));
  ASSERT_EQ(run.sink.calls.size(), 3u);
  EXPECT_EQ(run.sink.calls[0].count, 500);
  EXPECT_EQ(run.sink.calls[1].count, 500);
  EXPECT_EQ(run.sink.calls[1].items[0].text.trimmed(), "W500");
  EXPECT_EQ(run.sink.calls[2].count, 1);
  EXPECT_EQ(run.sink.calls[2].items[0].text.trimmed(), "W1000");
  // Exactly 500 items and the end item: the full block, then the end blocks.
  Collecting full;
  for (int i = 0; i < 500; ++i) full.collector.Emit(MakeItem('W', "A"));
  full.collector.Emit(MakeItem('$'));
  ASSERT_EQ(full.sink.calls.size(), 3u);
  EXPECT_EQ(full.sink.calls[0].count, 500);
  EXPECT_EQ(full.Dumps()[1], "0 [$]");
  EXPECT_EQ(full.sink.calls[2].count, 1);
}

// With a larger bound the block grows: a sentence up to the bound comes in one block, with a free
// entry after its last item for the flow analyser's full stop; a longer one in blocks of the bound.
TEST(Collector, LargerBoundGrowsTheBlock) {
  struct Case {
    int bound;
    int items;
    std::vector<int> counts;
  };
  const Case cases[] = {
      {70000, 7001, {7001}},   {3, 3, {3}}, {3, 7, {3, 3, 1}}, {2000, 2000, {2000}},
      {2000, 2001, {2000, 1}},
  };
  for (const Case& c : cases) {
    Collecting run;
    run.collector.SetSentenceItems(c.bound);
    for (int i = 0; i < c.items; ++i) run.collector.Emit(MakeItem('W', "W" + std::to_string(i)));
    run.collector.Emit(MakeItem('.', "."));
    std::vector<int> counts;
    for (const RecordingSink::Call& call : run.sink.calls) {
      counts.push_back(call.count);
      EXPECT_EQ(call.capacity, c.bound);
      if (call.count < call.capacity) {
        EXPECT_GT(call.entries, size_t(call.count));
      }
    }
    EXPECT_EQ(counts, c.counts) << c.bound << " " << c.items;
    // The items arrive in order, none lost at a growth.
    const RecordingSink::Call& last = run.sink.calls.back();
    EXPECT_EQ(last.items[last.count - 1].text.trimmed(), "W" + std::to_string(c.items - 1));
    EXPECT_EQ(run.sink.calls[0].items[c.counts[0] - 1].text.trimmed(),
              "W" + std::to_string(c.counts[0] - 1));
  }
}

// Every entry arrives space-filled to 80 characters, whatever it held in an earlier block: a
// long text, or what the sink wrote after the last item.
TEST(Collector, EntriesAreSpaceFilledWhateverTheyHeldBefore) {
  // Writes a text of 40 characters into the entry after the last item, as a sink may.
  struct ScribblingSink : SentenceSink {
    int Sentence(SentenceBlock& block) override {
      int code = recorded.Sentence(block);
      if (block.count < block.capacity) {
        block.items[static_cast<size_t>(block.count)].text.Assign(std::string(40, 'S'));
      }
      return code;
    }
    RecordingSink recorded;
  };
  const std::string long_text = std::string(20, 'L') + "-" + std::string(50, 'M');
  struct Case {
    int bound;
    std::vector<std::string> texts;  // a sentence of one word per text, "." between sentences
  };
  const std::vector<Case> cases = {
      {500, {long_text, ".", "A", "BB", "."}},
      {500, {"A", long_text, ".", "B", "C", "D", "."}},
      {500, {std::string(16, 'X'), std::string(17, 'Y'), ".", "Z", "Z", "."}},
      {500, {std::string(80, 'X'), std::string(90, 'Y'), ".", "", "Z", "."}},
      // Blocks of two: the split reuses the entries within one sentence.
      {2, {long_text, long_text, "A", "B", "C", "."}},
  };
  for (const Case& c : cases) {
    ScribblingSink sink;
    RunState state;
    Collector collector(state, sink);
    collector.SetSentenceItems(c.bound);
    std::vector<std::string> expected;
    for (const std::string& text : c.texts) {
      if (text == ".") {
        collector.Emit(MakeItem('.', "."));
        continue;
      }
      collector.Emit(MakeItem('W', text));
      expected.push_back(Pad(text, 80));
    }
    std::vector<std::string> got;
    for (const RecordingSink::Call& call : sink.recorded.calls) {
      for (int k = 0; k < call.count; ++k) got.push_back(call.items[k].text.str());
    }
    EXPECT_EQ(got, expected) << c.texts[0] << " ... " << c.texts.back();
  }
}

// The tap sees every item in order, also those the collector then drops, and the blocks are
// the same with it as without.
TEST(Collector, TapSeesEveryItemAndChangesNoBlock) {
  struct RecordingTap : ItemTap {
    void Take(const Item& item) override { items.push_back(ItemToken(item)); }
    void LabelRole(std::string_view, std::string_view, bool) override {}
    std::vector<std::string> items;
  };
  const std::string before = "W:MOVE/V _ W:A . . W:B _ L:'X' $";
  const std::string after = "W:C _ W:D .";  // after the end of the input: dropped
  const Dumps expected = {"3 W:MOVE  : W:A", "3 W:B  : L:'X'", "0 [$]", "1 $:B"};
  for (bool with_tap : {false, true}) {
    Collecting run;
    RecordingTap tap;
    if (with_tap) run.collector.SetTap(&tap);
    run.Feed(before);
    run.state.input.end_of_input = true;
    run.Feed(after);
    EXPECT_EQ(run.Dumps(), expected) << with_tap;
    EXPECT_EQ(Letter(run.collector.last_class()), ' ') << with_tap;  // the literal's class
    EXPECT_EQ(run.collector.last_verb(), "MOVE") << with_tap;
    if (with_tap) {
      std::vector<std::string> tokens;
      for (const Item& item : ScriptItems(before + " " + after)) tokens.push_back(ItemToken(item));
      EXPECT_EQ(tap.items, tokens);
    }
  }
}

TEST(Collector, LastItemNotes) {
  Collecting run;
  run.Feed("W:MOVE/V _ W:01/L");
  EXPECT_EQ(Letter(run.collector.last_class()), 'L');
  EXPECT_EQ(run.collector.last_verb(), "MOVE");
  // Markers, tabs, word breaks, comments and the end item leave the notes alone.
  run.Feed("X:NAME/D T:T _ *:*COMMENT/D");
  EXPECT_EQ(Letter(run.collector.last_class()), 'L');
  run.Feed("W:A/D . W:DISPLAY/V");
  EXPECT_EQ(Letter(run.collector.last_class()), 'V');
  EXPECT_EQ(run.collector.last_verb(), "DISPLAY");
}

TEST(Collector, FinishedOnceTheEndOfInputFlagIsSeen) {
  Collecting run;
  run.Feed("W:A . $");
  run.state.input.end_of_input = true;
  run.Feed("$ W:B .");
  EXPECT_EQ(run.sink.calls.size(), 2u);
}

TEST(Collector, SinkReturnCodes) {
  Collecting run;
  run.sink.code = 1;
  run.Feed("W:A .");
  run.sink.code = 0;
  run.Feed("W:B .");
  // The last code is kept, and so is the fact that a call failed.
  EXPECT_EQ(run.collector.return_code(), 0);
  EXPECT_TRUE(run.collector.failed());
}

TEST(Collector, FileNameAndFixedFields) {
  // The flow analyser names its calls file from the block and relies on the capacity.
  struct NameSink : SentenceSink {
    int Sentence(SentenceBlock& block) override {
      name = block.file_name.str();
      capacity = block.capacity;
      reserved = block.reserved;
      return 0;
    }
    std::string name;
    int capacity = 0;
    int reserved = 0;
  } names;
  RunState state;
  Collector collector(state, names);
  collector.SetFileName("PROG.TXT");
  collector.Emit(MakeItem('W', "A"));
  collector.Emit(MakeItem('.', "."));
  EXPECT_EQ(names.name, Pad("PROG.TXT", kCompletedNameWidth));
  EXPECT_EQ(names.capacity, 500);
  EXPECT_EQ(names.reserved, 1);
}

}  // namespace
}  // namespace kel
