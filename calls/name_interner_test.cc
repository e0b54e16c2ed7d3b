#include "calls/name_interner.h"

#include <gtest/gtest.h>

#include <string>

namespace kel {
namespace {

TEST(NameInternerTest, NumbersNamesInTheOrderFirstSeen) {
  NameInterner names;
  EXPECT_EQ(names.Find("MAIN"), kNoName);
  EXPECT_EQ(names.Intern("MAIN"), 0);
  EXPECT_EQ(names.Intern("READ-PARA"), 1);
  EXPECT_EQ(names.Intern("MAIN"), 0);
  // Names are compared exactly: case, leading spaces and an empty name are all their own.
  EXPECT_EQ(names.Intern("main"), 2);
  EXPECT_EQ(names.Intern(" MAIN"), 3);
  EXPECT_EQ(names.Intern(""), 4);
  EXPECT_EQ(names.Intern(""), 4);
  EXPECT_EQ(names.size(), 5);
  EXPECT_EQ(names.Find("READ-PARA"), 1);
  EXPECT_EQ(names.Find("READ"), kNoName);
  EXPECT_EQ(names.name(0), "MAIN");
  EXPECT_EQ(names.name(3), " MAIN");
  EXPECT_EQ(names.name(4), "");
}

TEST(NameInternerTest, ViewsStayValidAsTheTableAndTheChunksGrow) {
  // Enough names to rehash several times and fill more than one chunk of text.
  NameInterner names;
  std::string_view first = names.name(names.Intern("P0"));
  for (int i = 0; i < 20000; ++i) {
    std::string name = "PARAGRAPH-" + std::to_string(i);
    ASSERT_EQ(names.Intern(name), static_cast<NameId>(i + 1)) << name;
  }
  EXPECT_EQ(first, "P0");
  for (int i = 0; i < 20000; i += 997) {
    std::string name = "PARAGRAPH-" + std::to_string(i);
    EXPECT_EQ(names.Find(name), static_cast<NameId>(i + 1));
    EXPECT_EQ(names.name(i + 1), name);
  }
  // A name longer than a chunk is kept whole.
  std::string long_name(70000, 'L');
  NameId id = names.Intern(long_name);
  EXPECT_EQ(names.name(id), long_name);
  EXPECT_EQ(names.Intern("AFTER"), id + 1);
  EXPECT_EQ(names.name(id + 1), "AFTER");
}

}  // namespace
}  // namespace kel
