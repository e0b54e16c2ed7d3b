#include "translator/emit.h"

#include <gtest/gtest.h>

#include <string>

#include "translator/fake_pipeline_test_util.h"

namespace kel {
namespace {

TEST(Emit, GeneratedNames) {
  const struct {
    int count;
    const char* prefix;
  } prefixes[] = {{1, "A"},  {2, "B"},        {26, "Z"},        {27, "0"},
                  {36, "9"}, {37, "P-00037"}, {100, "P-00100"}, {123456, "P-23456"}};
  for (const auto& c : prefixes) EXPECT_EQ(ProcedurePrefix(c.count), c.prefix) << c.count;

  const struct {
    int count;
    const char* letters;
  } sequences[] = {{1, "A"},   {36, "9"},    {37, "BA"},   {72, "B9"},
                   {73, "CA"}, {1296, "99"}, {1297, "BAA"}};
  for (const auto& c : sequences) EXPECT_EQ(SequenceLetters(c.count), c.letters) << c.count;

  EXPECT_EQ(FourDigits(0), "0000");
  EXPECT_EQ(FourDigits(42), "0042");
  EXPECT_EQ(CounterPlus(9999, 1), 0);
  EXPECT_EQ(CounterPlus(0, -1), 9999);

  ProcedureRecord r;
  r.Start(37, "RPROC");
  EXPECT_EQ(r.Named("AA-START"), "P-00037AA-START");
  EXPECT_EQ(r.psv_name.trimmed(), "P-00037-DEFAULT-PSV");
  EXPECT_EQ(r.kind.view(), "RPROC");
  r.Start(1, "PROC");
  EXPECT_EQ(r.kind.view(), "PROC ");
}

TEST(Emit, ItemsAndTheCurrentItem) {
  FakePipeline p("KEEP");
  p.NextItem();
  ProcedureRecord r;
  r.Start(1, "PROC");
  Emitter e(p, r);
  e.Word("MOVE");
  e.Word("AAA-EPROC");
  e.Name("AAA-START");
  e.Comma();
  e.Marker();
  std::vector<Item> items = p.Handled();
  ASSERT_EQ(items.size(), 7u);
  // A word gets the table's class; an unknown one a blank class and indent 0.
  EXPECT_EQ(Letter(items[0].cls), 'V');
  EXPECT_EQ(items[0].length, 4);
  EXPECT_EQ(Letter(items[1].cls), ' ');
  EXPECT_EQ(items[1].indent, 0);
  EXPECT_EQ(Letter(items[2].type), 'P');
  EXPECT_EQ(items[2].indent, 8);
  EXPECT_EQ(items[2].length, 9);
  EXPECT_EQ(p.Types(), "WWP._,X");
  // The marker is the item given last, once more, with type "X".
  EXPECT_EQ(Letter(items[6].type), 'X');
  EXPECT_EQ(items[6].Text30(), ",");
  // The item the translator is looking at is current again.
  EXPECT_EQ(p.item().Text30(), "KEEP");
  // A full stop closes the sentence for both word counts.
  p.state().sentence.handler_word_count = 3;
  p.state().sentence.word_count = 2;
  e.FullStop();
  EXPECT_EQ(p.state().sentence.handler_word_count, 0);
  EXPECT_EQ(p.state().sentence.word_count, 0);
}

}  // namespace
}  // namespace kel
