/*
 * Copies lines from a source to a sink, once through lists in memory and once through text files
 * in a scratch folder, and compares what arrives.
 */
#include "platform/lines.h"

#include <gtest/gtest.h>

#include "platform/scratch_dir_test_util.h"

namespace kel {
namespace {

TEST(LinesTest, ListInIsReadInOrderAndListOutKeepsWhatIsWritten) {
  const std::vector<std::string> lines = {"ONE", "", "THREE  "};
  LinesIn in(lines);
  LinesOut out;
  std::string line;
  while (in.Read(&line)) out.Write(line);
  EXPECT_EQ(in.lines_read(), 3u);
  EXPECT_EQ(out.lines, lines);
  EXPECT_FALSE(in.Read(&line));  // the end stays the end
}

class TextLinesTest : public ::testing::Test, public ScratchDir {};

TEST_F(TextLinesTest, FileRecordsComePaddedOrCutAndLinesGoOutWithLineEnds) {
  const std::string in_path = Path("IN.TXT");
  Put(in_path, "AB\r\nABCDEFG\r\n");
  TextReader reader;
  ASSERT_EQ(reader.Open(in_path), OpenStatus::kOk);
  // At width 4, AB gains two spaces and ABCDEFG loses its last three letters.
  TextReaderLines in(reader, 4);
  const std::string out_path = Path("OUT.TXT");
  TextWriter writer;
  std::string reason;
  ASSERT_TRUE(writer.Open(out_path, &reason)) << reason;
  TextWriterLines out(writer);
  std::string line;
  std::vector<std::string> read;
  while (in.Read(&line)) {
    read.push_back(line);
    // The bar marks where the record ends, so that the padding of AB can be seen in the output.
    out.Write(line + "|");
  }
  EXPECT_FALSE(reader.failed());
  EXPECT_EQ(read, (std::vector<std::string>{"AB  ", "ABCD"}));
  // The output is read back only after Commit, which puts it in place.
  ASSERT_TRUE(writer.Commit(&reason)) << reason;
  EXPECT_EQ(Get(out_path), "AB  |\r\nABCD|\r\n");
}

}  // namespace
}  // namespace kel
