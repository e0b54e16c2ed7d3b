#include "merge/box_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace kel {
namespace {

using Lines = std::vector<std::string>;

// Keeps the lines written, trailing spaces cut. A fixed-format line is written 80 columns wide;
// a free-format source line as it stands.
class VectorSink final : public LineSink {
 public:
  void Write(std::string_view line) override {
    if (line.size() < kMergeLineWidth) {
      EXPECT_EQ(line, TrimRight(line)) << "padded short";
    }
    if (line.size() > kMergeLineWidth) {
      EXPECT_NE(line.back(), ' ') << "padded long";
    }
    lines.emplace_back(TrimRight(line));
  }
  Lines lines;
};

struct Result {
  MergeEnd end;
  Lines out;
  std::string names;    // the two words compared last
  std::string unboxed;  // the sections copied without a box, one a line; "-NAME" a box left out
};

class UnboxedList final : public UnboxedSections {
 public:
  void Unboxed(const LineWord& section) override {
    names.append(section.trimmed());
    names.push_back('\n');
  }
  void LeftOut(const LineWord& paragraph) override {
    names.push_back('-');
    names.append(paragraph.trimmed());
    names.push_back('\n');
  }
  std::string names;
};

// Runs the merge; given `paragraphs`, the merge knows the source's paragraph headers.
Result Merge(const Lines& boxes, const Lines& source,
             const std::unordered_set<std::string>* paragraphs = nullptr) {
  LinesIn b(boxes), s(source);
  VectorSink out;
  UnboxedList unboxed;
  BoxMerge merge(b, s, out, &unboxed);
  merge.set_source_paragraphs(paragraphs);
  Result r;
  r.end = merge.Run();
  EXPECT_FALSE(merge.Step());  // an ended merge stays ended
  r.out = out.lines;
  r.names =
      std::string(merge.box_word().trimmed()) + " " + std::string(merge.source_word().trimmed());
  r.unboxed = unboxed.names;
  return r;
}

std::string Join(const Lines& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

const std::string kRule = "      " + std::string(66, '*');
const std::string kMiddle = "      *" + std::string(64, ' ') + "*";

std::string ListLine(std::string_view label, std::string_view name) {
  std::string l(label);
  AppendField(&l, name, 30);
  AppendField(&l, "", 17);
  return l + "*";
}

// A box of the box file: separator, header, rules and the two lists of one name each.
Lines Box(std::string_view section, std::string_view called_by, std::string_view calls,
          std::string_view word = " SECTION.") {
  std::string header = "         ";
  AppendField(&header, section, 30);
  return {"",      header + std::string(word),
          kRule,   ListLine("      *  CALLED BY  :   ", called_by),
          kMiddle, ListLine("      *  CALLS      :   ", calls),
          kRule};
}

Lines Concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The merged lines of a box, as they follow a section header.
Lines Inserted(const Lines& box) { return Lines(box.begin() + 2, box.end()); }

const Lines kDemoBoxes = Concat({Box("MAIN", "NONE", "INIT"), Box("INIT", "MAIN", "NONE")});
const Lines kDemoSource = {"000100 IDENTIFICATION DIVISION.",
                           "000200 PROGRAM-ID. DEMO.",
                           "000300 PROCEDURE DIVISION.",
                           "000400 MAIN SECTION.",
                           "000500 M-1.",
                           "000600     PERFORM INIT.",
                           "000700     STOP RUN.",
                           "000800 INIT SECTION.",
                           "000900 I-1.",
                           "001000     DISPLAY 'X'."};

TEST(BoxMerge, MergesTheWorkedExampleAndReplacesOldBoxes) {
  const Lines merged = Concat({{"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. DEMO.",
                                "       PROCEDURE DIVISION.", "       MAIN SECTION."},
                               Inserted(Box("MAIN", "NONE", "INIT")),
                               {"", "       M-1.", "           PERFORM INIT.",
                                "           STOP RUN.", "       INIT SECTION."},
                               Inserted(Box("INIT", "MAIN", "NONE")),
                               {"       I-1.", "           DISPLAY 'X'."}});
  Result first = Merge(kDemoBoxes, kDemoSource);
  EXPECT_EQ(first.end, MergeEnd::kComplete);
  EXPECT_EQ(Join(first.out), Join(merged));

  // Merging again replaces both boxes; the empty line after the first box was source text.
  Lines again = merged;
  again.insert(again.begin() + 9, "");
  Result second = Merge(kDemoBoxes, first.out);
  EXPECT_EQ(second.end, MergeEnd::kComplete);
  EXPECT_EQ(Join(second.out), Join(again));
}

TEST(BoxMerge, InMemoryMergeGivesTheMergedLinesAndHowItEnded) {
  struct Case {
    Lines boxes;
    Lines source;
    MergeEnd end;
  };
  const Case cases[] = {
      {kDemoBoxes, kDemoSource, MergeEnd::kComplete},
      {kDemoBoxes, Lines(kDemoSource.begin(), kDemoSource.begin() + 3), MergeEnd::kNoSection},
      {Box("OTHER", "NONE", "NONE"), kDemoSource, MergeEnd::kNameMismatch},
  };
  for (const Case& c : cases) {
    Lines merged;
    EXPECT_EQ(MergeBoxes(c.boxes, c.source, &merged), c.end);
    Lines trimmed;
    for (const std::string& l : merged) {
      EXPECT_EQ(l.size(), kMergeLineWidth);
      trimmed.emplace_back(TrimRight(l));
    }
    // The same lines as the merge stepped through its sources and sink, up to where it ended.
    const Result stepped = Merge(c.boxes, c.source);
    EXPECT_EQ(stepped.end, c.end);
    EXPECT_EQ(Join(trimmed), Join(stepped.out));
  }
}

TEST(BoxMerge, EndsAsTheFailureTableSays) {
  const Lines no_procedure = {"000100 IDENTIFICATION DIVISION.", "000200 PROGRAM-ID. P.",
                              "000300 DATA DIVISION."};
  const Lines no_section = {"000100 IDENTIFICATION DIVISION.", "000200 PROCEDURE DIVISION.",
                            "000300 P-1.", "000400     STOP RUN."};
  const Lines old_box_open = {"       PROCEDURE DIVISION.", "       MAIN SECTION.", kRule,
                              ListLine("      *  CALLED BY  :   ", "NONE"), "       M-1."};
  struct Case {
    const char* what;
    Lines boxes;
    Lines source;
    MergeEnd end;
    Lines out;
  } cases[] = {
      {"no procedure division: the whole source",
       kDemoBoxes,
       no_procedure,
       MergeEnd::kNoProcedureDivision,
       {"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. P.", "       DATA DIVISION."}},
      {"an empty source", kDemoBoxes, {}, MergeEnd::kNoProcedureDivision, {}},
      {"no section header: the whole source",
       kDemoBoxes,
       no_section,
       MergeEnd::kNoSection,
       {"       IDENTIFICATION DIVISION.", "       PROCEDURE DIVISION.", "       P-1.",
        "           STOP RUN."}},
      {"an empty box file: the source up to its first section header",
       {},
       kDemoSource,
       MergeEnd::kNoBoxHeader,
       {"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. DEMO.",
        "       PROCEDURE DIVISION."}},
      {"a box file without a header",
       {"", kRule, "JUNK"},
       kDemoSource,
       MergeEnd::kNoBoxHeader,
       {"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. DEMO.",
        "       PROCEDURE DIVISION."}},
      {"an old box that is not closed: what was merged so far", Box("MAIN", "NONE", "NONE"),
       old_box_open, MergeEnd::kOldBoxOpen,
       Concat({{"       PROCEDURE DIVISION.", "       MAIN SECTION."},
               Inserted(Box("MAIN", "NONE", "NONE"))})},
  };
  for (const Case& c : cases) {
    Result r = Merge(c.boxes, c.source);
    EXPECT_EQ(r.end, c.end) << c.what;
    EXPECT_EQ(Join(r.out), Join(c.out)) << c.what;
  }
}

const Lines kThreeSections = {"       PROCEDURE DIVISION.",
                              "       MAIN SECTION.",
                              "       M-1.",
                              "       INIT SECTION.",
                              "       I-1.",
                              kRule,
                              ListLine("      *  CALLED BY  :   ", "OLD"),
                              kRule,
                              "       TERM SECTION.",
                              "       T-1."};

TEST(BoxMerge, CopiesASectionWithoutABoxAndPairsTheBoxWithTheNextSectionOfItsName) {
  const Lines main_box = Box("MAIN", "NONE", "INIT");
  const Lines term_box = Box("TERM", "MAIN", "NONE");
  // The unboxed INIT keeps the old box after its header: only a box of its own replaces it.
  const Lines init_as_is = {"       INIT SECTION.", "       I-1.", kRule,
                            ListLine("      *  CALLED BY  :   ", "OLD"), kRule};
  struct Case {
    const char* what;
    Lines boxes;
    Lines out;
    std::string unboxed;
  } cases[] = {
      {"a section in the middle without a box", Concat({main_box, term_box}),
       Concat({{"       PROCEDURE DIVISION.", "       MAIN SECTION."},
               Inserted(main_box),
               {"", "       M-1."},
               init_as_is,
               {"       TERM SECTION."},
               Inserted(term_box),
               {"       T-1."}}),
       "INIT\n"},
      {"the first box is a later section's", term_box,
       Concat({{"       PROCEDURE DIVISION.", "       MAIN SECTION.", "       M-1."},
               init_as_is,
               {"       TERM SECTION."},
               Inserted(term_box),
               {"       T-1."}}),
       "MAIN\nINIT\n"},
      {"more sections than boxes", main_box,
       Concat({{"       PROCEDURE DIVISION.", "       MAIN SECTION."},
               Inserted(main_box),
               {"       M-1."},
               init_as_is,
               {"       TERM SECTION.", "       T-1."}}),
       "INIT\nTERM\n"},
  };
  for (const Case& c : cases) {
    Result r = Merge(c.boxes, kThreeSections);
    EXPECT_EQ(r.end, MergeEnd::kComplete) << c.what;
    EXPECT_EQ(Join(r.out), Join(c.out)) << c.what;
    EXPECT_EQ(r.unboxed, c.unboxed) << c.what;
  }
}

TEST(BoxMerge, ABoxWhoseSectionTheSourceLacksIsAnError) {
  struct Case {
    const char* what;
    Lines boxes;
    Lines source;
    std::string names;
    size_t lines_out;  // lines written: the whole source and the boxes placed before the error
    std::string unboxed;
  } cases[] = {
      {"names differ in letter case", Box("main", "NONE", "NONE"), kThreeSections, "main T-1.",
       kThreeSections.size(), "MAIN\nINIT\nTERM\n"},
      {"a box of a section the source lacks, before the boxes of later sections",
       Concat({Box("GONE", "NONE", "NONE"), Box("TERM", "NONE", "NONE")}), kThreeSections,
       "GONE T-1.", kThreeSections.size(), "MAIN\nINIT\nTERM\n"},
      {"boxes left over at the end of the source", Concat({kDemoBoxes, Box("TERM", "X", "Y")}),
       kDemoSource, "TERM DISPLAY", 22, ""},
      // The source's last line starts with the box's name but is no section header: the box
      // is not placed after it and the line is not written twice.
      {"boxes left over, last source line starting with the box name",
       Concat({Box("MAIN", "NONE", "NONE"), Box("B", "NONE", "NONE")}),
       {"       PROCEDURE DIVISION.", "       MAIN SECTION.", "           B"},
       "B B",
       9,
       ""},
  };
  for (const Case& c : cases) {
    Result r = Merge(c.boxes, c.source);
    EXPECT_EQ(r.end, MergeEnd::kNameMismatch) << c.what;
    EXPECT_EQ(r.names, c.names) << c.what;
    EXPECT_EQ(r.out.size(), c.lines_out) << c.what << "\n" << Join(r.out);
    EXPECT_EQ(r.unboxed, c.unboxed) << c.what;
  }
}

// The calls file puts code outside every section in UNNAMED SECTION: the paragraphs before the
// first section header, and a program without sections after one with them (a nested program).
// Its box goes after the division header where that code begins; merging again replaces it.
TEST(BoxMerge, PutsTheBoxOfCodeOutsideSectionsAfterItsDivisionHeader) {
  const Lines unnamed = Box("UNNAMED SECTION", "NONE", "INIT");
  const Lines init = Box("INIT", "UNNAMED SECTION", "NONE");
  const Lines main = Box("MAIN", "NONE", "NONE");
  const Lines nested_box = Box("UNNAMED SECTION", "NONE", "NONE");
  const Lines main_program = {"       PROCEDURE DIVISION.", "       MAIN SECTION.", "       M-1.",
                              "           CALL 'SUB'."};
  struct Case {
    const char* what;
    Lines boxes;
    Lines source;
    Lines out;
    std::string unboxed;
  } cases[] = {
      {"paragraphs before the first section",
       Concat({unnamed, init}),
       {"       PROCEDURE DIVISION.", "       MAIN-PARA.", "           PERFORM INIT.",
        "       INIT SECTION.", "       I-1."},
       Concat({{"       PROCEDURE DIVISION."},
               Inserted(unnamed),
               {"", "       MAIN-PARA.", "           PERFORM INIT.", "       INIT SECTION."},
               Inserted(init),
               {"       I-1."}}),
       ""},
      // Its LINKAGE SECTION is no section of procedures: no word of it.
      {"a nested program without sections", Concat({main, nested_box}),
       Concat(
           {main_program,
            {"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. SUB.", "       DATA DIVISION.",
             "       LINKAGE SECTION.", "       01 A PIC X.", "       PROCEDURE DIVISION USING A",
             "           B.", "       S-1.", "           EXIT PROGRAM."}}),
       Concat({{"       PROCEDURE DIVISION.", "       MAIN SECTION."},
               Inserted(main),
               {"", "       M-1.", "           CALL 'SUB'.", "       IDENTIFICATION DIVISION.",
                "       PROGRAM-ID. SUB.", "       DATA DIVISION.", "       LINKAGE SECTION.",
                "       01 A PIC X.", "       PROCEDURE DIVISION USING A", "           B."},
               Inserted(nested_box),
               {"       S-1.", "           EXIT PROGRAM."}}),
       ""},
      {"a section without a box on the way to the nested program is copied as it stands",
       Concat({main, nested_box}),
       Concat({main_program,
               {"       AUX SECTION.", "           EXIT.", "       PROCEDURE DIVISION.",
                "       S-1."}}),
       Concat({{"       PROCEDURE DIVISION.", "       MAIN SECTION."},
               Inserted(main),
               {"", "       M-1.", "           CALL 'SUB'.", "       AUX SECTION.",
                "           EXIT.", "       PROCEDURE DIVISION."},
               Inserted(nested_box),
               {"       S-1."}}),
       "AUX\n"},
  };
  for (const Case& c : cases) {
    Result r = Merge(c.boxes, c.source);
    EXPECT_EQ(r.end, MergeEnd::kComplete) << c.what << "\n" << Join(r.out);
    EXPECT_EQ(Join(r.out), Join(c.out)) << c.what;
    EXPECT_EQ(r.unboxed, c.unboxed) << c.what;
    // Merged again, the old boxes are replaced: as many boxes as before.
    Result again = Merge(c.boxes, r.out);
    EXPECT_EQ(again.end, MergeEnd::kComplete) << c.what;
    auto boxes = [](const Lines& lines) {
      return std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("CALLED BY") != std::string::npos;
      });
    };
    EXPECT_EQ(boxes(again.out), boxes(r.out)) << c.what << ": merged again\n" << Join(again.out);
  }
  // With no division header after the code it stands for, the box belongs to another source.
  Result r = Merge(Concat({main, nested_box}), main_program);
  EXPECT_EQ(r.end, MergeEnd::kNameMismatch);
  EXPECT_EQ(r.out.size(), main_program.size() + Inserted(main).size() + 1);
}

