#include "translator/reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/console.h"
#include "translator/item_script_test_util.h"

namespace kel {
namespace {

// A source line: `text` starts in column 8 (area A); column 7 holds `indicator`.
std::string Line(std::string_view text, char indicator = ' ') {
  return "000100" + std::string(1, indicator) + std::string(text) + "\n";
}

// One item as the dumps show it: the items' test notation, "$!" for the end item with the
// end-of-input flag raised.
std::string Show(const Item& item, bool end_flag) {
  if (item.type == ItemType::kEnd && end_flag) return "$!";
  return ItemToken(item);
}

// The reader stack over a source text and a small keyword table.
struct Reader {
  explicit Reader(std::string source, Division division = Division::kProcedure,
                  std::vector<std::string_view> more_keys = {})
      : messages(console),
        table(messages),
        records(std::move(source)),
        lines(records, messages),
        tokenizer(lines, state),
        items(tokenizer, table, state, last_class) {
    messages.BindLineCounter(&lines.record_count());
    state.sentence.division = division;
    for (std::string_view line :
         {" MOVE                          V12", " PROC                          J08",
          "D01                            L08"}) {
      table.Insert(line);
    }
    for (std::string_view line : more_keys) table.Insert(line);
    table.Balance();
  }

  // Every item up to the second end item, shown and joined by spaces.
  std::string All() {
    std::string out;
    Item item;
    for (int guard = 0; guard < 10000; ++guard) {
      items.Next(item);
      if (!out.empty()) out += ' ';
      out += Show(item, state.input.end_of_input);
      if (state.input.end_of_input) break;
    }
    return out;
  }

