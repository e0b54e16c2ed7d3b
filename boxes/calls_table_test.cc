#include "boxes/calls_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/field.h"

namespace kel {
namespace {

// A calls-file record: section, paragraph, flag, kind, target, as the calls file lays them out.
std::string Record(std::string_view section, std::string_view kind, std::string_view target = "",
                   std::string_view paragraph = "PARA", char flag = 'U') {
  std::string r;
  AppendField(&r, section, 30);
  AppendField(&r, paragraph, 30);
  r.push_back(flag);
  AppendField(&r, kind, 10);
  AppendField(&r, target, 30);
  AppendField(&r, "", 30);
  return r;
}

std::string DumpOf(const std::vector<std::string>& records, BoxLevel level = BoxLevel::kSection) {
  CallTable table(level);
  for (const std::string& r : records) table.AddRecord(r);
  table.Finish();
  return table.Dump();
}

TEST(CallTable, KeepsPerformAndEntryRecordsAndMarksDuplicates) {
  // The records of the box generator's worked example.
  std::vector<std::string> records = {
      Record("MAIN", "ENTRY"),
      Record("MAIN", "PERFORM", "INIT"),
      Record("MAIN", "PERFORM", "PROCESS"),
      Record("MAIN", "PERFORM", "TERM"),
      Record("INIT", "ENTRY"),
      Record("INIT", "PERFORM", "READ-REC"),
      Record("PROCESS", "ENTRY"),
      Record("PROCESS", "PERFORM", "READ-REC"),
      Record("PROCESS", "GOTO", "PROCESS-EXIT"),
      Record("PROCESS", "PERFORM", "READ-REC"),
      Record("READ-REC", "ENTRY"),
      Record("TERM", "ENTRY"),
  };
  EXPECT_EQ(DumpOf(records),
            "MAIN>NONE E\nMAIN>INIT P\nMAIN>PROCESS P\nMAIN>TERM P\nINIT>NONE E\n"
            "INIT>READ-REC P\nPROCESS>NONE E\nPROCESS>READ-REC P\nPROCESS>READ-REC P X\n"
            "READ-REC>NONE E\nTERM>NONE E\n");
}

TEST(CallTable, ReadsOnlyTheKindsItActsOn) {
  struct Case {
    std::string record;
    const char* dump;
  } cases[] = {
      // Trailing spaces dropped, as kelpra writes the file.
      {std::string(TrimRight(Record("S", "PERFORM", "P1"))), "S>P1 P\n"},
      {std::string(TrimRight(Record("S", "ENTRY"))), "S>NONE E\n"},
      {"", ""},
      {std::string(131, ' '), ""},
      // The other kinds name their section, which gets a box that lists nothing.
      {"S", "S>NONE S\n"},
      {Record("S", "GOTO", "P1"), "S>NONE S\n"},
      {Record("S", "STOP", "STOP RUN"), "S>NONE S\n"},
      {Record("S", "DEAD CODE", "", "PARA", 'N'), "S>NONE S\n"},
      {Record("S", "", "", "PARA", 'N'), "S>NONE S\n"},
      {Record("", "GOTO", "P1"), ""},
      {Record("S", "PERFORMX", "P1"), ""},
      {Record("S", " PERFORM", "P1"), ""},
      // A program without sections: the section field is blank.
      {Record("", "PERFORM", "P1"), ">P1 P\n"},
      // A 30-character name is kept whole; the THRU name is not read.
      {Record(std::string(30, 'A'), "PERFORM", std::string(30, 'B')) + "C-EXIT",
       "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA>BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB P\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DumpOf({c.record}), c.dump) << "record: [" << c.record << "]";
  }
}

TEST(CallTable, ASectionNamedOnlyByRecordsThatAreNotListedOpensAGroup) {
  struct Case {
    const char* what;
    std::vector<std::string> records;
    const char* dump;
  } cases[] = {
      {"a section of GO TO and STOP only, between two others",
       {Record("A", "ENTRY"), Record("A", "GOTO", "B"), Record("B", "GOTO", "C"),
        Record("B", "STOP", "STOP RUN"), Record("C", "ENTRY")},
       "A>NONE E\nB>NONE S\nC>NONE E\n"},
      // A later PERFORM or ENTRY of the section takes the opener's place: the group starts
      // with it, as it does without the GO TO before it.
      {"code before the first paragraph jumps, then performs",
       {Record("A", "GOTO", "X"), Record("A", "PERFORM", "P"), Record("A", "PERFORM", "Q")},
       "A>P P\nA>Q P\n"},
      {"a GO TO before the first paragraph header",
       {Record("A", "GOTO", "X"), Record("A", "ENTRY"), Record("A", "PERFORM", "Q")},
       "A>NONE E\nA>Q P\n"},
      {"records after the group's first entry add nothing",
       {Record("A", "ENTRY"), Record("A", "GOTO", "X"), Record("A", "", "", "A-1", 'N'),
        Record("A", "DEAD CODE", "", "A-1", 'N')},
       "A>NONE E\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(DumpOf(c.records), c.dump) << c.what;
}

TEST(CallTable, TellsWhetherARecordNamesARealSection) {
  struct Case {
    std::vector<std::string> records;
    bool real;
  } cases[] = {
      {{}, false},
      {{Record("", "ENTRY", "", "A"), Record("UNNAMED SECTION", "PERFORM", "B", "A")}, false},
      // Also a record that adds no entry names its section.
      {{Record("", "ENTRY", "", "A"), Record("MAIN", "GOTO", "B", "A")}, true},
      {{Record("MAIN", "ENTRY")}, true},
  };
  for (const auto& c : cases) {
    for (BoxLevel level : {BoxLevel::kSection, BoxLevel::kParagraph}) {
      CallTable table(level);
      for (const std::string& r : c.records) table.AddRecord(r);
      EXPECT_EQ(table.names_real_section(), c.real) << c.records.size();
    }
  }
}

TEST(CallTable, GroupsByParagraphAtParagraphLevel) {
  struct Case {
    const char* what;
    std::vector<std::string> records;
    const char* dump;
  } cases[] = {
      // The code before the first paragraph is (START); its first PERFORM is listed, as every
      // PERFORM is: each group opens with its ENTRY or with an entry standing for it.
      {"a program of paragraphs",
       {Record("", "PERFORM", "INIT", ""), Record("", "GOTO", "FIN", ""),
        Record("", "ENTRY", "", "INIT"), Record("", "PERFORM", "LOG", "INIT"),
        Record("", "GOTO", "FIN", "INIT"), Record("", "ENTRY", "", "FIN"),
        Record("", "PERFORM", "INIT", "FIN"), Record("", "PERFORM", "INIT", "FIN"),
        Record("", "STOP", "STOP RUN", "FIN")},
       "(START)>NONE S\n(START)>INIT P\nINIT>NONE E\nINIT>LOG P\nFIN>NONE E\nFIN>INIT P\n"
       "FIN>INIT P X\n"},
      {"UNNAMED SECTION and UNNAMED PARAGRAPH, a paragraph of GO TO only",
       {Record("UNNAMED SECTION", "GOTO", "B", "UNNAMED PARAGRAPH"),
        Record("UNNAMED SECTION", "ENTRY", "", "A"),
        Record("UNNAMED SECTION", "DEAD CODE", "", "A", 'N'),
        Record("UNNAMED SECTION", "ENTRY", "", "B")},
       "(START)>NONE S\nA>NONE E\nB>NONE E\n"},
      {"records of unknown kinds are left out", {Record("", "PERFORMX", "A", "P")}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DumpOf(c.records, BoxLevel::kParagraph), c.dump) << c.what;
}

TEST(CallTable, DuplicatesAreMarkedAcrossTheWholeTable) {
  std::vector<std::string> records = {
      Record("A", "PERFORM", "X"),
      Record("B", "PERFORM", "X"),
      Record("A", "PERFORM", "X"),  // A again, in a later run: still a duplicate
      Record("A", "ENTRY"),
      Record("A", "ENTRY"),
      // Performing a paragraph that happens to be named NONE is a call, not an ENTRY record.
      Record("A", "PERFORM", "NONE"),
      Record("A", "PERFORM", "NONE"),
  };
  EXPECT_EQ(DumpOf(records), "A>X P\nB>X P\nA>X P X\nA>NONE E\nA>NONE E X\nA>NONE P\nA>NONE P X\n");
}

TEST(CallTable, IndexesCallersInTableOrder) {
  CallTable table;
  for (const std::string& r :
       {Record("Z", "PERFORM", "T"), Record("A", "ENTRY"), Record("A", "PERFORM", "T"),
        Record("Z", "PERFORM", "T"), Record("M", "PERFORM", "T"), Record("M", "PERFORM", "U"),
        Record("Q", "ENTRY"), Record("Q", "PERFORM", "NONE")}) {
    table.AddRecord(r);
  }
  table.Finish();
  auto callers = [&table](std::string_view name) {
    std::string out;
    for (uint32_t i = table.FirstCaller(name); i != kNoEntry; i = table.NextCaller(i)) {
      out.append(table.name(table.entry(i).from));
      out.push_back(' ');
    }
    return out;
  };
  EXPECT_EQ(callers("T"), "Z A M ");  // the second PERFORM from Z is a duplicate
  EXPECT_EQ(callers("U"), "M ");
  EXPECT_EQ(callers("A"), "");
  // ENTRY records are not callers of a procedure named NONE; a PERFORM NONE is.
  EXPECT_EQ(callers("NONE"), "Q ");
}

}  // namespace
}  // namespace kel
