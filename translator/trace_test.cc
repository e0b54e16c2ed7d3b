#include "translator/trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "translator/driver.h"
#include "translator/recording_sink.h"

namespace kel {
namespace {

std::string Line(std::string_view text) { return "000100 " + std::string(text) + "\n"; }

std::string Lines(const std::vector<std::string_view>& texts) {
  std::string out;
  for (std::string_view t : texts) out += Line(t);
  return out;
}

// Translates `source` with the option string `options` (the shipped keyword table).
struct Traced {
  Traced(const std::string& source_text, std::string_view options) : source(source_text) {
    std::ifstream in(std::string(KEL_TABLE_DIR) + "COBTABLE.TXT");
    TextRecordSource table(std::string(std::istreambuf_iterator<char>(in), {}));
    Translator translator(console, sink, source);
    translator.LoadTable(table);
    translator.SetOptions(options);
    translator.Run();
  }
  std::vector<std::string> Dumps() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < sink.calls.size(); ++i) out.push_back(sink.Dump(i));
    return out;
  }
  // Every item text of every block that contains `what`.
  std::vector<std::string> Texts(std::string_view what) const {
    std::vector<std::string> out;
    for (const RecordingSink::Call& call : sink.calls) {
      for (int k = 0; k < call.count; ++k) {
        std::string text(call.items[k].text.trimmed());
        if (text.find(what) != std::string::npos) out.push_back(text);
      }
    }
    return out;
  }
  MemoryConsole console;
  RecordingSink sink;
  TextRecordSource source;
};

const std::string kProgram = Lines({
    "IDENTIFICATION DIVISION.",
    "PROGRAM-ID. TRACED.",
    "ENVIRONMENT DIVISION.",
    "DATA DIVISION.",
    "WORKING-STORAGE SECTION.",
    "01  A PIC X.",
    "PROCEDURE DIVISION.",
    "MAIN-PARA.",
    "    PERFORM SUB-PARA.",
    "    STOP RUN.",
    "SUB-PARA.",
    "    EXIT PROGRAM.",
    "LAST-PARA.",
    "    EXIT.",
    "FINAL-PARA.",
    "    STOP \"BYE\".",
});

const std::string kString1 = "STRING \"MAIN-PARA                     \", \"0001\"";
const std::string kDelimiter = "    DELIMITED SIZE INTO QUENTAR-PARAM";
const std::string kCall = "CALL \"QUPATH\" USING QUENTAR-PATH";

TEST(Trace, DormantWithTheBuiltInOptions) {
  Traced plain(kProgram, kBuiltInOptions);
  EXPECT_TRUE(plain.Texts("QU").empty());
  std::vector<std::string> dumps = plain.Dumps();
  EXPECT_NE(std::find(dumps.begin(), dumps.end(), "4  : W:STOP  : W:RUN"), dumps.end());
  EXPECT_NE(std::find(dumps.begin(), dumps.end(), "4  : W:EXIT  : W:PROGRAM"), dumps.end());
  EXPECT_EQ(dumps.size(), 18u);
}

TEST(Trace, EveryInsertion) {
  Traced t(kProgram, "1011101 3");
  const std::vector<std::string> expected = {
      "5  : X:IDENTIFICATION P:IDENTIFICATION  : W:DIVISION",
      "3  : X:PROGRAM-ID P:PROGRAM-ID",
      "2  : W:TRACED",
      "5  : X:ENVIRONMENT P:ENVIRONMENT  : W:DIVISION",
      "5  : X:DATA P:DATA  : W:DIVISION",
      "5  : X:WORKING-STORAGE P:WORKING-STORAGE  : W:SECTION",
      // The COPY, its full stop, and the marker copy of that full stop.
      "1 W:    COPY QUENTARPATH",
      "9 X:.  : W:01  : W:A  : W:PIC  : W:X",
      "5  : X:PROCEDURE P:PROCEDURE  : W:DIVISION",
      "3  : X:MAIN-PARA P:MAIN-PARA",
      // The first entry call moves the module name.
      "5  : W:MOVE   \"TRACED                        \" TO QUENTAR-PROCESS W:" + kString1 +
          " W:" + kDelimiter + " W:" + kCall,
      "4  : W:PERFORM  : W:SUB-PARA",
      // No full stop between the call and STOP RUN; the word break between them is dropped.
      "6  : W:STRING \"*** STOP RUN ***              \", \"9999\" W:" + kDelimiter + " W:" + kCall +
          " W:STOP W:RUN",
      "3  : X:SUB-PARA P:SUB-PARA",
      "6  : W:STRING \"*** EXIT PROGRAM ***          \", \"9999\" W:" + kDelimiter + " W:" + kCall +
          " W:EXIT W:PROGRAM",
      "3  : X:LAST-PARA P:LAST-PARA",
      // A paragraph that is an EXIT gets no entry call.
      "2  : W:EXIT",
      "3  : X:FINAL-PARA P:FINAL-PARA",
      "4  : W:STRING \"FINAL-PARA                    \", \"0002\" W:" + kDelimiter + " W:" + kCall,
      // STOP with a literal: no call.
      "3  : W:STOP L:\"BYE\"",
      "1 $:",
  };
  EXPECT_EQ(t.Dumps(), expected);
  // Each line is one word item as long as its template.
  std::vector<int> lengths;
  for (const RecordingSink::Call& call : t.sink.calls) {
    for (int k = 0; k < call.count; ++k) {
      std::string_view text = call.items[k].text.view();
      for (std::string_view start : {"    COPY", "MOVE   ", "STRING", "    DELIMITED", "CALL"}) {
        if (text.starts_with(start)) lengths.push_back(call.items[k].length);
      }
    }
  }
  EXPECT_EQ(lengths, (std::vector<int>{25, 65, 47, 50, 47, 47, 50, 47, 47, 50, 47, 47, 50, 47}));
}

