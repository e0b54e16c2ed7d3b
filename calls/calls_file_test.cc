/*
 * Checks the two calls sinks against each other: CallsRecordList keeps the records in memory and
 * gives the lines they make, while CallsFileWriter puts them into a file. The tests give both the
 * same records, then compare the file with the list's lines, a CR LF added to each. The order is
 * open, put, close, and the file may be read only after Close, which puts it in place.
 */
#include "calls/calls_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/console.h"
#include "platform/scratch_dir_test_util.h"

namespace kel {
namespace {

std::vector<CallsRecord> SomeRecords() {
  CallsRecord entry;
  entry.section.Assign("MAIN");
  entry.paragraph.Assign("LOOP");
  entry.flag = CallsFlag::kFallsThrough;
  entry.kind = CallsKind::kEntry;
  CallsRecord perform = entry;
  perform.flag = CallsFlag::kUnconditional;
  perform.kind = CallsKind::kPerform;
  perform.target.Assign("READ-PARA");
  perform.thru.Assign("READ-EXIT");
  // Copied from entry, not from perform, so target and thru stay blank and the line ends at its
  // flag, 61 characters long.
  CallsRecord marker = entry;
  marker.flag = CallsFlag::kNoFallThrough;
  marker.kind = CallsKind::kMarker;
  return {entry, perform, marker};
}

TEST(CallsRecordListTest, KeepsTheRecordsAndGivesTheLinesOfTheFile) {
  CallsRecordList list;
  EXPECT_TRUE(list.Open("CALLS.TXT"));
  for (const CallsRecord& r : SomeRecords()) list.Put(r);
  EXPECT_FALSE(list.failed());
  EXPECT_FALSE(list.closed());
  EXPECT_TRUE(list.Close());
  EXPECT_TRUE(list.closed());
  EXPECT_EQ(list.name(), "CALLS.TXT");
  EXPECT_EQ(list.records(), SomeRecords());
  const std::vector<std::string> lines = list.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], Pad("MAIN", 30) + Pad("LOOP", 30) + "YENTRY");
  EXPECT_EQ(lines[1], Pad("MAIN", 30) + Pad("LOOP", 30) + "U" + Pad("PERFORM", 10) +
                          Pad("READ-PARA", 30) + "READ-EXIT");
  EXPECT_EQ(lines[2], Pad("MAIN", 30) + Pad("LOOP", 30) + "N");
  // What a reader makes of each line is the record again.
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(CallsRecord::Parse(lines[i]), SomeRecords()[i]);
}

class CallsFileWriterTest : public ::testing::Test, public ScratchDir {};

TEST_F(CallsFileWriterTest, TheFileHoldsTheListsLinesOnceClosed) {
  MemoryConsole console;
  const std::string path = Path("CALLS.TXT");
  CallsFileWriter writer(console);
  ASSERT_TRUE(writer.Open(path));
  CallsRecordList list;
  for (const CallsRecord& r : SomeRecords()) {
    writer.Put(r);
    list.Put(r);
  }
  EXPECT_FALSE(std::filesystem::exists(path));  // only once it is complete
  EXPECT_TRUE(writer.Close());
  std::string want;
  for (const std::string& line : list.Lines()) want += line + "\r\n";
  EXPECT_EQ(Get(path), want);
  EXPECT_EQ(console.output(), "");
}

TEST_F(CallsFileWriterTest, LinesOfEveryLengthAcrossManyPiecesOfTheFile) {
  // Records ending in every field and at every length of a name, more than several pieces of
  // the writer's buffer hold: the file is their lines in order, none cut where a piece ends.
  MemoryConsole console;
  const std::string path = Path("CALLS.TXT");
  CallsFileWriter writer(console);
  ASSERT_TRUE(writer.Open(path));
  CallsRecordList list;
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  // The first record is blank in every field, so its line is a CR LF alone. After that, i % 4
  // leaves out both target and thru at 0 and only thru at 1, and n runs from 0 to the full 30, so
  // lines end in different fields.
  for (int i = 0; i < 5000; ++i) {
    CallsRecord r;
    const size_t n = static_cast<size_t>(i % 31);
    r.section.Assign(name.substr(0, n));
    if (i % 3 > 0) r.paragraph.Assign(name.substr(0, 30 - n));
    r.flag = i % 5 == 0 ? CallsFlag::kBlank : CallsFlag::kConditional;
    // The values 0 to 5 are kMarker to kDeadCode; kOther is left out, as it has no text of its
    // own.
    r.kind = static_cast<CallsKind>(i % 6);
    if (i % 4 > 0) r.target.Assign(name.substr(n / 2, n));
    if (i % 4 > 1) r.thru.Assign(name.substr(0, n));
    writer.Put(r);
    list.Put(r);
  }
  EXPECT_TRUE(writer.Close());
  std::string want;
  for (const std::string& line : list.Lines()) want += line + "\r\n";
  // More than four pieces of 65536 characters, so the buffer was handed over several times before
  // Close.
  EXPECT_GT(want.size(), size_t{4} << 16);
  EXPECT_EQ(Get(path), want);
  EXPECT_EQ(console.output(), "");
}

TEST_F(CallsFileWriterTest, AFailureIsToldOnceAndLeavesNoFile) {
  struct Case {
    std::string name;
    bool opens;
    std::string line;
  };
  const std::string missing = Path("NO/CALLS.TXT");
  const Case cases[] = {
      {missing, false, OutputErrorLine(missing, "No such file or directory")},
      {"/dev/full", true, OutputErrorLine("/dev/full", "No space left on device")},
  };
  for (const Case& c : cases) {
    MemoryConsole console;
    CallsFileWriter writer(console);
    EXPECT_EQ(writer.Open(c.name), c.opens) << c.name;
    // Enough records to fill the writer's buffer, so that a write reaches the device.
    for (int i = 0; i < 2000; ++i) writer.Put(SomeRecords()[1]);
    // A PERFORM line here has 110 characters and its CR LF two more, so the buffer reaches 65536
    // at record 586 of the 2000 (586 * 112 = 65632) and /dev/full fails during Put, before Close.
    EXPECT_TRUE(writer.failed()) << c.name;
    EXPECT_FALSE(writer.Close()) << c.name;
    // The exact text proves a single error line: after the first failure Put drops its records,
    // and Close returns false without a second message.
    EXPECT_EQ(console.output(), c.line + "\n") << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace kel