  MemoryConsole console;
  Messages messages;
  KeywordTable table;
  TextRecordSource records;
  LineReader lines;
  RunState state;
  Tokenizer tokenizer;
  ItemClass last_class = ItemClass::kNone;
  ItemReader items;
};

TEST(Reader, ItemsOfShortSources) {
  struct Case {
    std::string source;
    char division;
    std::string items;
  };
  const std::vector<Case> cases = {
      // An empty source: one empty line, no items, then the two end items.
      {"", 'P', "$ $!"},
      // A blank line is a comment line.
      {"      \n", 'P', "X *:*BLANK $ $!"},
      // Blank up to column 72 (what stands after it does not count); a word after column 22.
      {std::string(72, ' ') + "IDENTIFY\n", 'P', "X *:*BLANK $ $!"},
      {std::string(30, ' ') + "MOVE A TO B.\n", 'P', "_ W:MOVE/V _ W:A _ W:TO _ W:B . $ $!"},
      // Apostrophes are not quotes.
      {Line("    MOVE 'A' TO B."), 'P', "_ W:MOVE/V _ W:'A' _ W:TO _ W:B . $ $!"},
      // Area A is columns 8 to 11 (11 only outside the DATA DIVISION). Scanning starts in
      // column 1, so every line begins with a word break.
      {Line("PARA-1."), 'P', "_ P:PARA-1 . $ $!"},
      {Line("   X."), 'P', "_ P:X . $ $!"},
      {Line("   X."), 'D', "_ W:X . $ $!"},
      {Line("    X."), 'P', "_ W:X . $ $!"},
      // Parentheses cut words only in the PROCEDURE DIVISION.
      {Line("    A(I)"), 'P', "_ W:A ( W:I ) $ $!"},
      {Line("    PIC X(10)."), 'D', "_ W:PIC _ W:X(10) . $ $!"},
      // Separators need a space after them (the end of the line counts as one).
      {Line("    A.B ZERO,1 A=B X, Y;"), 'P', "_ W:A.B _ W:ZERO,1 _ W:A=B _ W:X , _ W:Y ; $ $!"},
      {Line("    ( ) = ."), 'P', "_ ( _ ) _ = _ . $ $!"},
      // The characters beside those that end words (by code) are part of words, also past the
      // sixteenth character of a word.
      {Line("    A!#$%&*+-/0:<>?B ABCDEFGHIJKLMNOPQRSTU(1)X\"Q\""), 'P',
       "_ W:A!#$%&*+-/0:<>?B _ W:ABCDEFGHIJKLMNOPQRSTU ( W:1 ) W:X L:\"Q\" $ $!"},
      {Line("    ABCDEFGHIJKLMNOPQRSTU(1)X!"), 'D', "_ W:ABCDEFGHIJKLMNOPQRSTU(1)X! $ $!"},
      // Literals: doubled quotes stay, an unterminated literal is closed at the line end.
      {Line("    \"A\"\"B\" \"OPEN"), 'P',
       "_ L:\"A\"\"B\" _ L:\"OPEN" + std::string(49, ' ') + "\" $ $!"},
      // A comment line: the marker carries no text of its own (not the text of ELSE, which
      // ends in column 72), then the comment.
      {Line(std::string(61, ' ') + "ELSE") + Line(" NOTE", '*') + Line("    X"), 'P',
       "_ W:ELSE X *:* NOTE _ W:X $ $!"},
      {Line("PAGE", '/'), 'P', "X *:/PAGE $ $!"},
      // A level number starts a DATA DIVISION sentence; elsewhere 05 is an ordinary word.
      // (The sentence word count is not reset here: no statement handler.)
      {Line("05  A PIC X.") + Line("05  B."), 'D',
       "_ W:05 _ W:A _ W:PIC _ W:X . _ P:05 _ W:B . $ $!"},
      {Line("01  A."), 'D', "_ W:01/L _ W:A . $ $!"},
      {Line("01  A."), 'P', "_ P:01 _ W:A . $ $!"},
      // Structure words are words whatever their column.
      {Line("PROC A."), 'P', "_ P:PROC/J _ W:A . $ $!"},
      // A "-" in column 7 of a line's first record belongs to a word.
      {Line("AB", '-'), 'P', "_ W:-AB $ $!"},
      // Colon names never reach the consumers; a final one still leaves both end items.
      {Line("    :NAME MOVE") + Line("X", ':') + Line("    :LAST"), 'P', "_ _ W:MOVE/V X _ $ $!"},
      // Lower case does not match upper-case keys.
      {Line("    move"), 'P', "_ W:move $ $!"},
  };
  for (const Case& c : cases) {
    Reader reader(c.source, static_cast<Division>(c.division));
    EXPECT_EQ(reader.All(), c.items) << "source: " << c.source;
  }
}

TEST(Reader, ApostrophesOpenLiteralsInRealWorldMode) {
  Reader reader(Line("    MOVE 'A''B' TO C'D'E. 'OPEN"));
  reader.state.real_world = true;
  EXPECT_EQ(reader.All(), "_ W:MOVE/V _ L:'A''B' _ W:TO _ W:C L:'D' W:E . _ L:'OPEN" +
                              std::string(34, ' ') + "' $ $!");
}

TEST(Reader, NoStructureCommandsInsideExecBlocksInRealWorldMode) {
  const std::vector<std::string_view> keys = {" EXEC                          V12",
                                              " END-EXEC                      R12",
                                              "PSELECT                        J12"};
  const std::string source = Line("    SELECT EXEC SQL SELECT A INTO :B") +
                             Line("    FROM T END-EXEC SELECT") + Line("    EXEC SQL") +
                             Line("    SELECT");
  struct Case {
    bool real_world;
    std::string items;
  };
  const std::vector<Case> cases = {
      // SELECT stays a structure command outside the blocks, and in every place when the
      // source is not read as real COBOL.
      // (A colon word is a structure name there, taken out of the stream.)
      {false,
       "_ W:SELECT/J _ W:EXEC/V _ W:SQL _ W:SELECT/J _ W:A _ W:INTO _ _ W:FROM _ W:T _ "
       "W:END-EXEC/R _ W:SELECT/J _ W:EXEC/V _ W:SQL _ W:SELECT/J $ $!"},
      // Inside EXEC ... END-EXEC it is a plain word, also when the block goes on over lines,
      // and a host variable after a colon stays in the statement.
      {true,
       "_ W:SELECT/J _ W:EXEC/V _ W:SQL _ W:SELECT _ W:A _ W:INTO _ W::B _ W:FROM _ W:T _ "
       "W:END-EXEC/R _ W:SELECT/J _ W:EXEC/V _ W:SQL _ W:SELECT $ $!"},
  };
  for (const Case& c : cases) {
    Reader reader(source, Division::kProcedure, keys);
    reader.state.real_world = c.real_world;
    EXPECT_EQ(reader.All(), c.items) << "real world: " << c.real_world;
  }
}

TEST(Reader, ColonNameIsPending) {
  Reader reader(Line("    :LOOP-ONE-NAME-LONGER-THAN-TWENTY WHILE"));
  reader.All();
  EXPECT_EQ(reader.state.input.pending_name.view(), ":LOOP-ONE-NAME-LONGE");
}

TEST(Reader, ContinuedLiteralIsOneItem) {
  // The literal runs to column 72 of the first line; the continuation reopens it with a quote.
  std::string first = Line("    MOVE \"ABC");
  std::string second = "000200-       \"DEF\" TO X.\n";
  Reader reader(first + second);
  std::string literal = "\"ABC" + std::string(72 - 20, ' ') + "DEF\"";
  EXPECT_EQ(reader.All(), "_ W:MOVE/V _ L:" + literal + " _ W:TO _ W:X . $ $!");
}

TEST(Reader, ContinuationWithoutQuoteAndBlankContinuation) {
  std::string source = Line("    MOVE AB") + "000200-       \n" + "000300-           CD TO X.\n";
  Reader reader(source);
  // Columns 8 to 11 are ignored and leading spaces skipped: a continued word goes on right
  // after the last non-space character of the line before.
  EXPECT_EQ(reader.All(), "_ W:MOVE/V _ W:ABCD _ W:TO _ W:X . $ $!");
  EXPECT_EQ(reader.lines.record_count(), 3);
  // Procedure names split over two lines are one name each.
  Reader split(Line("    PERFORM  PA") + "000200-               SS.\n" + Line("    GO TO CON") +
               "000400-                   -WRITE-GF-6.\n");
  EXPECT_EQ(split.All(), "_ W:PERFORM _ W:PASS . _ W:GO _ W:TO _ W:CON-WRITE-GF-6 . $ $!");
}

TEST(Reader, LineOverThousandCharactersGives0110AndKeepsTheRecord) {
  // 72 + 15 full continuations of 61 characters = 987; the 16th would pass 1000.
  std::string source = Line("    A" + std::string(59, ' ') + "A");
  for (int i = 0; i < 16; ++i) source += "000200-    " + std::string(61, 'B') + "\n";
  source += Line("    C.");
  Reader reader(source);
  Item item;
  std::vector<std::string> words;
  while (!reader.state.input.end_of_input) {
    reader.items.Next(item);
    if (item.type == ItemType::kWord) words.push_back(item.text.str());
  }
  // The 16th record's first 13 characters complete the line; the record then starts a line of
  // its own, scanned from column 1 (its "-" is part of a word).
  EXPECT_EQ(words, (std::vector<std::string>{"A", "A" + std::string(1000 - 72, 'B'), "-",
                                             std::string(61, 'B'), "C"}));
  // The message shows the record counter: the 16th continuation record (line 17) is in hand.
  EXPECT_EQ(reader.console.output(),
            "** 0110 ERROR    at line         17  Non numeric literal too long. Limit 1000 "
            "chars\n");
}

// Records as views that stand where a file's buffer would have them: columns 1-6 hold a
// sequence number, the record is not padded, and what follows its end is not spaces.
class ViewRecords final : public RecordSource {
 public:
  explicit ViewRecords(std::vector<std::string> records) : records_(std::move(records)) {}
  bool Read(std::string*) override { return false; }  // the line reader takes views
  bool ReadView(std::string_view* record, std::string*) override {
    if (next_ == records_.size()) return false;
    const std::string& r = records_[next_++];
    held_ = r + std::string(kLineSlack, 'X');
    for (size_t i = 0; i < 6 && i < r.size(); ++i) held_[i] = static_cast<char>('1' + i);
    *record = std::string_view(held_.data(), r.size());
    return true;
  }

