#include "calls/calls_record.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

namespace kel {
namespace {

std::string Line(std::string_view section, std::string_view paragraph, char flag,
                 std::string_view kind, std::string_view target = "", std::string_view thru = "") {
  return Pad(section, 30) + Pad(paragraph, 30) + flag + Pad(kind, 10) + Pad(target, 30) +
         Pad(thru, 30);
}

TEST(CallsRecordTest, FieldsStandInTheirColumns) {
  CallsRecord r;
  r.section.Assign("S");
  r.paragraph.Assign("P");
  r.flag = CallsFlag::kUnconditional;
  r.kind = CallsKind::kPerform;
  r.target.Assign("A-NAME-LONGER-THAN-THIRTY-CHARACTERS");
  r.thru.Assign("B");
  CallsRecord::Line line;
  r.Format(&line);
  std::string s(line.data(), line.size());
  ASSERT_EQ(s.size(), 131u);
  EXPECT_EQ(s.substr(0, 30), Pad("S", 30));
  EXPECT_EQ(s.substr(30, 30), Pad("P", 30));
  EXPECT_EQ(s[60], 'U');
  EXPECT_EQ(s.substr(61, 10), "PERFORM   ");
  EXPECT_EQ(s.substr(71, 30), "A-NAME-LONGER-THAN-THIRTY-CHAR");
  EXPECT_EQ(s.substr(101, 30), Pad("B", 30));
  EXPECT_EQ(CallsRecord::Trimmed(line), TrimRight(s));
  EXPECT_EQ(r.Dump(), "S|P|U|PERFORM|A-NAME-LONGER-THAN-THIRTY-CHAR|B");
  EXPECT_EQ(CallsRecord::Parse(s), r);
  // A reader pads a line whose trailing spaces were dropped.
  EXPECT_EQ(CallsRecord::Parse(TrimRight(s)), r);
}

TEST(CallsRecordTest, EveryKindAndFlagSurvivesFormatAndParse) {
  struct Case {
    CallsKind kind;
    CallsFlag flag;
    std::string_view column;  // the kind field as written
  };
  const Case cases[] = {
      {CallsKind::kEntry, CallsFlag::kFallsThrough, "ENTRY     "},
      {CallsKind::kPerform, CallsFlag::kConditional, "PERFORM   "},
      {CallsKind::kGoto, CallsFlag::kUnconditional, "GOTO      "},
      {CallsKind::kStop, CallsFlag::kBlank, "STOP      "},
      {CallsKind::kDeadCode, CallsFlag::kNoFallThrough, "DEAD CODE "},
      {CallsKind::kMarker, CallsFlag::kNoFallThrough, "          "},
  };
  for (const Case& c : cases) {
    CallsRecord r;
    r.section.Assign("S");
    r.kind = c.kind;
    r.flag = c.flag;
    CallsRecord::Line line;
    r.Format(&line);
    std::string_view s(line.data(), line.size());
    EXPECT_EQ(s.substr(61, 10), c.column);
    EXPECT_EQ(CallsRecord::Parse(s), r) << c.column;
    EXPECT_EQ(CallsKindOf(c.column), c.kind) << c.column;
  }
}

TEST(CallsRecordTest, TrimmedEndsAfterTheLastCharacterThatIsNoSpace) {
  // The last other character in every column, and a line of spaces only: the trimmed line ends
  // right after it whatever eight-column group it falls in.
  for (size_t last = 0; last <= kCallsRecordWidth; ++last) {
    CallsRecord::Line line;
    line.fill(' ');
    line[0] = 'A';  // a character before does not end the line
    if (last < kCallsRecordWidth) line[last] = 'Z';
    const size_t want = last < kCallsRecordWidth ? last + 1 : 1;
    EXPECT_EQ(CallsRecord::Trimmed(line).size(), want) << last;
  }
  CallsRecord::Line blank;
  blank.fill(' ');
  EXPECT_EQ(CallsRecord::Trimmed(blank).size(), 0u);
}

TEST(CallsRecordTest, FormatTrimmedGivesTheLineAndTheLengthOfFormatAndTrimmedSize) {
  // Records of random fields: each name blank, or a few characters that are no space at random
  // columns (the first and the last among them), every kind and flag and odd ones read from a
  // file. The length told from the fields is the one the search of the line finds.
  std::mt19937 random(131);
  const CallsKind kKinds[] = {CallsKind::kMarker, CallsKind::kEntry,          CallsKind::kPerform,
                              CallsKind::kGoto,   CallsKind::kStop,           CallsKind::kDeadCode,
                              CallsKind::kOther,  static_cast<CallsKind>(200)};
  const CallsFlag kFlags[] = {CallsFlag::kBlank,         CallsFlag::kUnconditional,
                              CallsFlag::kConditional,   CallsFlag::kFallsThrough,
                              CallsFlag::kNoFallThrough, static_cast<CallsFlag>('x')};
  auto name = [&random](Field<kCallsNameWidth>* field) {
    field->Clear();
    if (random() % 3 == 0) return;  // blank
    const int characters = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < characters; ++i) {
      const size_t column =
          random() % 4 == 0 ? (random() % 2) * (kCallsNameWidth - 1) : random() % kCallsNameWidth;
      (*field)[column] = "A-9(.$"[random() % 6];
    }
  };
  for (int round = 0; round < 5000; ++round) {
    CallsRecord r;
    name(&r.section);
    name(&r.paragraph);
    name(&r.target);
    name(&r.thru);
    r.kind = kKinds[random() % std::size(kKinds)];
    r.flag = kFlags[random() % std::size(kFlags)];
    CallsRecord::Line want;
    r.Format(&want);
    CallsRecord::Line got;
    got.fill('#');
    const size_t n = r.FormatTrimmed(got.data());
    ASSERT_EQ(std::string_view(got.data(), got.size()), std::string_view(want.data(), want.size()))
        << r.Dump();
    ASSERT_EQ(n, CallsRecord::Trimmed(want).size()) << r.Dump();
  }
}

TEST(CallsRecordTest, KindTextsNoProgramWritesReadAsOther) {
  for (std::string_view text :
       {"PERFORMED", "perform", " PERFORM", "GO TO", "DEAD", "X", "ENTRYPOINT", "STOPPED"}) {
    EXPECT_EQ(CallsKindOf(text), CallsKind::kOther) << text;
  }
  // The field is ten columns: whatever follows them is not part of the kind.
  EXPECT_EQ(CallsKindOf("GOTO      XYZ"), CallsKind::kGoto);
  CallsRecord r = CallsRecord::Parse(Line("S", "P", 'U', "JUMP", "T"));
  EXPECT_EQ(r.Dump(), "S|P|U|?|T|");
}

TEST(CallsRecordTest, BlankFlagAndKindDumpVisibly) {
  CallsRecord r = CallsRecord::Parse(Pad("S", 30) + Pad("P", 30) + "N");
  EXPECT_EQ(r.Dump(), "S|P|N|||");
  r.flag = CallsFlag::kBlank;
  EXPECT_EQ(r.Dump(), "S|P|_|||");
  // A flag no program writes is kept as read.
  EXPECT_EQ(CallsRecord::Parse(Line("S", "P", '*', "GOTO", "T")).Dump(), "S|P|*|GOTO|T|");
}

TEST(CallsLineTest, ShortAndLongLinesReadAsPaddedOrCut) {
  struct Case {
    std::string line;
    std::string_view section, paragraph, target, thru;
    CallsKind kind;
    CallsFlag flag;
  };
  const Case cases[] = {
      {Line("MAIN", "LOOP", 'U', "PERFORM", "READ-PARA", "READ-EXIT"), "MAIN", "LOOP", "READ-PARA",
       "READ-EXIT", CallsKind::kPerform, CallsFlag::kUnconditional},
      {std::string(TrimRight(Line("MAIN", "LOOP", 'C', "GOTO", "END-IT"))), "MAIN", "LOOP",
       "END-IT", "", CallsKind::kGoto, CallsFlag::kConditional},
      {Line("S", "P", 'Y', "ENTRY") + "BEYOND-COLUMN-131", "S", "P", "", "", CallsKind::kEntry,
       CallsFlag::kFallsThrough},
      {"SECTION-ONLY", "SECTION-ONLY", "", "", "", CallsKind::kMarker, CallsFlag::kBlank},
      {"", "", "", "", "", CallsKind::kMarker, CallsFlag::kBlank},
      // Leading spaces are part of a name; only trailing ones are dropped.
      {Line(" S", "P", 'U', "STOP", "STOP RUN"), " S", "P", "STOP RUN", "", CallsKind::kStop,
       CallsFlag::kUnconditional},
  };
  for (const Case& c : cases) {
    CallsLine in(c.line);
    EXPECT_EQ(in.section(), c.section) << c.line;
    EXPECT_EQ(in.paragraph(), c.paragraph) << c.line;
    EXPECT_EQ(in.target(), c.target) << c.line;
    EXPECT_EQ(in.thru(), c.thru) << c.line;
    EXPECT_EQ(in.kind(), c.kind) << c.line;
    EXPECT_EQ(in.flag(), c.flag) << c.line;
  }
}

}  // namespace
}  // namespace kel