TEST(BoxMerge, FindsHeadersAsTheirWordsSay) {
  const Lines box = Box("MAIN", "NONE", "NONE");
  const Lines inserted = Inserted(box);
  struct Case {
    const char* what;
    Lines source;
    Lines out;
  } cases[] = {
      {"a priority number, a point on a later line, PROCEDURE DIVISION USING",
       {"       PROCEDURE DIVISION USING A.", "       MAIN SECTION 10.", "       M-1."},
       Concat({{"       PROCEDURE DIVISION USING A.", "       MAIN SECTION 10."},
               inserted,
               {"       M-1."}})},
      {"a header whose point stands on a later line",
       {"       PROCEDURE DIVISION", "       MAIN SECTION", "           .", "       M-1."},
       Concat({{"       PROCEDURE DIVISION", "       MAIN SECTION"},
               inserted,
               {"           .", "       M-1."}})},
      {"sections before the procedure division get no box",
       {"       WORKING-STORAGE SECTION.", "       PROCEDURE DIVISION.", "       MAIN SECTION."},
       Concat({{"       WORKING-STORAGE SECTION.", "       PROCEDURE DIVISION.",
                "       MAIN SECTION."},
               inserted})},
      {"a rule after the header that starts no old box stays, with what follows",
       {"       PROCEDURE DIVISION.", "       MAIN SECTION.", kRule, "      * NOTE", kRule,
        "       M-1."},
       Concat({{"       PROCEDURE DIVISION.", "       MAIN SECTION."},
               inserted,
               {kRule, "      * NOTE", kRule, "       M-1."}})},
      {"a rule as the source's last line",
       {"       PROCEDURE DIVISION.", "       MAIN SECTION.", kRule},
       Concat({{"       PROCEDURE DIVISION.", "       MAIN SECTION."}, inserted, {kRule}})},
      {"an old box closed by the last line",
       {"       PROCEDURE DIVISION.", "       MAIN SECTION.", kRule,
        ListLine("      *  CALLED BY  :   ", "X"), kRule},
       Concat({{"       PROCEDURE DIVISION.", "       MAIN SECTION."}, inserted})},
      {"a header as the source's last line is written once",
       {"       PROCEDURE DIVISION.", "       MAIN SECTION."},
       Concat({{"       PROCEDURE DIVISION.", "       MAIN SECTION."}, inserted})},
      {"sequence numbers are blanked, lines are cut at 80 columns",
       {"ABCDEF PROCEDURE DIVISION.", "000200 MAIN SECTION." + std::string(60, ' ') + "XYZ"},
       Concat({{"       PROCEDURE DIVISION.", "       MAIN SECTION."}, inserted})},
  };
  for (const Case& c : cases) {
    Result r = Merge(box, c.source);
    EXPECT_EQ(r.end, MergeEnd::kComplete) << c.what << "\n" << Join(r.out);
    EXPECT_EQ(Join(r.out), Join(c.out)) << c.what;
  }

  // A comment line whose asterisk is followed by a name and SECTION. counts as a header; a
  // header right after a header gets its box too.
  const Lines two = Concat({box, Box("*OLD", "NONE", "NONE"), Box("NEXT", "NONE", "NONE")});
  Result r = Merge(two, {"       PROCEDURE DIVISION.", "       MAIN SECTION.", "       M-1.",
                         "      *OLD SECTION.", "       NEXT SECTION."});
  EXPECT_EQ(r.end, MergeEnd::kComplete);
  EXPECT_EQ(Join(r.out), Join(Concat({{"       PROCEDURE DIVISION.", "       MAIN SECTION."},
                                      inserted,
                                      {"", "       M-1.", "      *OLD SECTION."},
                                      inserted,
                                      {"", "       NEXT SECTION."},
                                      inserted})));
}