 private:
  std::vector<std::string> records_;
  std::string held_;
  size_t next_ = 0;
};

// The same records read whole by Read() (the line reader's copy of each), padded to `width`
// columns: 80 as a fixed-format file gives them, none as the preprocessor does in wide mode.
class PaddedRecords final : public RecordSource {
 public:
  PaddedRecords(std::vector<std::string> records, size_t width)
      : records_(std::move(records)), width_(width) {}
  bool Read(std::string* record) override {
    if (next_ == records_.size()) return false;
    *record = records_[next_++];
    if (record->size() < width_) record->resize(width_, ' ');
    return true;
  }

 private:
  std::vector<std::string> records_;
  size_t width_;
  size_t next_ = 0;
};

TEST(Reader, RecordViewsGiveTheLinesOfPaddedRecords) {
  // Short records, blank ones, continuations, records past column 72, and in wide mode past 80.
  const std::vector<std::string> records = {
      "",
      "      ",
      "000100",
      "000100 ",
      "000100     MOVE A TO B.",
      "000100     DISPLAY \"OPEN",
      "000200-    \"LITERAL\"",
      "000300     PERFORM PA",
      "000400-        SS.",
      "000500*COMMENT",
      "000600" + std::string(66, ' ') + "IDENT",
      "000700     X" + std::string(60, 'Y') + "ZZZZZZZZZZZZZZZZZZZZ",
      "000800     Y" + std::string(100, 'W'),
      "000900-",
  };
  for (bool wide : {false, true}) {
    MemoryConsole console;
    Messages messages(console);
    ViewRecords views(records);
    PaddedRecords padded(records, wide ? 0 : kRecordWidth);
    LineReader from_views(views, messages);
    LineReader from_padded(padded, messages);
    from_views.SetWide(wide);
    from_padded.SetWide(wide);
    for (int n = 0;; ++n) {
      const bool more = from_views.NextLine();
      ASSERT_EQ(more, from_padded.NextLine()) << n;
      if (!more) break;
      EXPECT_EQ(from_views.line(), from_padded.line()) << "line " << n << (wide ? " wide" : "");
      EXPECT_EQ(from_views.data()[from_views.length()], ' ') << n;
    }
  }
}

TEST(Reader, RecordCounterRunsOneRecordAhead) {
  Reader reader(Line("    A") + Line("    B"));
  Item item;
  std::vector<int64_t> counts;
  for (int i = 0; i < 6; ++i) {
    reader.items.Next(item);
    if (item.type == ItemType::kWord) counts.push_back(reader.lines.record_count());
  }
  // While line 1 is scanned record 2 has been read; the last line shows its own number.
  EXPECT_EQ(counts, (std::vector<int64_t>{2, 2}));
}

TEST(Reader, LongRecordsAndCrLf) {
  // Columns past 72 are ignored (73-80 are the identification area and beyond 80 nothing).
  std::string record = "000100     MOVE" + std::string(57, ' ') + "IGNORED-TEXT-PAST-COLUMN-72\r\n";
  Reader reader(record);
  EXPECT_EQ(reader.All(), "_ W:MOVE/V $ $!");
}

TEST(Reader, DataNameFollowsALevelNumber) {
  // After a level number (the collector's note) a word is a data name. The class is provisional:
  // it survives only when option position 6 has the table add the missing name.
  Reader plain(Line("    WS-A"), Division::kData);
  plain.last_class = ItemClass::kLevelNumber;
  plain.state.sentence.word_count = 3;
  EXPECT_EQ(plain.All(), "_ W:WS-A $ $!");

  Reader adding(Line("    WS-A"), Division::kData);
  adding.state.options = "1010020 3";
  adding.last_class = ItemClass::kLevelNumber;
  adding.state.sentence.word_count = 3;
  EXPECT_EQ(adding.All(), "_ W:WS-A/D $ $!");
  EXPECT_EQ(adding.table.size(), 4);
}

TEST(Reader, ClassifiedWordsAreCounted) {
  Reader reader(Line("    MOVE A TO B. PROC"));
  reader.All();
  // MOVE, A, TO, B are counted; the structure word PROC and the separators are not.
  EXPECT_EQ(reader.state.sentence.word_count, 4);
}

// Reads `source` item by item through Next(), through NextInRun() with the cursor open over the
// whole source as the run loop holds it, and through the full step alone, and expects the same
// items, counts and notes of all three. The collector's note of the last class is kept as it
// keeps it; with `turns`, now and then a division header changes the division within a line.
void ExpectStepsAgree(const std::string& source, Division division,
                      const std::vector<std::string_view>& keys, bool real_world, bool add_names,
                      std::mt19937* turns) {
  Reader fast(source, division, keys);
  Reader in_run(source, division, keys);
  Reader full(source, division, keys);
  for (Reader* reader : {&fast, &in_run, &full}) {
    reader->state.real_world = real_world;
    if (add_names) reader->state.options = "1010020 3";
  }
  Item a;
  Item r;
  Item b;
  ItemReader::Cursor cursor = in_run.items.OpenCursor();
  for (int guard = 0; guard < 2000 && !full.state.input.end_of_input; ++guard) {
    fast.items.Next(a);
    in_run.items.NextInRun(cursor, r);
    full.items.NextInFull(b);
    const std::string where = "source: " + source + " item " + std::to_string(guard) +
                              (real_world ? " real-world" : "") + (add_names ? " adding" : "");
    for (Reader* reader : {&fast, &in_run}) {
      const Item& item = reader == &fast ? a : r;
      const std::string which = where + (reader == &fast ? " Next()" : " NextInRun()");
      ASSERT_EQ(Show(item, reader->state.input.end_of_input),
                Show(b, full.state.input.end_of_input))
          << which;
      ASSERT_EQ(std::string_view(item.text), std::string_view(b.text)) << which;
      ASSERT_EQ(item.column, b.column) << which;
      ASSERT_EQ(item.indent, b.indent) << which;
      ASSERT_EQ(item.level, b.level) << which;
      ASSERT_EQ(item.length, b.length) << which;
      ASSERT_EQ(reader->state.sentence.word_count, full.state.sentence.word_count) << which;
      ASSERT_EQ(reader->state.input.in_exec_block, full.state.input.in_exec_block) << which;
      ASSERT_EQ(reader->state.input.pending_name.view(), full.state.input.pending_name.view())
          << which;
      ASSERT_EQ(reader->table.size(), full.table.size()) << which;
    }
    // The collector notes the class of each word; a full stop starts a new sentence.
    const bool turn = turns != nullptr && (*turns)() % 40 == 0;
    const Division next_division = turns == nullptr
                                       ? division
                                       : std::array{Division::kData, Division::kProcedure,
                                                    Division::kEnvironment}[(*turns)() % 3];
    for (Reader* reader : {&fast, &in_run, &full}) {
      const Item& item = reader == &fast ? a : reader == &in_run ? r : b;
      if (item.type != ItemType::kSpace) reader->last_class = item.cls;
      if (item.type == ItemType::kFullStop) reader->state.sentence.word_count = 0;
      if (turn) reader->state.sentence.division = next_division;
    }
  }
  in_run.items.CloseCursor(cursor);
  ASSERT_TRUE(full.state.input.end_of_input) << source;
}

// Keys that share first and last characters and lengths with the words of the tests below.
const std::vector<std::string_view> kLookalikeKeys = {
    " MOVE                          V12", " M0VE                          R12",
    " EXEC                          V12", " END-EXEC                      R12",
    "PSELECT                        J12", " ZZ                            D00",
    "D05                            L08", " A                             R00"};

// Next()'s fast steps (word breaks, plain words) and those of NextInRun() must give what the
// full step gives: random lines of the characters that start, end or go on in words, read by
// all three in every division and both modes.
TEST(Reader, FastStepsGiveWhatTheFullStepGives) {
  const std::vector<std::string_view> pieces = {
      "MOVE", "MOVX", "M0VE", "A", "AB", "01", "1", "05", "123", "D01", "X(30)", "(", ")", ".", ",",
      ";", "=", ":", "\"", "'", "-", "+", "*", "WS-A", "P1.", "A.B", "A,B", "A;B", "\xC3\x89", "\t",
      "EXEC", "END-EXEC", "PROC", "SELECT", "ZZ",
      std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-ABCDEF"),
      // Literals: short, doubled quotes, one too long for the short step.
      "\"Y\"", "'N'", "\"A\"\"B\"", "'A''B'", "\"A'B\"",
      "\"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-ABC\""};
  std::mt19937 random(17);
  for (int run = 0; run < 240; ++run) {
    std::string source;
    const int lines = 1 + static_cast<int>(random() % 6);
    for (int l = 0; l < lines; ++l) {
      std::string text;
      const size_t width = random() % 70;
      while (text.size() < width) {
        if (random() % 3 == 0) text += std::string(1 + random() % 12, ' ');
        text += pieces[random() % pieces.size()];
      }
      const int kind = static_cast<int>(random() % 10);
      source += kind == 0 ? Line(text, '*') : kind == 1 ? "000100-" + text + "\n" : Line(text);
    }
    const Division division =
        std::array{Division::kData, Division::kProcedure, Division::kEnvironment}[random() % 3];
    const bool real_world = random() % 2 == 0;
    const bool add_names = random() % 4 == 0;
    ExpectStepsAgree(source, division, kLookalikeKeys, real_world, add_names, &random);
    if (HasFatalFailure()) return;
  }
}

// The entries of the DATA DIVISION: level numbers in area A and B, with and without an entry of
// the table, after a full stop within a line; data names after them that may be keys or not,
// with and without names to add; the words after those.
TEST(Reader, QuickStepsReadDataEntriesAsTheFullStep) {
  const std::string source = Line(" 01  WS-A.") + Line("     05  WS-B  PIC X(30) VALUE SPACES.") +
                             Line("     1  WS-C  PIC 9 VALUE 1.") +
                             Line("        88  FLAG-ON VALUE \"Y\".") +
                             Line("    77 ZZ PIC 99 COMP-3.") +
                             Line("01 A. 5 B. 05 C. 123 D. 1 5.") + Line("   1  MOVE. 05 A 05 B.");
  for (bool real_world : {false, true}) {
    for (bool add_names : {false, true}) {
      ExpectStepsAgree(source, Division::kData, kLookalikeKeys, real_world, add_names, nullptr);
    }
  }
}

}  // namespace
}  // namespace kel
