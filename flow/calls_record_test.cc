/*
 * Checks the record's column layout, its round trip through Format and Parse, and its Dump text,
 * with literal offsets so that a shifted field fails.
 */
#include "flow/calls_record.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

TEST(CallsRecordTest, FieldsStandInTheirColumns) {
  CallsRecord r;
  r.section.Assign("S");
  r.paragraph.Assign("P");
  r.flag = 'U';
  r.kind.Assign("PERFORM");
  // This name has 36 characters; the field keeps the first 30, so it ends in CHAR.
  r.target.Assign("A-NAME-LONGER-THAN-THIRTY-CHARACTERS");
  r.thru.Assign("B");
  CallsRecord::Line line;
  r.Format(&line);
  // The array holds no terminating null, so its size is passed.
  std::string s(line.data(), line.size());
  ASSERT_EQ(s.size(), 131u);
  EXPECT_EQ(s.substr(0, 30), Pad("S", 30));
  EXPECT_EQ(s.substr(30, 30), Pad("P", 30));
  EXPECT_EQ(s[60], 'U');
  EXPECT_EQ(s.substr(61, 10), "PERFORM   ");
  EXPECT_EQ(s.substr(71, 30), "A-NAME-LONGER-THAN-THIRTY-CHAR");
  EXPECT_EQ(s.substr(101, 30), Pad("B", 30));
  EXPECT_EQ(r.Dump(), "S|P|U|PERFORM|A-NAME-LONGER-THAN-THIRTY-CHAR|B");
  EXPECT_EQ(CallsRecord::Parse(s), r);
  // A reader pads a line whose trailing spaces were dropped.
  EXPECT_EQ(CallsRecord::Parse(TrimRight(s)), r);
}

TEST(CallsRecordTest, BlankFlagAndKindDumpVisibly) {
  // Only 61 characters: the flag sits at index 60, and Parse pads the rest, which leaves kind,
  // target and thru blank.
  CallsRecord r = CallsRecord::Parse(Pad("S", 30) + Pad("P", 30) + "N");
  EXPECT_EQ(r.Dump(), "S|P|N|||");
  r.flag = ' ';
  EXPECT_EQ(r.Dump(), "S|P|_|||");
}

}  // namespace
}  // namespace kel
