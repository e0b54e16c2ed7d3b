/*
 * Compares the box lines for small sets of calls records with the exact text expected. Record lays
 * out one record; Boxes sends a list of them through a section-level CallTable (AddRecord, then
 * Finish, then WriteBoxes) and gives the trimmed text, and Lists condenses that text to one line a
 * box, so that a case shows only names. Two tests go through MakeBoxLines instead, which also
 * chooses between sections and paragraphs. Each test builds its own input, so their order does not
 * matter.
 */
#include "boxes/box_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calls/calls_sink.h"
#include "platform/field.h"

namespace kel {
namespace {

// Borrows its three strings: they must live until Record has copied them, which literals and the
// locals of the tests do.
struct Rec {
  const char* section;
  const char* kind;
  const char* target;
};

// The fields stand in fixed columns, so their order and widths matter: 30 + 30 + 1 + 10 + 30 = 101
// characters. The rest of the 131-character record is left off, as AddRecord takes a short record
// as padded. A kind must be spelled exactly: the table drops an unknown one without an error, and
// a test would then see a name missing.
std::string Record(const Rec& r, std::string_view paragraph = "PARA") {
  std::string s;
  AppendField(&s, r.section, 30);
  AppendField(&s, paragraph, 30);
  s.push_back('U');
  AppendField(&s, r.kind, 10);
  AppendField(&s, r.target, 30);
  return s;
}

// The box file for `records`, trailing spaces dropped as the box file is written. Checks that
// every line is 80 characters as handed over.
std::string Boxes(const std::vector<Rec>& records) {
  // The default level is kSection, so blank section names do not switch to paragraph boxes here as
  // they do in MakeBoxLines.
  CallTable table;
  for (const Rec& r : records) table.AddRecord(Record(r));
  // Duplicates are marked and callers are indexed only here, so WriteBoxes must come after it.
  table.Finish();
  LinesOut lines;
  WriteBoxes(table, lines);
  std::string out;
  for (const std::string& line : lines.lines) {
    // Checked before trimming, which would hide a line that is too short or too long by spaces
    // alone.
    EXPECT_EQ(line.size(), 80u) << line;
    out.append(TrimRight(line));
    out.push_back('\n');
  }
  return out;
}

// Ends in column 72; the 8 spaces that fill the line to 80 are gone after trimming.
constexpr char kRule[] =
    "      ******************************************************************\n";
constexpr char kMiddle[] =
    "      *                                                                *\n";

TEST(BoxWriter, BoxesParagraphsWhereNoRecordNamesARealSection) {
  // The generator as kelframe runs it: a program of paragraphs (blank sections) gets a box per
  // paragraph and one for the code before the first, headed PARAGRAPH.
  std::string out;
  for (const std::string& line : MakeBoxLines(
           {Record({"", "PERFORM", "A"}, ""), Record({"UNNAMED SECTION", "ENTRY", ""}, "A")})) {
    out.append(TrimRight(line));
    out.push_back('\n');
  }
  EXPECT_EQ(
      out,
      std::string("\n") + "         (START)                        PARAGRAPH.\n" + kRule +
          "      *  CALLED BY  :   NONE                                           *\n" + kMiddle +
          "      *  CALLS      :   A                                              *\n" + kRule +
          "\n" + "         A                              PARAGRAPH.\n" + kRule +
          "      *  CALLED BY  :   (START)                                        *\n" + kMiddle +
          "      *  CALLS      :   NONE                                           *\n" + kRule);
}

// PROCESS performs READ-REC twice, but the second entry is a duplicate, so the name appears once
// in each list; its GOTO is in neither. Boxes follow the order of the records, and READ-REC lists
// INIT before PROCESS because INIT's PERFORM comes first.
TEST(BoxWriter, WritesTheWorkedExample) {
  std::string expected =
      std::string("\n") + "         MAIN                           SECTION.\n" + kRule +
      "      *  CALLED BY  :   NONE                                           *\n" + kMiddle +
      "      *  CALLS      :   INIT                                           *\n"
      "      *                 PROCESS                                        *\n"
      "      *                 TERM                                           *\n" +
      kRule + "\n" + "         INIT                           SECTION.\n" + kRule +
      "      *  CALLED BY  :   MAIN                                           *\n" + kMiddle +
      "      *  CALLS      :   READ-REC                                       *\n" + kRule + "\n" +
      "         PROCESS                        SECTION.\n" + kRule +
      "      *  CALLED BY  :   MAIN                                           *\n" + kMiddle +
      "      *  CALLS      :   READ-REC                                       *\n" + kRule + "\n" +
      "         READ-REC                       SECTION.\n" + kRule +
      "      *  CALLED BY  :   INIT                                           *\n"
      "      *                 PROCESS                                        *\n" +
      kMiddle + "      *  CALLS      :   NONE                                           *\n" +
      kRule + "\n" + "         TERM                           SECTION.\n" + kRule +
      "      *  CALLED BY  :   MAIN                                           *\n" + kMiddle +
      "      *  CALLS      :   NONE                                           *\n" + kRule;
  EXPECT_EQ(Boxes({{"MAIN", "ENTRY", ""},
                   {"MAIN", "PERFORM", "INIT"},
                   {"MAIN", "PERFORM", "PROCESS"},
                   {"MAIN", "PERFORM", "TERM"},
                   {"INIT", "ENTRY", ""},
                   {"INIT", "PERFORM", "READ-REC"},
                   {"PROCESS", "ENTRY", ""},
                   {"PROCESS", "PERFORM", "READ-REC"},
                   {"PROCESS", "GOTO", "PROCESS-EXIT"},
                   {"PROCESS", "PERFORM", "READ-REC"},
                   {"READ-REC", "ENTRY", ""},
                   {"TERM", "ENTRY", ""}}),
            expected);
}

TEST(BoxWriter, InMemoryStageTakesTheCallsRecordsLinesAndGivesTheBoxLines) {
  // The records as the flow analyser hands them to an in-memory sink; their lines are short (no
  // trailing spaces), as in a calls file.
  CallsRecordList calls;
  // All records share one paragraph name, which must not show: MAIN and INIT are real sections, so
  // the boxes go by section.
  auto put = [&calls](std::string_view section, CallsKind kind, std::string_view target) {
    CallsRecord r;
    r.section.Assign(section);
    r.paragraph.Assign("P");
    r.flag = CallsFlag::kUnconditional;
    r.kind = kind;
    r.target.Assign(target);
    calls.Put(r);
  };
  put("MAIN", CallsKind::kEntry, "");
  put("MAIN", CallsKind::kPerform, "INIT");
  // MAIN's group is open already, so this record adds no entry and STOP RUN must not appear under
  // CALLS.
  put("MAIN", CallsKind::kStop, "STOP RUN");
  put("INIT", CallsKind::kEntry, "");
  std::string text;
  for (const std::string& line : MakeBoxLines(calls.Lines())) {
    EXPECT_EQ(line.size(), 80u) << line;
    text.append(TrimRight(line)).push_back('\n');
  }
  EXPECT_EQ(
      text,
      std::string("\n") + "         MAIN                           SECTION.\n" + kRule +
          "      *  CALLED BY  :   NONE                                           *\n" + kMiddle +
          "      *  CALLS      :   INIT                                           *\n" + kRule +
          "\n" + "         INIT                           SECTION.\n" + kRule +
          "      *  CALLED BY  :   MAIN                                           *\n" + kMiddle +
          "      *  CALLS      :   NONE                                           *\n" + kRule);
  EXPECT_EQ(MakeBoxLines(calls.records()), MakeBoxLines(calls.Lines()));
  // The vector type is spelled out because a bare {} would fit both overloads.
  EXPECT_TRUE(MakeBoxLines(std::vector<std::string>{}).empty());
}

// The CALLED BY and CALLS names of every box, "S: callers / calls", one box a line.
std::string Lists(const std::vector<Rec>& records) {
  std::string text = Boxes(records);
  std::string out;
  size_t pos = 0;
  // Every line from Boxes ends with a newline, so the search for one cannot fail inside the loop.
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    // A header has 9 spaces, a 30-column name and a space, which puts SECTION. at offset 40. The
    // size test comes first because substr throws on the empty line before each box.
    if (line.size() > 40 && line.substr(40) == "SECTION.") {
      // The newline goes between boxes, not after the last, so no boxes give an empty string.
      if (!out.empty()) out.append("\n");
      out.append(TrimRight(line.substr(9, 30)));
      out.append(":");
    } else if (line.size() == 72 && line[7] == ' ' && line[24] != ' ') {
      // A list line (not a rule, not the middle line); the CALLS list follows a " /".
      if (line.starts_with("      *  CALLS ")) out.append(" /");
      // Names start at offset 24 on the first line of a list and on those that continue it, so
      // both end up here.
      out.append(" ");
      out.append(TrimRight(line.substr(24, 30)));
    }
  }
  return out;
}

// Duplicates count across the whole table, not per run. In the case with A, B, A, the last record
// (A performs B) repeats the first, so the second A box lists only C, and B still names A once. In
// the case of a section named NONE, its box tells a real call from the placeholder: its one caller
// is A, and its own ENTRY does not count.
TEST(BoxWriter, ListsWhatEachSectionPerforms) {
  struct Case {
    const char* what;
    std::vector<Rec> records;
    const char* lists;
  } cases[] = {
      {"a section whose code starts before its first paragraph lists its first PERFORM",
       {{"A", "PERFORM", "X"}, {"A", "ENTRY", ""}, {"A", "PERFORM", "Y"}},
       "A: NONE / X Y"},
      {"a later paragraph's ENTRY record is not a performed name",
       {{"A", "ENTRY", ""}, {"A", "PERFORM", "X"}, {"A", "ENTRY", ""}, {"A", "PERFORM", "Y"}},
       "A: NONE / X Y"},
      {"a section with only an ENTRY record gets a box with NONE in both lists",
       {{"A", "ENTRY", ""}},
       "A: NONE / NONE"},
      {"a section performed by GO TO only is called by NONE",
       {{"A", "ENTRY", ""}, {"B", "ENTRY", ""}, {"B", "GOTO", "A"}},
       "A: NONE / NONE\nB: NONE / NONE"},
      {"records of a section that are not together give one box per run",
       {{"A", "PERFORM", "B"}, {"B", "PERFORM", "C"}, {"A", "PERFORM", "C"}, {"A", "PERFORM", "B"}},
       "A: NONE / B\nB: A / C\nA: NONE / C"},
      {"a section performed from itself and twice from another lists each caller once",
       {{"A", "PERFORM", "B"}, {"A", "PERFORM", "B"}, {"B", "PERFORM", "B"}},
       "A: NONE / B\nB: A B / B"},
      {"a paragraph named NONE is a call; ENTRY records do not call a section named NONE",
       {{"A", "ENTRY", ""}, {"A", "PERFORM", "NONE"}, {"NONE", "ENTRY", ""}},
       "A: NONE / NONE\nNONE: A / NONE"},
      {"no records, no boxes", {}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lists(c.records), c.lists) << c.what;
  }
}

// A full name leaves just the one space before SECTION. in the header. In the list line it fills
// offsets 24 to 53, and 17 spaces lead to the closing star at offset 71.
TEST(BoxWriter, ThirtyCharacterNamesFillTheirColumns) {
  const std::string name(30, 'N');
  // Thirty characters that differ from their neighbours, so a cut or shifted name cannot match by
  // chance.
  const std::string other = "O23456789012345678901234567890";
  std::string text = Boxes({{name.c_str(), "PERFORM", other.c_str()}});
  EXPECT_NE(text.find("         " + name + " SECTION.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("      *  CALLS      :   " + other + "                 *\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace kel