// A box of a box file of paragraphs.
Lines ParagraphBox(std::string_view paragraph, std::string_view called_by, std::string_view calls) {
  return Box(paragraph, called_by, calls, " PARAGRAPH.");
}

TEST(BoxMerge, PutsParagraphBoxesAfterTheirHeaders) {
  const Lines start = ParagraphBox("(START)", "NONE", "INIT");
  const Lines init = ParagraphBox("INIT", "(START)", "NONE");
  const Lines fin = ParagraphBox("FIN", "NONE", "NONE");
  const Lines source = {"000100 IDENTIFICATION DIVISION.",
                        "000200 PROCEDURE DIVISION.",
                        "000300     PERFORM INIT.",
                        "000400*INIT.",
                        "000500     MOVE INIT TO X.",
                        "000600 INIT.",
                        "000700 FIN.",
                        "000800     STOP RUN."};
  struct Case {
    const char* what;
    Lines boxes;
    Lines source;
    Lines out;
    MergeEnd end;
  } cases[] = {
      // (START) goes after the division header; INIT after its header, not after the comment
      // or the statement that name it; the empty INIT is followed at once by FIN's header.
      {"every paragraph and the code before the first", Concat({start, init, fin}), source,
       Concat({{"       IDENTIFICATION DIVISION.", "       PROCEDURE DIVISION."},
               Inserted(start),
               {"", "           PERFORM INIT.", "      *INIT.", "           MOVE INIT TO X.",
                "       INIT."},
               Inserted(init),
               {"", "       FIN."},
               Inserted(fin),
               {"           STOP RUN."}}),
       MergeEnd::kComplete},
      {"no box for the code before the first paragraph; the rest copied after the last box", init,
       source,
       Concat({{"       IDENTIFICATION DIVISION.", "       PROCEDURE DIVISION.",
                "           PERFORM INIT.", "      *INIT.", "           MOVE INIT TO X.",
                "       INIT."},
               Inserted(init),
               {"       FIN.", "           STOP RUN."}}),
       MergeEnd::kComplete},
      // A header without its full stop, or followed by more on its line (kelpra takes COPY
      // 'X' in area A for a paragraph of that name), in columns 8-11.
      {"headers as kelpra takes them",
       Concat({ParagraphBox("A", "NONE", "NONE"), ParagraphBox("COPY", "NONE", "NONE"),
               ParagraphBox("B", "NONE", "NONE")}),
       {"       PROCEDURE DIVISION.", "               A.", "          A", "           .",
        "       COPY 'X'.", "       B. DISPLAY 'B'."},
       Concat({{"       PROCEDURE DIVISION.", "               A.", "          A"},
               Inserted(ParagraphBox("A", "NONE", "NONE")),
               {"", "           .", "       COPY 'X'."},
               Inserted(ParagraphBox("COPY", "NONE", "NONE")),
               {"", "       B. DISPLAY 'B'."},
               Inserted(ParagraphBox("B", "NONE", "NONE"))}),
       MergeEnd::kComplete},
      // Each program's code before its first paragraph: the box after that program's header,
      // after the line with the header's full stop.
      {"a later program's code before its first paragraph, its header over two lines",
       Concat({start, init, ParagraphBox("(START)", "NONE", "NONE")}),
       Concat({source,
               {"       PROGRAM-ID. SUB.", "       PROCEDURE DIVISION USING A", "           B.",
                "           EXIT PROGRAM."}}),
       Concat({{"       IDENTIFICATION DIVISION.", "       PROCEDURE DIVISION."},
               Inserted(start),
               {"", "           PERFORM INIT.", "      *INIT.", "           MOVE INIT TO X.",
                "       INIT."},
               Inserted(init),
               {"", "       FIN.", "           STOP RUN.", "       PROGRAM-ID. SUB.",
                "       PROCEDURE DIVISION USING A", "           B."},
               Inserted(ParagraphBox("(START)", "NONE", "NONE")),
               {"           EXIT PROGRAM."}}),
       MergeEnd::kComplete},
      // Paragraph boxes need no section header: no ERROR 2.
      {"a box whose paragraph the source lacks", Concat({init, ParagraphBox("GONE", "X", "Y")}),
       source,
       Concat({{"       IDENTIFICATION DIVISION.", "       PROCEDURE DIVISION.",
                "           PERFORM INIT.", "      *INIT.", "           MOVE INIT TO X.",
                "       INIT."},
               Inserted(init),
               {"", "       FIN.", "           STOP RUN."}}),
       MergeEnd::kNameMismatch},
  };
  for (const Case& c : cases) {
    Result r = Merge(c.boxes, c.source);
    EXPECT_EQ(r.end, c.end) << c.what;
    EXPECT_EQ(Join(r.out), Join(c.out)) << c.what;
  }

  // Merged again with the same boxes, the old boxes are replaced, also the one after the
  // division header; as with sections, the empty line after a box is source text now and stays.
  Result first = Merge(Concat({start, init, fin}), source);
  Result again = Merge(Concat({start, init, fin}), first.out);
  EXPECT_EQ(again.end, MergeEnd::kComplete);
  Lines twice = first.out;
  for (size_t i = 0, rules = 0; i < twice.size(); ++i) {
    if (twice[i] == kRule && ++rules % 2 == 0 && rules < 6) twice.insert(twice.begin() + i + 1, "");
  }
  EXPECT_EQ(Join(again.out), Join(twice));
}

