#include "source/preprocessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/scratch_dir_test_util.h"

namespace kel {
namespace {

class NoMembers final : public MemberLibrary {
 public:
  std::unique_ptr<PhysicalLines> Open(std::string_view, std::string_view, std::string*) override {
    return nullptr;
  }
};

class Ignore final : public CopyEvents {
 public:
  void Problem(CopyProblem, std::string_view, int64_t) override {}
};

// One record of a dump: trailing spaces cut (a blank record marked a comment, as the general path
// marks it to the line reader) and the source line it came from.
std::string DumpLine(std::string record, int64_t line) {
  while (!record.empty() && record.back() == ' ') record.pop_back();
  if (record.size() <= 6) record = "      *";
  return record + " @" + std::to_string(line) + "\n";
}

// Every record of `lines` as the view form gives it, columns 1-6 blank and cut after the last
// character that is not a space (a blank one marked a comment), one a line, and after each the
// source line it came from. `common_path` false: every line through the general path.
std::string ViewRecords(PhysicalLines& lines, bool common_path = true) {
  SourceOptions options;
  options.common_path = common_path;
  NoMembers library;
  Ignore events;
  Preprocessor pre(lines, options, library, events);
  std::string_view view;
  std::string out;
  while (pre.Next(&view)) {
    std::string record(view);
    if (record.size() >= 6) record.replace(0, 6, 6, ' ');
    out += DumpLine(std::move(record), pre.main_line());
  }
  return out;
}

// The records of `lines` as the string form gives them, dumped as ViewRecords() dumps them but
// for columns 1-6, which must be blank here.
std::string StringRecords(PhysicalLines& lines) {
  SourceOptions options;
  NoMembers library;
  Ignore events;
  Preprocessor pre(lines, options, library, events);
  std::string record;
  std::string out;
  while (pre.Next(&record)) {
    EXPECT_EQ(record.substr(0, 6), "      ") << record;
    out += DumpLine(record, pre.main_line());
  }
  return out;
}

// The records, trailing spaces cut, "|" for column 7 so that the columns can be seen.
std::string Records(std::string text, SourceFormat format) {
  TextPhysicalLines lines(std::move(text));
  SourceOptions options;
  options.format = format;
  NoMembers library;
  Ignore events;
  Preprocessor pre(lines, options, library, events);
  std::string record;
  std::string out;
  while (pre.Next(&record)) {
    EXPECT_EQ(record.substr(0, 7).size(), 7u) << record;
    EXPECT_EQ(record.substr(0, 6), "      ");
    while (!record.empty() && record.back() == ' ') record.pop_back();
    out += (record.size() > 6 ? record.substr(6) : "") + "\n";
  }
  return out;
}

TEST(Preprocessor, HeadersInAreaAAndNothingElse) {
  struct Case {
    const char* name;
    SourceFormat format;
    const char* text;
    const char* records;
  };
  const Case cases[] = {
      {"free format: headers at column 8, the rest at 12", SourceFormat::kFree,
       "procedure division.\nmain-para.\n  perform x\n  stop run.\nx section.\n"
       "y-para. display 'a'.\n exit.\n  end-perform.\nz section 10.\n",
       " PROCEDURE DIVISION.\n MAIN-PARA.\n       PERFORM X\n       STOP RUN.\n X SECTION.\n"
       " Y-PARA. DISPLAY 'a'.\n      EXIT.\n       END-PERFORM.\n Z SECTION 10.\n"},
      {"a name not at the start of a sentence is no header", SourceFormat::kFree,
       "procedure division.\np1.\n    perform\n    x.\n",
       " PROCEDURE DIVISION.\n P1.\n         PERFORM\n         X.\n"},
      {"fixed: headers in area B move to A, statements in A move to B", SourceFormat::kFixed,
       "       PROCEDURE DIVISION.\n           P1.\n       EXIT.\n        MOVE A TO B.\n",
       " PROCEDURE DIVISION.\n P1.\n     EXIT.\n     MOVE A TO B.\n"},
      {"fixed: division and section headers wherever they start", SourceFormat::kFixed,
       "       DATA DIVISION.\n           WORKING-STORAGE SECTION.\n       01 A PIC X.\n"
       "          PROCEDURE\n          DIVISION\n          .\n       P1.\n",
       " DATA DIVISION.\n WORKING-STORAGE SECTION.\n 01 A PIC X.\n PROCEDURE\n"
       "     DIVISION\n     .\n P1.\n"},
      {"fixed: comments, continuations and the data division stay", SourceFormat::kFixed,
       "      * NOTE\n       01 A PIC X VALUE \"AB\n      -    \"C\".\n",
       "* NOTE\n 01 A PIC X VALUE \"AB\n-    \"C\".\n"},
      {"short lines and page ejects, read directly or through the whole preprocessor",
       SourceFormat::kFixed, "   \n      /PAGE\n\tMOVE\n      /PAGE\tX\n",
       "\n*PAGE\n  MOVE\n*PAGE     X\n"},
      {"a free comment never starts in column 8", SourceFormat::kFree, "$SET X\n", "* $SET X\n"},
      {"a name whose full stop opens the next line", SourceFormat::kFixed,
       "       PROCEDURE DIVISION.\n       P1-EXIT.\n           EXIT\n           .\n"
       "      * NOTE\n       2000-SEND-MAP\n      * NOTE\n            .\n"
       "           END-PERFORM\n           .\n",
       " PROCEDURE DIVISION.\n P1-EXIT.\n     EXIT\n     .\n* NOTE\n 2000-SEND-MAP\n"
       "* NOTE\n      .\n     END-PERFORM\n     .\n"},
      {"a statement before a line that opens with a full stop stays a statement",
       SourceFormat::kFixed,
       "       PROCEDURE DIVISION.\n       P1.\n           CALL 'x'\n           .\n",
       " PROCEDURE DIVISION.\n P1.\n     CALL 'x'\n     .\n"},
      {"a header later in the line starts a line of its own", SourceFormat::kFree,
       "procedure division. main.\n  stop run. p2. exit. p3 section. display 'a. b. c.'.\n",
       " PROCEDURE DIVISION.\n MAIN.\n       STOP RUN.\n P2. EXIT.\n P3 SECTION."
       " DISPLAY 'a. b. c.'.\n"},
      {"a comment entry runs to the next word in area A", SourceFormat::kFixed,
       "       IDENTIFICATION DIVISION.\n       REMARKS. FREE TEXT.\n"
       "           PROCEDURE DIVISION.\n           P1.\n       DATE-WRITTEN.\n"
       "           TODAY.\n       ENVIRONMENT DIVISION.\n",
       " IDENTIFICATION DIVISION.\n REMARKS. FREE TEXT.\n*    PROCEDURE DIVISION.\n"
       "*    P1.\n DATE-WRITTEN.\n*    TODAY.\n ENVIRONMENT DIVISION.\n"},
      {"lines of a branch not taken are comments", SourceFormat::kFree,
       ">>IF X DEFINED\nprocedure division.\n>>END-IF\nid division.\n",
       "* >>IF X DEFINED\n* procedure division.\n* >>END-IF\n ID DIVISION.\n"},
      {"a statement alone in its sentence is no header", SourceFormat::kFree,
       "procedure division.\np1.\ngoback.\ncontinue.\nskip1.\nend-if.\nexit\n.\nsort.\n"
       "e.\n",
       " PROCEDURE DIVISION.\n P1.\n     GOBACK.\n     CONTINUE.\n     SKIP1.\n     END-IF.\n"
       "     EXIT\n     .\n SORT.\n E.\n"},
      {"declaratives and END PROGRAM", SourceFormat::kFree,
       "procedure division.\ndeclaratives.\ns1 section.\n use after error procedure f.\n"
       "end declaratives.\nend program x.\n",
       " PROCEDURE DIVISION.\n DECLARATIVES.\n S1 SECTION.\n      USE AFTER ERROR PROCEDURE F.\n"
       " END DECLARATIVES.\n END PROGRAM X.\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Records(c.text, c.format), c.records) << c.name;
}

TEST(Preprocessor, FullStopBeforeAnyRunOfTrailingSpaces) {
  // Whether the line before ends its sentence decides whether a name is a header, however many
  // spaces follow the full stop (or the last word).
  for (size_t spaces = 0; spaces <= 20; ++spaces) {
    std::string pad(spaces, ' ');
    EXPECT_EQ(Records("procedure division.\n  stop run." + pad + "\np1.\n", SourceFormat::kFree),
              " PROCEDURE DIVISION.\n       STOP RUN.\n P1.\n")
        << spaces;
    EXPECT_EQ(Records("procedure division.\n  perform" + pad + "\np1.\n", SourceFormat::kFree),
              " PROCEDURE DIVISION.\n       PERFORM\n     P1.\n")
        << spaces;
    EXPECT_EQ(Records("procedure division. p0. stop run." + pad + "\np1.\n", SourceFormat::kFree),
              " PROCEDURE DIVISION.\n P0. STOP RUN.\n P1.\n")
        << spaces;
  }
}

TEST(RealWorldHint, LowerCaseHeaderOrFreeFormat) {
  const std::pair<const char*, bool> cases[] = {
      {"       procedure division.", true},    {"       Procedure   Division using x.", true},
      {"       PROCEDURE DIVISION.", false},   {"      *procedure division.", false},
      {"       >>SOURCE FORMAT FREE", true},   {"      $SET SOURCEFORMAT\"FREE\"", true},
      {"       >>SOURCE FORMAT FIXED", false}, {"       display 'procedure'.", false},
  };
  for (auto [record, hint] : cases) {
    RealWorldHint h;
    EXPECT_EQ(!h.Check(record).empty(), hint) << record;
  }
  // The search for the P of PROCEDURE runs sixteen characters at a time, then over the last
  // sixteen: the header at every place, after other P's, and cut short by the record's end.
  for (size_t at = 0; at + 19 <= 80; ++at) {
    for (const char* before : {"", "P", "pp p"}) {
      std::string record = std::string(at, ' ') + "procedure division.";
      record.replace(0, std::min(at, std::strlen(before)), before,
                     std::min(at, std::strlen(before)));
      RealWorldHint h;
      EXPECT_NE(h.Check(record), "") << record;
      RealWorldHint cut;
      EXPECT_EQ(cut.Check(record.substr(0, record.size() - 3)), "") << record;
    }
  }
  RealWorldHint once;
  EXPECT_NE(once.Check("procedure division."), "");
  EXPECT_EQ(once.Check(">>SOURCE FREE"), "");
  RealWorldHint after_header;
  EXPECT_EQ(after_header.Check("       PROCEDURE DIVISION."), "");
  EXPECT_EQ(after_header.Check("       procedure division."), "");  // a nested program's
  EXPECT_NE(after_header.Check("       >>SOURCE FREE"), "");
}

// A source read from its file, where the common 80-column line is taken from the reader's
// buffer in one step, gives the records the same source read line by line from memory gives:
// random programs of 80-column lines and others (line ends inside the text or the sequence area,
// lines of 79 and 81 characters, comments, lower case, tabs, every kind of line end), long
// enough to cross the file reader's buffer many times.
TEST(Preprocessor, FileLinesTakenWholeGiveTheRecordsOfTheLineByLineRead) {
  const std::string words[] = {
      "MOVE A TO B.",  "PROCEDURE DIVISION.", "P1.",   "PERFORM X", "DISPLAY \"a.b\"",
      "COPY M.",       "X SECTION.",          "EXIT.", "STOP RUN.", "move b to c",
      ">>SOURCE FIXED"};
  const std::string ends[] = {"\n", "\r\n", "\r"};
  std::mt19937 random(11);
  for (int round = 0; round < 4; ++round) {
    std::string file_text, memory_text;
    for (int i = 0; i < 6000; ++i) {
      std::string line = "000100" + std::string(random() % 8 == 0 ? "*" : " ") +
                         std::string(random() % 6, ' ') + words[random() % std::size(words)];
      line.resize(72, ' ');
      line += "IDENTIFY";
      switch (random() % 16) {
        case 0:
          line[7 + random() % 73] = '\n';  // two lines, one of them short
          break;
        case 1:
          line.pop_back();
          break;
        case 2:
          line += "Z";
          break;
        case 3:
          line[random() % 80] = '\t';
          break;
        case 4:
          line[random() % 6] = 'A';  // not a sequence number
          break;
        default:
          break;
      }
      const std::string& end = ends[random() % std::size(ends)];
      file_text += line + end;
      // In memory a CR alone is no line end: the line ends there with LF instead.
      memory_text += line + (end == "\r" ? "\n" : end);
    }
    file_text += "000100 LAST";
    memory_text += "000100 LAST";
    ScratchDir dir;
    FilePhysicalLines file;
    ASSERT_EQ(file.Open(dir.Put("A.CBL", file_text)), OpenStatus::kOk);
    TextPhysicalLines memory(memory_text);
    const std::string from_file = ViewRecords(file);
    const std::string from_memory = ViewRecords(memory);
    ASSERT_GT(from_memory.size(), 6000u * 10);
    // The first line that differs, if any, rather than two texts of half a megabyte.
    size_t at = 0;
    while (at < from_file.size() && at < from_memory.size() && from_file[at] == from_memory[at]) {
      ++at;
    }
    const size_t start =
        from_memory.rfind('\n', at) == std::string::npos ? 0 : from_memory.rfind('\n', at) + 1;
    EXPECT_EQ(from_file.substr(start, 200), from_memory.substr(start, 200)) << "round " << round;
    EXPECT_EQ(from_file.size(), from_memory.size());
  }
}

// The same where the CR of an 80-column line's CR LF is the last byte of the file reader's first
// buffer (of 64 KiB) and its LF the first of the next: one line end, not two.
TEST(Preprocessor, FileLineWhoseCrLfIsSplitByTheBuffer) {
  std::string line = "000100     MOVE A TO B.";
  line.resize(80, ' ');
  std::string text = "000100 EXIT.     \r\n";           // 19 bytes
  for (int i = 0; i < 798; ++i) text += line + "\r\n";  // 65,436 more
  ASSERT_EQ(text.size() + 80, 65535u);  // the next line's CR is the buffer's last byte
  text += line + "\r\n" + line + "\r\n";
  ScratchDir dir;
  FilePhysicalLines file;
  ASSERT_EQ(file.Open(dir.Put("A.CBL", text)), OpenStatus::kOk);
  TextPhysicalLines memory(text);
  const std::string from_memory = ViewRecords(memory);
  EXPECT_NE(from_memory.find(" @801\n"), std::string::npos);
  EXPECT_EQ(ViewRecords(file), from_memory);
}

// The first line where two record dumps differ and the lines around it, or "" when they agree.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const size_t line_start = a.rfind('\n', at == 0 ? 0 : at - 1);
  const size_t start = line_start == std::string::npos ? 0 : line_start + 1;
  return "common: " + a.substr(start, 160) + "\ngeneral: " + b.substr(start, 160);
}

// A random program of fixed-format lines that the common path takes, or looks at and hands on:
// every division, headers in and out of area A, comment entries, debugging lines and the
// WITH DEBUGGING MODE that switches them on, statements with asterisks (and `*>` comments,
// also in literals), lower case, tabs, continuations, blank and comment lines, full stops inside
// lines, COPY and REPLACE, lines of other lengths than 80, CR LF.
// `variable`: in variable format, where the text runs to column 250, with lines of up to 260
// columns.
std::string RandomFixedProgram(std::mt19937& random, int lines, bool variable = false) {
  const std::string openings[] = {"IDENTIFICATION DIVISION.",
                                  "PROGRAM-ID. P.",
                                  "AUTHOR. SOMEONE.",
                                  "REMARKS. FREE TEXT",
                                  "ENVIRONMENT DIVISION.",
                                  "SOURCE-COMPUTER. X WITH DEBUGGING MODE.",
                                  "DATA DIVISION.",
                                  "WORKING-STORAGE SECTION.",
                                  "PROCEDURE DIVISION.",
                                  "DECLARATIVES.",
                                  "END DECLARATIVES.",
                                  "MAIN SECTION.",
                                  "MAIN SECTION 10.",
                                  "P1.",
                                  "P-2 .",
                                  "EXIT.",
                                  "END PROGRAM P."};
  const std::string words[] = {
      "MOVE A TO B", "MOVE A TO B.", "COMPUTE X = Y * Z", "COMPUTE X = Y * Z.", "*> NOTE",
      "DISPLAY '*> NOT A COMMENT'", "DISPLAY \"a.b\".", "move b to c",
      // lower case (folded but in literals)
      "perform p1.", "compute x = y * z.", "display 'Mixed Case' x.", "copy m.", "p1.", "exit.",
      "procedure division.", "main section.", "with debugging mode.", "move \"a\" to b", "end-if.",
      "*> note", "display \"*> Not a comment\"", "PERFORM P1.", "PERFORM P1. P2.", "IF A = B",
      "END-IF", "STOP RUN.", ".", "P3", "SECTION", "COPY M.", "REPLACE ==A== BY ==B==.",
      "01 A PIC X.", "05 B PIC 9(4) VALUE 0.", "DISPLAY 'IT''S'.", "\"OPEN", "X*", ">>SOURCE FIXED",
      "DEBUGGING MODE", "WITH", "GOBACK.", "A.B"};
  const char indicators[] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', '*', '/', '-', 'D', 'd'};
  std::string text = variable ? "       >>SOURCE FORMAT IS VARIABLE\n" : "";
  for (int i = 0; i < lines; ++i) {
    std::string line = random() % 20 == 0 ? "00A100" : "000100";
    line += indicators[random() % std::size(indicators)];
    line += std::string(random() % 12, ' ');
    if (random() % 4 == 0) {
      line += openings[random() % std::size(openings)];
    } else {
      for (int k = 1 + static_cast<int>(random() % 3); k > 0; --k) {
        line += words[random() % std::size(words)];
        line += std::string(random() % 3, ' ');
      }
    }
    switch (random() % 10) {
      case 0:
        line.resize(7 + random() % 70, ' ');  // a short line
        break;
      case 1:
        line.resize(81 + random() % 10, 'Z');  // a long one
        if (variable) {
          // text up to and past column 250
          const char* const fillers[] = {"MOVE A TO B", "ADD 1 TO X",      "perform p1",
                                         "IF A = B",    "DISPLAY 'IT''S'", "COMPUTE X = Y * Z"};
          while (line.size() < 240) line += std::string(" ") + fillers[random() % 6];
          line.resize(200 + random() % 60, ' ');
        }
        break;
      case 2:
        line.resize(80, ' ');
        line[7 + random() % 73] = '\t';
        break;
      default:
        line.resize(72, ' ');
        line += "IDENTIFY";
        break;
    }
    text += line + (random() % 8 == 0 ? "\r\n" : "\n");
  }
  return text;
}

// A random program in free format: the lines of RandomFixedProgram() without their columns 1-7,
// indented anyhow, and comment lines.
std::string RandomFreeProgram(std::mt19937& random, int lines) {
  std::string fixed = RandomFixedProgram(random, lines);
  std::string text = ">>SOURCE FREE\n";
  size_t pos = 0;
  while (pos < fixed.size()) {
    size_t end = fixed.find('\n', pos);
    std::string line = fixed.substr(pos, end - pos);
    pos = end + 1;
    line = line.size() > 7 ? line.substr(7) : "";
    switch (random() % 8) {
      case 0:
        line = std::string(random() % 10, ' ') + "*> a Comment, \"quoted\"";
        break;
      case 1:
        line = std::string(random() % 4, ' ') + line;
        break;
      default:
        if (line.size() >= 8 && line.compare(line.size() - 8, 8, "IDENTIFY") == 0) {
          line.resize(line.size() - 8);  // no identification area here
        }
        break;
    }
    text += line + "\n";
  }
  return text;
}

// The common path gives the records of the general path, on random programs read from a file
// (80-column lines taken from the reader's buffer) and from memory, in fixed, variable and free
// format.
TEST(Preprocessor, CommonPathGivesTheRecordsOfTheGeneralPath) {
  std::mt19937 random(19);
  for (int round = 0; round < 80; ++round) {
    const std::string text = round % 4 == 3 ? RandomFreeProgram(random, 400)
                                            : RandomFixedProgram(random, 400, round % 4 == 2);
    ScratchDir dir;
    const std::string path = dir.Put("A.CBL", text);
    FilePhysicalLines file, general_file;
    ASSERT_EQ(file.Open(path), OpenStatus::kOk);
    ASSERT_EQ(general_file.Open(path), OpenStatus::kOk);
    const std::string general = ViewRecords(general_file, /*common_path=*/false);
    ASSERT_GT(general.size(), 400u * 4);
    EXPECT_EQ(FirstDifference(ViewRecords(file), general), "") << "round " << round;
    TextPhysicalLines memory(text);
    EXPECT_EQ(FirstDifference(ViewRecords(memory), general), "") << "round " << round;
    TextPhysicalLines memory_again(text);
    EXPECT_EQ(FirstDifference(StringRecords(memory_again), general), "") << "round " << round;
  }
}

}  // namespace
}  // namespace kel