TEST(Trace, PositionsFourAndFiveAlone) {
  // Position 4: the COPY and the EXIT PROGRAM call only.
  Traced four(kProgram, "1011001 3");
  EXPECT_EQ(four.Texts("COPY QUENTARPATH").size(), 1u);
  EXPECT_EQ(four.Texts("STRING").size(), 1u);
  EXPECT_EQ(four.Texts("*** EXIT PROGRAM ***").size(), 1u);
  // Position 5: program name, entry calls and STOP RUN; EXIT PROGRAM gets its call only when it
  // starts a paragraph.
  const std::string exits = Lines({"PROCEDURE DIVISION.", "A-PARA.", "    EXIT PROGRAM.", "B-PARA.",
                                   "    MOVE 1 TO X EXIT PROGRAM."});
  Traced five(exits, "1010101 3");
  EXPECT_TRUE(five.Texts("COPY").empty());
  EXPECT_EQ(five.Texts("*** EXIT PROGRAM ***").size(), 1u);
  EXPECT_EQ(five.Texts("\"B-PARA ").size(), 1u);
  // Without PROGRAM-ID the module has no name.
  EXPECT_EQ(
      five.Texts("MOVE   \""),
      std::vector<std::string>{"MOVE   \" unknown module name          \" TO QUENTAR-PROCESS"});
}

TEST(Trace, PointNumberWrapsAndMovesTheNameAgain) {
  std::string source = Line("PROCEDURE DIVISION.");
  for (int i = 0; i < 10001; ++i)
    source += Line("P" + std::to_string(i) + ".") + Line("    CONTINUE.");
  Traced t(source, "1010101 3");
  // The move line goes with every call numbered 0001 or lower: 0001, 0000 after the wrap, 0001.
  std::vector<std::string> moves = t.Texts("MOVE   \"");
  EXPECT_EQ(moves.size(), 3u);
  std::vector<std::string> strings = t.Texts("STRING");
  ASSERT_EQ(strings.size(), 10001u);
  EXPECT_EQ(strings[9998], "STRING \"P9998                         \", \"9999\"");
  EXPECT_EQ(strings[9999], "STRING \"P9999                         \", \"0000\"");
  EXPECT_EQ(strings[10000], "STRING \"P10000                        \", \"0001\"");
  // The second move line comes right before the 0000 call.
  int seen_strings = 0;
  bool moved_before_wrap = false;
  for (const RecordingSink::Call& call : t.sink.calls) {
    for (int k = 0; k + 1 < call.count; ++k) {
      if (call.items[k].text.view().starts_with("STRING")) ++seen_strings;
      if (call.items[k].text.view().starts_with("MOVE   ") &&
          call.items[k + 1].text.view().find("\"0000\"") != std::string_view::npos) {
        moved_before_wrap = seen_strings == 9999;
      }
    }
  }
  EXPECT_TRUE(moved_before_wrap);
}

TEST(Trace, TheEndItemIsNeverHeldOrDropped) {
  const std::vector<std::string> endings = {
      Line("PROCEDURE DIVISION.") + Line("MAIN.") + Line("    STOP"),
      Line("PROCEDURE DIVISION.") + Line("MAIN.") + Line("    MOVE 1 TO X EXIT"),
      Line("PROCEDURE DIVISION.") + Line("MAIN.") + Line("    EXIT"),
      Line("PROCEDURE DIVISION.") + Line("MAIN."),
      Line("IDENTIFICATION DIVISION.") + Line("PROGRAM-ID."),
  };
  for (const std::string& source : endings) {
    Traced t(source, "1011101 3");
    ASSERT_FALSE(t.sink.calls.empty()) << source;
    EXPECT_EQ(t.sink.Dump(t.sink.calls.size() - 1).substr(0, 3), "1 $") << source;
    // A held STOP or EXIT still reaches the flow analyser before the end.
    std::string last_word = source.substr(source.find_last_not_of(" \n") - 3, 4);
    if (last_word == "STOP" || last_word == "EXIT") {
      EXPECT_EQ(t.Texts(last_word).size(), 1u) << source;
    }
  }
}

TEST(Trace, ProgramNameWaitKeepsTheDivisionHeaders) {
  // PROGRAM-ID without a name: the next division header is still seen as one.
  Traced t(Lines({"IDENTIFICATION DIVISION.", "PROGRAM-ID.", "ENVIRONMENT DIVISION.",
                  "DATA DIVISION.", "PROCEDURE DIVISION.", "MAIN.", "    CONTINUE."}),
           "1010101 3");
  EXPECT_EQ(t.console.output(), "END OF INPUT REACHED\n");
  EXPECT_EQ(t.Texts("unknown module name").size(), 1u);
}

}  // namespace
}  // namespace kel