TEST(BoxMerge, LeavesOutTheBoxOfAParagraphTheSourceDoesNotHold) {
  // kelpra reads copied members: a paragraph of one has a box but no header in the source.
  const Lines source = {"       PROCEDURE DIVISION.", "           PERFORM A.",
                        "       COPY PFKEYS.", "       A.", "           EXIT."};
  LinesIn scan(source);
  const std::unordered_set<std::string> paragraphs = ParagraphHeaderNames(scan);
  EXPECT_EQ(paragraphs, (std::unordered_set<std::string>{"COPY", "A"}));

  const Lines boxes =
      Concat({ParagraphBox("(START)", "NONE", "A"), ParagraphBox("STORE-PFKEY", "NONE", "NONE"),
              ParagraphBox("A", "(START)", "NONE")});
  Result r = Merge(boxes, source, &paragraphs);
  EXPECT_EQ(r.end, MergeEnd::kComplete);
  EXPECT_EQ(r.unboxed, "-STORE-PFKEY\n");
  EXPECT_EQ(Join(r.out),
            Join(Concat({{"       PROCEDURE DIVISION."},
                         Inserted(ParagraphBox("(START)", "NONE", "A")),
                         {"", "           PERFORM A.", "       COPY PFKEYS.", "       A."},
                         Inserted(ParagraphBox("A", "(START)", "NONE")),
                         {"           EXIT."}})));
  // Without the names the box waits for its paragraph to the source's end; MergeBoxes, as
  // kelweave, looks at the source first.
  EXPECT_EQ(Merge(boxes, source).end, MergeEnd::kNameMismatch);
  std::vector<std::string> merged;
  EXPECT_EQ(MergeBoxes(boxes, source, &merged), MergeEnd::kComplete);
  for (std::string& line : merged) line = std::string(TrimRight(line));
  EXPECT_EQ(Join(merged), Join(r.out));

  const Lines empty;
  LinesIn section_boxes(kDemoBoxes), paragraph_boxes(boxes), none(empty);
  EXPECT_FALSE(HoldsParagraphBoxes(section_boxes));
  EXPECT_TRUE(HoldsParagraphBoxes(paragraph_boxes));
  EXPECT_FALSE(HoldsParagraphBoxes(none));
}

