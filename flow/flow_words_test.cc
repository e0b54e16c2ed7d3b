/*
 * Checks how the text, type and class of a sentence item become the words and marks that steer the
 * scans, and that one item read alone and a whole sentence read in one pass give the same answer.
 * A table of spellings with their expected readings pins down ClassifyItem(), and a shorter one
 * pins down its stop marks. The sentence tests then take ClassifyItem() as the reference for what
 * StatementScan reports after Classify(). Each scan is set up in the same order, options,
 * sentence, Classify(), before WordsAt() or NextStop() is read. Those tests run with the default
 * options and with FlowOptions::RealWorld(), which stop at different items.
 */
#include "flow/flow_words.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "calls/calls_sink.h"
#include "flow/statement_scan.h"
#include "flow/test_sentences.h"
#include "platform/console.h"

namespace kel {
namespace {

// Builds a lone item without a block. The defaults make a word item of no class, so a case names a
// type or class only where that matters. The length is the size of `text` as given, spaces
// included.
BlockItem Item(std::string_view text, char type = 'W', char cls = ' ') {
  BlockItem item;
  item.text.Assign(text);
  item.length = static_cast<int>(text.size());
  item.type = type;
  item.cls = cls;
  return item;
}

// What a word item holding `text` says to the scans; `scope` is its ScopeWord when its class is
// not "V" (with class "V", kOther reads kOtherVerb).
struct WordCase {
  const char* text;
  // kBlank stands for an empty text and kNone for a text that is not in the word table, so the two
  // must not be swapped in a row.
  FlowText table;
  FlowWord flow;
  ScopeWord scope;
};

// The kOther of FlowWord and ScopeWord means "no word of this kind". FlowText::kOther is something
// else: the text OTHER, whose scope word is kWhenOther. These aliases keep the two meanings apart
// in the rows below.
constexpr FlowWord kNoFlow = FlowWord::kOther;
constexpr ScopeWord kNoScope = ScopeWord::kOther;

// Spellings may share a scope word while keeping table texts of their own: EXEC and EXECUTE both
// give kExec, END-OF-PAGE and EOP both give kEndOfPage. A verb and its END- form are built from
// the same ScopeVerb, as READ and END-READ are from kRead. A new FlowText value needs a row here
// to have its flow and scope words checked against fixed values, since the spelling test below
// looks only at its text.
const WordCase kWordCases[] = {
    {"", FlowText::kBlank, FlowWord::kBlank, kNoScope},
    {".", FlowText::kFullStop, FlowWord::kFullStop, kNoScope},
    {"IF", FlowText::kIf, FlowWord::kIf, ScopeWord::kIf},
    {"AT", FlowText::kAt, FlowWord::kAt, ScopeWord::kAt},
    {"ON", FlowText::kOn, FlowWord::kOn, ScopeWord::kOn},
    {"WHEN", FlowText::kWhen, FlowWord::kWhen, ScopeWord::kWhen},
    {"ELSE", FlowText::kElse, FlowWord::kElse, ScopeWord::kElse},
    {"PERFORM", FlowText::kPerform, FlowWord::kPerform, ScopeWord::kPerform},
    {"GO", FlowText::kGo, FlowWord::kGo, ScopeWord::kGo},
    {"STOP", FlowText::kStop, FlowWord::kStop, ScopeWord::kStop},
    {"EXIT", FlowText::kExit, FlowWord::kExit, ScopeWord::kExit},
    {"GOBACK", FlowText::kGoback, FlowWord::kGoback, ScopeWord::kGoback},
    {"DEPENDING", FlowText::kDepending, FlowWord::kDepending, kNoScope},
    {"UNTIL", FlowText::kUntil, FlowWord::kUntil, kNoScope},
    {"VARYING", FlowText::kVarying, FlowWord::kVarying, kNoScope},
    {"WITH", FlowText::kWith, FlowWord::kWith, kNoScope},
    {"TEST", FlowText::kTest, FlowWord::kTest, kNoScope},
    {"TIMES", FlowText::kTimes, FlowWord::kTimes, kNoScope},
    {"THRU", FlowText::kThru, FlowWord::kThru, kNoScope},
    {"THROUGH", FlowText::kThrough, FlowWord::kThrough, kNoScope},
    {"FOREVER", FlowText::kForever, FlowWord::kForever, kNoScope},
    {"TO", FlowText::kTo, FlowWord::kTo, kNoScope},
    {"RUN", FlowText::kRun, FlowWord::kRun, kNoScope},
    {"PROGRAM", FlowText::kProgram, FlowWord::kProgram, kNoScope},
    {"END-IF", FlowText::kEndIf, kNoFlow, ScopeWord::kEndIf},
    {"EVALUATE", FlowText::kEvaluate, kNoFlow, ScopeWord::kEvaluate},
    {"OTHER", FlowText::kOther, kNoFlow, ScopeWord::kWhenOther},
    {"END-EVALUATE", FlowText::kEndEvaluate, kNoFlow, ScopeWord::kEndEvaluate},
    {"END-PERFORM", FlowText::kEndPerform, kNoFlow, ScopeWord::kEndPerform},
    {"EXEC", FlowText::kExec, kNoFlow, ScopeWord::kExec},
    {"EXECUTE", FlowText::kExecute, kNoFlow, ScopeWord::kExec},
    {"END-EXEC", FlowText::kEndExec, kNoFlow, ScopeWord::kEndExec},
    {"NOT", FlowText::kNot, kNoFlow, ScopeWord::kNot},
    {"END", FlowText::kEnd, kNoFlow, ScopeWord::kEnd},
    {"END-OF-PAGE", FlowText::kEndOfPage, kNoFlow, ScopeWord::kEndOfPage},
    {"EOP", FlowText::kEop, kNoFlow, ScopeWord::kEndOfPage},
    {"INVALID", FlowText::kInvalid, kNoFlow, ScopeWord::kInvalid},
    {"SIZE", FlowText::kSize, kNoFlow, ScopeWord::kSize},
    {"ERROR", FlowText::kError, kNoFlow, ScopeWord::kError},
    {"OVERFLOW", FlowText::kOverflow, kNoFlow, ScopeWord::kOverflow},
    {"EXCEPTION", FlowText::kException, kNoFlow, ScopeWord::kException},
    {"READ", FlowText::kRead, kNoFlow, VerbWord(ScopeVerb::kRead)},
    {"RETURN", FlowText::kReturn, kNoFlow, VerbWord(ScopeVerb::kReturn)},
    {"WRITE", FlowText::kWrite, kNoFlow, VerbWord(ScopeVerb::kWrite)},
    {"REWRITE", FlowText::kRewrite, kNoFlow, VerbWord(ScopeVerb::kRewrite)},
    {"DELETE", FlowText::kDelete, kNoFlow, VerbWord(ScopeVerb::kDelete)},
    {"START", FlowText::kStart, kNoFlow, VerbWord(ScopeVerb::kStart)},
    {"SEARCH", FlowText::kSearch, kNoFlow, VerbWord(ScopeVerb::kSearch)},
    {"ADD", FlowText::kAdd, kNoFlow, VerbWord(ScopeVerb::kAdd)},
    {"SUBTRACT", FlowText::kSubtract, kNoFlow, VerbWord(ScopeVerb::kSubtract)},
    {"MULTIPLY", FlowText::kMultiply, kNoFlow, VerbWord(ScopeVerb::kMultiply)},
    {"DIVIDE", FlowText::kDivide, kNoFlow, VerbWord(ScopeVerb::kDivide)},
    {"COMPUTE", FlowText::kCompute, kNoFlow, VerbWord(ScopeVerb::kCompute)},
    {"CALL", FlowText::kCall, kNoFlow, VerbWord(ScopeVerb::kCall)},
    {"STRING", FlowText::kString, kNoFlow, VerbWord(ScopeVerb::kString)},
    {"UNSTRING", FlowText::kUnstring, kNoFlow, VerbWord(ScopeVerb::kUnstring)},
    {"ACCEPT", FlowText::kAccept, kNoFlow, VerbWord(ScopeVerb::kAccept)},
    {"DISPLAY", FlowText::kDisplay, kNoFlow, VerbWord(ScopeVerb::kDisplay)},
    {"RECEIVE", FlowText::kReceive, kNoFlow, VerbWord(ScopeVerb::kReceive)},
    {"END-READ", FlowText::kEndRead, kNoFlow, VerbEndWord(ScopeVerb::kRead)},
    {"END-RETURN", FlowText::kEndReturn, kNoFlow, VerbEndWord(ScopeVerb::kReturn)},
    {"END-WRITE", FlowText::kEndWrite, kNoFlow, VerbEndWord(ScopeVerb::kWrite)},
    {"END-REWRITE", FlowText::kEndRewrite, kNoFlow, VerbEndWord(ScopeVerb::kRewrite)},
    {"END-DELETE", FlowText::kEndDelete, kNoFlow, VerbEndWord(ScopeVerb::kDelete)},
    {"END-START", FlowText::kEndStart, kNoFlow, VerbEndWord(ScopeVerb::kStart)},
    {"END-SEARCH", FlowText::kEndSearch, kNoFlow, VerbEndWord(ScopeVerb::kSearch)},
    {"END-ADD", FlowText::kEndAdd, kNoFlow, VerbEndWord(ScopeVerb::kAdd)},
    {"END-SUBTRACT", FlowText::kEndSubtract, kNoFlow, VerbEndWord(ScopeVerb::kSubtract)},
    {"END-MULTIPLY", FlowText::kEndMultiply, kNoFlow, VerbEndWord(ScopeVerb::kMultiply)},
    {"END-DIVIDE", FlowText::kEndDivide, kNoFlow, VerbEndWord(ScopeVerb::kDivide)},
    {"END-COMPUTE", FlowText::kEndCompute, kNoFlow, VerbEndWord(ScopeVerb::kCompute)},
    {"END-CALL", FlowText::kEndCall, kNoFlow, VerbEndWord(ScopeVerb::kCall)},
    {"END-STRING", FlowText::kEndString, kNoFlow, VerbEndWord(ScopeVerb::kString)},
    {"END-UNSTRING", FlowText::kEndUnstring, kNoFlow, VerbEndWord(ScopeVerb::kUnstring)},
    {"END-ACCEPT", FlowText::kEndAccept, kNoFlow, VerbEndWord(ScopeVerb::kAccept)},
    {"END-DISPLAY", FlowText::kEndDisplay, kNoFlow, VerbEndWord(ScopeVerb::kDisplay)},
    {"END-RECEIVE", FlowText::kEndReceive, kNoFlow, VerbEndWord(ScopeVerb::kReceive)},
    {"PROCEDURE", FlowText::kProcedure, kNoFlow, kNoScope},
    {"DIVISION", FlowText::kDivision, kNoFlow, kNoScope},
    {"SECTION", FlowText::kSection, kNoFlow, kNoScope},
    {"IDENTIFICATION", FlowText::kIdentification, kNoFlow, kNoScope},
    {"ID", FlowText::kId, kNoFlow, kNoScope},
    {"ENVIRONMENT", FlowText::kEnvironment, kNoFlow, kNoScope},
    {"DATA", FlowText::kData, kNoFlow, kNoScope},
    {"DECLARATIVES", FlowText::kDeclaratives, kNoFlow, kNoScope},
    {"KEY", FlowText::kKey, kNoFlow, kNoScope},
    {"CYCLE", FlowText::kCycle, kNoFlow, kNoScope},
    {"CICS", FlowText::kCics, kNoFlow, kNoScope},
    {"XCTL", FlowText::kXctl, kNoFlow, kNoScope},
    // Near misses: a letter more or less, another letter case, a text past column 16 or 30.
    {"PERFORMS", FlowText::kNone, kNoFlow, kNoScope},
    {"PERFOR", FlowText::kNone, kNoFlow, kNoScope},
    {"perform", FlowText::kNone, kNoFlow, kNoScope},
    {"GO-TO", FlowText::kNone, kNoFlow, kNoScope},
    {"EXECUTED", FlowText::kNone, kNoFlow, kNoScope},
    {"EVALUATE-FLAG", FlowText::kNone, kNoFlow, kNoScope},
    {"END-EVALUATE-X", FlowText::kNone, kNoFlow, kNoScope},
    {"END-SUBTRACTS", FlowText::kNone, kNoFlow, kNoScope},
    {"IDENTIFICATIONS", FlowText::kNone, kNoFlow, kNoScope},
    {"DEPENDING                    X", FlowText::kNone, kNoFlow, kNoScope},
    {"IF               X", FlowText::kNone, kNoFlow, kNoScope},
    {" IF", FlowText::kNone, kNoFlow, kNoScope},
    {"..", FlowText::kNone, kNoFlow, kNoScope},
    {" .", FlowText::kNone, kNoFlow, kNoScope},
    {".                      X", FlowText::kNone, kNoFlow, kNoScope},
    {"WS-CNT-0543", FlowText::kNone, kNoFlow, kNoScope},
    // Only the first 30 of the 80 columns count: a text after them does not.
    {"PERFORM                       P1", FlowText::kPerform, FlowWord::kPerform,
     ScopeWord::kPerform},
    {"END-IF                        "
     "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
     FlowText::kEndIf, kNoFlow, ScopeWord::kEndIf},
};

// Each row is read as a plain word, as a verb and as several non-word types, because the flow word
// and the scope word react differently to type and class.
TEST(FlowWordsTest, EveryWordInEachFormTheBlockCarries) {
  for (const WordCase& c : kWordCases) {
    const std::string text = c.text;
    // A word item, of no class and of class "V".
    ItemWords w = ClassifyItem(Item(text));
    EXPECT_EQ(w.text, c.table) << text;
    EXPECT_EQ(w.flow, c.flow) << text;
    EXPECT_EQ(w.scope, c.scope) << text;
    // For a word item of no class, ClassifyWord() must give the same result as ClassifyItem(), so
    // a change to one has to be carried over to the other.
    EXPECT_EQ(ClassifyWord(Item(text)), w) << text;
    ItemWords verb = ClassifyItem(Item(text, 'W', 'V'));
    EXPECT_EQ(verb.flow, c.flow) << text;
    // Class "V" only fills a gap: IF keeps kIf, while WS-CNT-0543, which has no scope word, turns
    // from kOther into kOtherVerb.
    EXPECT_EQ(verb.scope, c.scope == ScopeWord::kOther ? ScopeWord::kOtherVerb : c.scope) << text;
    // An item of another type (a literal, a separator, a comment): the same flow word but kBlank,
    // and no scope word but the full stop.
    for (char type : {'L', ',', '*', 'X', '('}) {
      ItemWords other = ClassifyItem(Item(text, type));
      // The flow word comes from the text whatever the type, so a literal holding IF still reads
      // kIf. The blank is the exception: an empty literal reads kOther, where an empty word item
      // reads kBlank.
      EXPECT_EQ(other.flow, c.flow == FlowWord::kBlank ? FlowWord::kOther : c.flow)
          << text << " " << type;
      // The scope word does depend on the type. IF as a literal gives kOther, and the full stop
      // goes the opposite way: "." gives kFullStop here but kOther as a word item.
      EXPECT_EQ(other.scope,
                c.table == FlowText::kFullStop ? ScopeWord::kFullStop : ScopeWord::kOther)
          << text << " " << type;
    }
    // The table text is read from any item type.
    EXPECT_EQ(FlowTextOf(Item(text, 'L')), c.table) << text;
    // Only the text decides here too: of all the rows just "." is a full stop, while "..", " ."
    // and "." followed later by an X are not.
    EXPECT_EQ(IsFullStopText(Item(text, '.')), c.table == FlowText::kFullStop) << text;
    EXPECT_EQ(FlowTextOf(Item(text, 'P')), c.table) << text;
  }
}

// Goes from word to spelling and back. Two values with the same spelling would fail here, because
// the lookup can return only one of them.
TEST(FlowWordsTest, EveryTableTextIsFoundBySpelling) {
  // Relies on the enumerators from kFullStop up to kCount being contiguous and each having a
  // spelling. A value without one has to stay outside this range, as kBlank does, which is checked
  // on its own after the loop.
  for (int i = static_cast<int>(FlowText::kFullStop); i < static_cast<int>(FlowText::kCount); ++i) {
    const FlowText word = static_cast<FlowText>(i);
    const std::string_view spelling = FlowTextSpelling(word);
    // An empty spelling ends the test at once, since looking it up would give kBlank and hide
    // which value lacks its text.
    ASSERT_FALSE(spelling.empty()) << i;
    EXPECT_EQ(FlowTextOf(Item(spelling)), word) << spelling;
  }
  EXPECT_EQ(FlowTextOf(Item("")), FlowText::kBlank);
}

// Which scans stop at an item and which may act on it: "P" a plain stop, "p" one that acts, "S"
// and "s" the same with COBOL-85 scope.
std::string Marks(const ItemWords& w) {
  // The letters are added in a fixed order, so equal marks give equal strings, and an item with no
  // marks gives an empty string.
  std::string m;
  if (w.marks & ItemWords::kPlainStop) m += 'P';
  if (w.marks & ItemWords::kPlainActs) m += 'p';
  if (w.marks & ItemWords::kScopeStop) m += 'S';
  if (w.marks & ItemWords::kScopeActs) m += 's';
  return m;
}

// A flow word alone does not make a stop: UNTIL has one and still carries no marks. Stopping and
// acting are separate as well: a "." of type '.' stops both scans but acts in neither, and MOVE
// stops only the scope scan. PERFORM as a literal loses its scope marks but keeps the plain ones,
// because only its scope word depends on the type.
TEST(FlowWordsTest, StopAndActingMarks) {
  const struct {
    BlockItem item;
    const char* marks;
  } cases[] = {
      {Item("PERFORM", 'W', 'V'), "PpSs"},
      {Item("IF", 'W', 'V'), "PpSs"},
      {Item("ELSE"), "PpSs"},
      {Item(".", '.'), "PS"},
      {Item(".", 'W'), "P"},          // a word "." is no full stop to the scope scan
      {Item("MOVE", 'W', 'V'), "S"},  // a verb only ends a phrase scope
      {Item("READ", 'W', 'V'), "S"},
      {Item("END-READ"), "S"},
      {Item("END"), "S"},
      {Item("EVALUATE"), "Ss"},
      {Item("END-IF"), "Ss"},
      {Item("INVALID"), "Ss"},
      {Item("EXEC"), "Ss"},
      {Item("UNTIL"), ""},
      {Item("WS-A"), ""},
      {Item(" ", ' '), ""},
      {Item("PERFORM", 'L'), "Pp"},  // the plain scan stops at any item holding its words
  };
  // The message shows the text, type and class of the item, since several cases share a text and
  // differ only in those.
  for (const auto& c : cases) {
    EXPECT_EQ(Marks(ClassifyItem(c.item)), c.marks)
        << c.item.text.trimmed() << " " << c.item.type << c.item.cls;
  }
}

// The stops the sentence pass finds: each NextStop() from every entry, as "entry>stop".
std::string Stops(const std::string& sentence, const FlowOptions& options, int* header) {
  // The scan needs a console and a record list to be constructed, but nothing here reads what they
  // receive.
  MemoryConsole console;
  CallsRecordList sink;
  StatementScan scan(console, sink);
  // The options decide which items are stops, so they are set before the sentence is classified.
  scan.SetOptions(options);
  auto block = test_blocks::MakeBlock(sentence, "CALLS.TXT", false);
  scan.SetSentence(block.get(), block->count);
  *header = scan.Classify();
  std::string out;
  // Goes one past the last item on purpose: an entry with no stop at or after it must answer
  // count() + 1, which is the "8>8" of a sentence of seven items.
  for (int k = 1; k <= scan.count() + 1; ++k) {
    out += std::to_string(k) + ">" + std::to_string(scan.NextStop(k)) + " ";
  }
  // Asked again from the start (a cursor set back): the same stops.
  out += "1>" + std::to_string(scan.NextStop(1));
  return out;
}

TEST(FlowWordsTest, SentencePassFindsTheStopsOfTheScanAndTheHeader) {
  // No check below expects -1, so a header that was never written would show up.
  int header = -1;
  // MOVE A PERFORM B UNTIL C .
  EXPECT_EQ(Stops("MOVE A PERFORM B UNTIL C .", FlowOptions(), &header),
            "1>3 2>3 3>3 4>7 5>7 6>7 7>7 8>8 1>3");
  // Zero means the pass reached the end of the sentence without meeting an area-A name or the end
  // item.
  EXPECT_EQ(header, 0);
  // Here MOVE is a stop, being a verb, so entry 1 answers 1 instead of 3. Entry 2 lies past it and
  // goes on to PERFORM at 3. UNTIL at 5 is no stop under either set of options, so entries 4 to 7
  // answer 7, the full stop.
  EXPECT_EQ(Stops("MOVE A PERFORM B UNTIL C .", FlowOptions::RealWorld(), &header),
            "1>1 2>3 3>3 4>7 5>7 6>7 7>7 8>8 1>1");
  EXPECT_EQ(header, 0);
  // The pass ends at an area-A name or the end item.
  Stops("MOVE A @P B", FlowOptions(), &header);
  // The result is the position of the item that ended the pass: MOVE is 1, A is 2 and @P is 3.
  EXPECT_EQ(header, 3);
  Stops("$", FlowOptions(), &header);
  EXPECT_EQ(header, 1);
}

TEST(FlowWordsTest, SentencePassGivesEachItemItsWords) {
  // Items of every kind the block carries, some of them twice in other forms: the pass must give
  // each what ClassifyItem() gives it.
  auto block = test_blocks::MakeBlock(
      "MOVE A TO B PERFORM P1 THRU P2 IF X ELSE GO TO P3 'IF' , READ F AT END STOP RUN END-READ "
      "EVALUATE K WHEN OTHER EXIT PROGRAM END-EVALUATE WS-CNT-0543 X/R .");
  // These items come after the sentence's own full stop, so the pass is also checked beyond the
  // first one. They repeat words from the sentence under other types and classes, which would
  // expose a pass that looked at the text alone.
  test_blocks::AddItem(block.get(), "PERFORM", 'L', ' ');
  test_blocks::AddItem(block.get(), ".", 'W', ' ');
  test_blocks::AddItem(block.get(), "IF", '*', ' ');
  // Differs from the next item only by its leading space, which is enough to make it a different
  // text: the table above reads " IF" as kNone.
  test_blocks::AddItem(block.get(), " ELSE", ' ', ' ');
  test_blocks::AddItem(block.get(), "ELSE", ' ', ' ');
  test_blocks::AddItem(block.get(), "", 'W', ' ');
  test_blocks::AddItem(block.get(), "STOP", 'W', 'V');
  test_blocks::AddItem(block.get(), ".", '.', ' ');
  // ClassifyItem() takes no options, so the words must come out the same under both sets; only the
  // choice of stops may differ.
  for (const FlowOptions& options : {FlowOptions(), FlowOptions::RealWorld()}) {
    MemoryConsole console;
    CallsRecordList sink;
    StatementScan scan(console, sink);
    scan.SetOptions(options);
    scan.SetSentence(block.get(), block->count);
    // A nonzero result means the pass ended early, and the items after that point could not be
    // compared.
    ASSERT_EQ(scan.Classify(), 0);
    for (int k = 1; k <= scan.count(); ++k) {
      EXPECT_EQ(scan.WordsAt(k), ClassifyItem(scan.At(k))) << k << " " << scan.At(k).text.trimmed();
    }
  }
}

TEST(FlowWordsTest, SentencePassAgreesWithClassifyItemOnRandomSentences) {
  // Sentences of random items: every table text, texts that share its first eight characters or
  // all but its last, names, blanks and texts after a space, of every type and class the block
  // carries. The pass must give each item what ClassifyItem() gives it, and stop at exactly the
  // items whose marks make them stops of the scan.
  std::vector<std::string> texts = {"", " ", " IF", "WS-CNT-0001", "P00000-EXIT", "X", "12",
                                    "'A'", ".", ",", "PERFORMS", "PERFORM-X", "END-READX"};
  // Each spelling adds near misses: PERFORM gives PERFORMX and PERFOR. Those longer than eight
  // characters add one that matches in the first eight only: END-EVALUATE gives END-EVAL-NOT,
  // while EVALUATE, with exactly eight, adds none.
  for (size_t i = 0; i < static_cast<size_t>(FlowText::kCount); ++i) {
    const std::string spelling(FlowTextSpelling(static_cast<FlowText>(i)));
    // Values without a spelling are skipped, because substr() with a size of zero minus one would
    // add only another empty text, and the blank texts are already in the list.
    if (spelling.empty()) continue;
    texts.push_back(spelling);
    texts.push_back(spelling + "X");
    texts.push_back(spelling.substr(0, spelling.size() - 1));
    if (spelling.size() > 8) texts.push_back(spelling.substr(0, 8) + "-NOT");
  }
  // Repeated entries weight the draw: 'W' comes up three times in twelve and ' ' twice. The draw
  // below uses the literal sizes 12 and 4, so they must change together with these arrays.
  const char kTypes[] = {'W', 'W', 'W', ' ', ' ', 'L', '.', ',', '(', '*', 'X', 'T'};
  const char kClasses[] = {' ', 'V', 'R', 'D'};
  // The fixed seed makes a build draw the same sentences on each run, so a failure can be repeated
  // from the round and item it prints.
  std::mt19937 random(17);
  for (int round = 0; round < 400; ++round) {
    SentenceBlock block;
    // Gives 1 to 60 items, never an empty sentence. Nothing forces a full stop at the end, so
    // sentences whose last items are followed by no stop occur as well.
    const int count = 1 + static_cast<int>(random() % 60);
    for (int k = 0; k < count; ++k) {
      test_blocks::AddItem(&block, texts[random() % texts.size()], kTypes[random() % 12],
                           kClasses[random() % 4]);
    }
    for (const FlowOptions& options : {FlowOptions(), FlowOptions::RealWorld()}) {
      MemoryConsole console;
      CallsRecordList sink;
      StatementScan scan(console, sink);
      scan.SetOptions(options);
      scan.SetSentence(&block, block.count);
      ASSERT_EQ(scan.Classify(), 0);
      // Picks the mark that counts as a stop under these options; the acting marks play no part in
      // NextStop().
      const uint8_t stop = options.cobol85_scope ? ItemWords::kScopeStop : ItemWords::kPlainStop;
      int next_stop = scan.count() + 1;
      // Walking backwards keeps the nearest stop at or after k in next_stop without searching.
      // With five items and stops at 2 and 4 it starts at 6, stays 6 at item 5, becomes 4 for
      // items 4 and 3, then 2 for items 2 and 1. It also asks NextStop() from ever earlier
      // entries, the reverse of the order in Stops().
      for (int k = scan.count(); k >= 1; --k) {
        const ItemWords want = ClassifyItem(scan.At(k));
        ASSERT_EQ(scan.WordsAt(k), want) << round << " " << k << " " << scan.At(k).text.trimmed();
        // This has to come before the comparison, because an item that is itself a stop must
        // answer with its own position.
        if (want.marks & stop) next_stop = k;
        ASSERT_EQ(scan.NextStop(k), next_stop) << round << " " << k;
      }
    }
  }
}

}  // namespace
}  // namespace kel