TEST(BoxMerge, PrepareLineBlanksTheSequenceAreaAndTakesTwoWords) {
  struct Case {
    std::string line;
    const char* first;
    const char* second;
  } cases[] = {
      {"000100 MAIN SECTION.", "MAIN", "SECTION."},
      {"      *OLD SECTION.", "*OLD", "SECTION."},
      {"ABCDEFGHIJ", "GHIJ", ""},
      {"", "", ""},
      {"       " + std::string(35, 'N') + " X", "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNN", "X"},
      {"       A" + std::string(80, ' ') + "B", "A", ""},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    LineWords w = PrepareLine(&line);
    EXPECT_EQ(w.first.trimmed(), c.first) << c.line;
    EXPECT_EQ(w.second.trimmed(), c.second) << c.line;
    EXPECT_EQ(line.size(), 80u);
    EXPECT_EQ(line.substr(0, 6), "      ");
  }
}

// A box as merged into a free-format source: `*>` comments.
Lines FreeInserted(const Lines& box) {
  Lines lines = Inserted(box);
  for (std::string& l : lines) {
    if (l.size() > 7) l[7] = '>';
  }
  return lines;
}

TEST(BoxMerge, FindsHeadersInAnyLetterCaseFormatAndSplitOverLines) {
  const Lines start = ParagraphBox("(START)", "NONE", "SUB-PARA");
  const Lines sub = ParagraphBox("SUB-PARA", "(START)", "NONE");
  const Lines main_box = Box("MAIN", "NONE", "INIT"), init_box = Box("INIT", "MAIN", "NONE");
  const std::string long_line = "    display \"" + std::string(90, 'x') + "\".";
  struct Case {
    const char* what;
    Lines boxes;
    Lines source;
    Lines out;
  } cases[] = {
      {"lower case, fixed format: the boxes stay comments of column 7",
       Concat({main_box, init_box}),
       {"000100 procedure division.", "000200 Main Section.", "000300     perform init.",
        "000400 init section."},
       Concat({{"       procedure division.", "       Main Section."},
               Inserted(main_box),
               {"", "           perform init.", "       init section."},
               Inserted(init_box)})},
      // The header over three lines, in column 11, identification area filled: the box of the
      // code before the first paragraph goes after its full stop.
      {"a procedure division header split over lines",
       Concat({start, sub}),
       {"011900    PROCEDURE                                                     NC1134.2",
        "012000      DIVISION                                                    NC1134.2",
        "012050*    a comment between", "012100               .", "012200    sub-para.",
        "012300     STOP RUN."},
       Concat({{"          PROCEDURE                                                     NC1134.2",
                "            DIVISION                                                    NC1134.2",
                "      *    a comment between", "                     ."},
               Inserted(start),
               {"", "          sub-para."},
               Inserted(sub),
               {"           STOP RUN."}})},
      // No columns: nothing blanked or cut, boxes of `*>` comments. A name first on a line
      // that goes on with a statement is no header; a line that starts a sentence is.
      {"free format by directive, paragraphs",
       Concat({start, sub}),
       {"       >>SOURCE FORMAT IS FREE", "procedure division.", "    perform", "        sub-para.",
        "*> sub-para.", "sub-para. *> here", long_line},
       Concat({{"       >>SOURCE FORMAT IS FREE", "procedure division."},
               FreeInserted(start),
               {"", "    perform", "        sub-para.", "*> sub-para.", "sub-para. *> here"},
               FreeInserted(sub),
               {long_line}})},
      {"free format found without a directive, sections",
       Concat({main_box, init_box}),
       {"identification division.", "PROCEDURE DIVISION.", "  main section.", "perform init.",
        "init", "  section."},
       Concat({{"identification division.", "PROCEDURE DIVISION.", "  main section."},
               FreeInserted(main_box),
               {"", "perform init.", "init", "  section."},
               FreeInserted(init_box)})},
      {"variable format: columns 1-6 blanked, nothing cut",
       Concat({main_box, init_box}),
       {"      $SET SOURCEFORMAT\"VARIABLE\"", "000100 PROCEDURE DIVISION.", "000200 MAIN SECTION.",
        "000300" + long_line, "000400 INIT SECTION."},
       Concat({{"      $SET SOURCEFORMAT\"VARIABLE\"", "       PROCEDURE DIVISION.",
                "       MAIN SECTION."},
               Inserted(main_box),
               {"", "      " + long_line, "       INIT SECTION."},
               Inserted(init_box)})},
      // A tab in columns 1-6 is expanded before the blanking, which would take the text after it.
      {"a tab in the sequence area",
       Concat({main_box, init_box}),
       {"\tPROCEDURE DIVISION.", "\tMAIN SECTION.", "\tINIT SECTION."},
       Concat({{"        PROCEDURE DIVISION.", "        MAIN SECTION."},
               Inserted(main_box),
               {"", "        INIT SECTION."},
               Inserted(init_box)})},
  };
  for (const Case& c : cases) {
    Result r = Merge(c.boxes, c.source);
    EXPECT_EQ(r.end, MergeEnd::kComplete) << c.what;
    EXPECT_EQ(Join(r.out), Join(c.out)) << c.what;
    // A second merge replaces the boxes of the first: the `*>` boxes too.
    Result again = Merge(c.boxes, r.out);
    EXPECT_EQ(again.end, MergeEnd::kComplete) << c.what;
    Lines twice = r.out;
    for (size_t i = 0, rules = 0; i + 1 < twice.size(); ++i) {
      if (twice[i].find("*****") != std::string::npos && ++rules == 2) {
        twice.insert(twice.begin() + i + 1, "");
      }
    }
    EXPECT_EQ(Join(again.out), Join(twice)) << c.what;
  }

  // The paragraph names the source holds, in upper case, as the merge finds them.
  struct Names {
    Lines source;
    std::unordered_set<std::string> names;
  } names[] = {
      {cases[2].source, {"SUB-PARA"}},
      {{"procedure division.", "  first-one", "  .", "    perform", "      other", "    .",
        "second. stop run."},
       {"FIRST-ONE", "SECOND"}},
      {{"       PROCEDURE DIVISION.", "       a-1.", "           STOP RUN.", "       B-2"},
       {"A-1", "B-2"}},
  };
  for (const Names& n : names) {
    LinesIn scan(n.source);
    EXPECT_EQ(ParagraphHeaderNames(scan), n.names) << n.source[1];
  }
}

TEST(BoxMerge, SourceFormatsFollowDirectivesAndFindFreeFormat) {
  // Each line's format: x fixed, v variable, f free. A line that changes the format is left as
  // it stands (f).
  struct Case {
    Lines lines;
    const char* formats;
  } cases[] = {
      {{"000100 IDENTIFICATION DIVISION.", "      * COMMENT", "      -    \"X\".", "      D  X."},
       "xxxx"},
      {{"       ID DIVISION.", "       >>SOURCE FREE", "procedure division.",
        ">>SOURCE FORMAT FIXED", "       STOP RUN."},
       "xfffx"},
      {{"      $SET SOURCEFORMAT\"FREE\"", "move 1 to x.", "      $SET SOURCEFORMAT(VARIABLE)",
        "      X"},
       "fffv"},
      // A directive starting in columns 1-6 is no directive of fixed format (a compiler
      // rejects it); the line is blanked as any other.
      {{">>SOURCE FREE", "       ID DIVISION."}, "xx"},
      {{"      *> comment", "*> comment", "display 1."}, "xff"},
      {{"       program-id. p.", "procedure division.", "           stop run."}, "xff"},
  };
  for (const Case& c : cases) {
    SourceFormats formats;
    std::string got;
    for (const std::string& line : c.lines) {
      const SourceFormat f = formats.Next(line);
      got.push_back(f == SourceFormat::kFree ? 'f' : f == SourceFormat::kVariable ? 'v' : 'x');
    }
    EXPECT_EQ(got, c.formats) << c.lines[0];
  }
}

TEST(BoxMerge, StreamsOneLineAtATime) {
  // A long source: the merge never reads more than two lines ahead of what it has written.
  Lines source = {"       PROCEDURE DIVISION."};
  Lines boxes;
  for (int s = 0; s < 50; ++s) {
    std::string name = "S" + std::to_string(s);
    source.push_back("       " + name + " SECTION.");
    for (int i = 0; i < 20; ++i) source.push_back("           DISPLAY " + std::to_string(i) + ".");
    Lines box = Box(name, "NONE", "NONE");
    boxes.insert(boxes.end(), box.begin(), box.end());
  }
  LinesIn b(boxes), s(source);
  VectorSink out;
  BoxMerge merge(b, s, out);
  size_t steps = 0;
  while (merge.Step()) {
    ++steps;
    size_t source_written = 0;  // box lines are rules, list lines and empty separators
    for (const std::string& l : out.lines) source_written += !l.empty() && l[6] != '*';
    ASSERT_LE(s.lines_read(), source_written + 2) << "step " << steps;
  }
  EXPECT_EQ(merge.end(), MergeEnd::kComplete);
  EXPECT_EQ(out.lines.size(), source.size() + 50 * 6 - 1);
}

}  // namespace
}  // namespace kel
