/*
 * Builds, at compile time, the 256-slot table that tells the flow scans what an item's text means
 * to them. The text lists below are entered one by one into the slot computed from their first
 * eight characters, and each text gets one set of words for an item that is no word, one for a
 * word and one for a word of class "V". Compile-time checks stop the build when two texts meet in
 * a slot or the lists and enums disagree. The look-ups in the header read the finished table,
 * while FlowTextSpelling goes the other way, from a FlowText back to its text.
 */
#include "flow/flow_words.h"

#include <utility>

namespace kel {
namespace {

using flow_words_detail::Eight;
using flow_words_detail::SlotOf;
using flow_words_detail::Tables;

// A row may leave both words at kOther, as DIVISION does: neither statement scan stops at it, but
// it can still be recognised by its FlowText.
struct TableText {
  std::string_view text;
  FlowText word;
  FlowWord flow = FlowWord::kOther;     // of an item of any type
  ScopeWord scope = ScopeWord::kOther;  // of a word item
};

// A text may have at most 16 characters, since the table keeps columns 1 to 16 and a probe wants
// spaces after them; a longer one would not match itself. Its first eight must differ from those
// of the other texts. Synonyms such as EXEC and EXECUTE, END-OF-PAGE and EOP, or SORT and MERGE
// keep their own FlowText but share a ScopeWord.
constexpr TableText kTexts[] = {
    {"", FlowText::kBlank, FlowWord::kBlank},
    {".", FlowText::kFullStop, FlowWord::kFullStop},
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
    {"DEPENDING", FlowText::kDepending, FlowWord::kDepending},
    {"UNTIL", FlowText::kUntil, FlowWord::kUntil},
    {"VARYING", FlowText::kVarying, FlowWord::kVarying},
    {"WITH", FlowText::kWith, FlowWord::kWith},
    {"TEST", FlowText::kTest, FlowWord::kTest},
    {"TIMES", FlowText::kTimes, FlowWord::kTimes},
    {"THRU", FlowText::kThru, FlowWord::kThru},
    {"THROUGH", FlowText::kThrough, FlowWord::kThrough},
    {"FOREVER", FlowText::kForever, FlowWord::kForever},
    {"TO", FlowText::kTo, FlowWord::kTo},
    {"RUN", FlowText::kRun, FlowWord::kRun},
    {"PROGRAM", FlowText::kProgram, FlowWord::kProgram},
    {"END-IF", FlowText::kEndIf, FlowWord::kOther, ScopeWord::kEndIf},
    {"EVALUATE", FlowText::kEvaluate, FlowWord::kOther, ScopeWord::kEvaluate},
    {"OTHER", FlowText::kOther, FlowWord::kOther, ScopeWord::kWhenOther},
    {"END-EVALUATE", FlowText::kEndEvaluate, FlowWord::kOther, ScopeWord::kEndEvaluate},
    {"END-PERFORM", FlowText::kEndPerform, FlowWord::kOther, ScopeWord::kEndPerform},
    {"EXEC", FlowText::kExec, FlowWord::kOther, ScopeWord::kExec},
    {"EXECUTE", FlowText::kExecute, FlowWord::kOther, ScopeWord::kExec},
    {"END-EXEC", FlowText::kEndExec, FlowWord::kOther, ScopeWord::kEndExec},
    {"NOT", FlowText::kNot, FlowWord::kOther, ScopeWord::kNot},
    {"END", FlowText::kEnd, FlowWord::kOther, ScopeWord::kEnd},
    {"END-OF-PAGE", FlowText::kEndOfPage, FlowWord::kOther, ScopeWord::kEndOfPage},
    {"EOP", FlowText::kEop, FlowWord::kOther, ScopeWord::kEndOfPage},
    {"INVALID", FlowText::kInvalid, FlowWord::kOther, ScopeWord::kInvalid},
    {"SIZE", FlowText::kSize, FlowWord::kOther, ScopeWord::kSize},
    {"ERROR", FlowText::kError, FlowWord::kOther, ScopeWord::kError},
    {"OVERFLOW", FlowText::kOverflow, FlowWord::kOther, ScopeWord::kOverflow},
    {"EXCEPTION", FlowText::kException, FlowWord::kOther, ScopeWord::kException},
    {"PROCEDURE", FlowText::kProcedure},
    {"DIVISION", FlowText::kDivision},
    {"SECTION", FlowText::kSection},
    {"IDENTIFICATION", FlowText::kIdentification},
    {"ID", FlowText::kId},
    {"ENVIRONMENT", FlowText::kEnvironment},
    {"DATA", FlowText::kData},
    {"DECLARATIVES", FlowText::kDeclaratives},
    {"KEY", FlowText::kKey},
    {"CYCLE", FlowText::kCycle},
    {"CICS", FlowText::kCics},
    {"XCTL", FlowText::kXctl},
    {"SORT", FlowText::kSort, FlowWord::kOther, ScopeWord::kSort},
    {"MERGE", FlowText::kMerge, FlowWord::kOther, ScopeWord::kSort},
};

// The statements that take conditional phrases and their END- words, in the order of ScopeVerb
// (from kRead) and of FlowText (from kRead and from kEndRead).
constexpr std::string_view kVerbs[] = {
    "READ",   "RETURN", "WRITE",    "REWRITE",  "DELETE",  "START",
    "SEARCH", "ADD",    "SUBTRACT", "MULTIPLY", "DIVIDE",  "COMPUTE",
    "CALL",   "STRING", "UNSTRING", "ACCEPT",   "DISPLAY", "RECEIVE",
};
// Entry i has to be the END- word of kVerbs[i], because MakeTables numbers both lists with one
// index; a swapped pair would close the wrong statement.
constexpr std::string_view kVerbEnds[] = {
    "END-READ",   "END-RETURN", "END-WRITE",    "END-REWRITE",  "END-DELETE",  "END-START",
    "END-SEARCH", "END-ADD",    "END-SUBTRACT", "END-MULTIPLY", "END-DIVIDE",  "END-COMPUTE",
    "END-CALL",   "END-STRING", "END-UNSTRING", "END-ACCEPT",   "END-DISPLAY", "END-RECEIVE",
};
// ScopeVerb::kCount also counts kNone, which has no text: 19 - 1 = 18 verbs.
constexpr size_t kVerbCount = static_cast<size_t>(ScopeVerb::kCount) - 1;
static_assert(std::size(kVerbs) == kVerbCount && std::size(kVerbEnds) == kVerbCount);
// The END- words must follow the verbs directly in FlowText, as their values are computed from
// kRead and kEndRead plus an index.
static_assert(static_cast<size_t>(FlowText::kEndRead) - static_cast<size_t>(FlowText::kRead) ==
              kVerbCount);

// The words of a scope scan that can only pass over the item when no scope is open: a sentence
// holding nothing else is not scanned.
constexpr bool ScopeActs(ScopeWord w) {
  // Written as a list of exceptions, so a ScopeWord added later counts as acting and its sentences
  // are scanned until it is named here.
  return !(w == ScopeWord::kOther || w == ScopeWord::kOtherVerb || w == ScopeWord::kFullStop ||
           w == ScopeWord::kEnd || w == ScopeWord::kError || w == ScopeWord::kWhenOther ||
           w == ScopeWord::kEndExec || IsVerb(w) || IsVerbEnd(w));
}

// SIZE, OVERFLOW and EXCEPTION stand beside ON because COBOL lets the ON be left out, so the
// phrase may begin with them.
constexpr bool OpensPhrase(ScopeWord w) {
  return w == ScopeWord::kNot || w == ScopeWord::kAt || w == ScopeWord::kOn ||
         w == ScopeWord::kInvalid || w == ScopeWord::kSize || w == ScopeWord::kOverflow ||
         w == ScopeWord::kException || w == ScopeWord::kEndOfPage || w == ScopeWord::kWhen;
}

// The marks follow from the two words. IF is a stop that acts in both scans: 1 + 4 + 2 + 8 = 15.
// WHEN may also open a phrase, which adds 16 and gives 31. READ says nothing to the plain scan and
// can't act by itself in the scope scan, so it gets 2.
constexpr ItemWords Words(FlowText text, FlowWord flow, ScopeWord scope) {
  ItemWords w;
  w.text = text;
  w.flow = flow;
  w.scope = scope;
  if (IsScanStop(flow)) {
    w.marks |= ItemWords::kPlainStop;
    if (flow != FlowWord::kFullStop) w.marks |= ItemWords::kPlainActs;
  }
  if (scope != ScopeWord::kOther) {
    w.marks |= ItemWords::kScopeStop;
    if (ScopeActs(scope)) w.marks |= ItemWords::kScopeActs;
    if (OpensPhrase(scope)) w.marks |= ItemWords::kScopePhrase;
  }
  return w;
}

constexpr Tables MakeTables() {
  Tables t;
  // Every text of no table word: no flow word, and a word of class "V" is another verb.
  for (size_t i = 0; i < static_cast<size_t>(FlowText::kCount); ++i) {
    // Runs before the texts are entered, since put overwrites these entries. The row of kNone
    // isn't overwritten, and it is what an unsuccessful probe leads to.
    const FlowText text = static_cast<FlowText>(i);
    t.words[i][0] = Words(text, FlowWord::kOther, ScopeWord::kOther);
    t.words[i][1] = Words(text, FlowWord::kOther, ScopeWord::kOther);
    t.words[i][2] = Words(text, FlowWord::kOther, ScopeWord::kOtherVerb);
  }
  auto put = [&t](std::string_view text, FlowText word, FlowWord flow, ScopeWord scope) {
    const uint64_t first = Eight(text);
    const size_t slot = SlotOf(first);
    // kNone marks a free slot. A clash is noted here and turned into a build error by the
    // static_assert below.
    if (t.slot_words[slot] != FlowText::kNone) t.distinct = false;
    // PROCEDURE, for example, is kept as "PROCEDUR" here and as "E" with seven spaces in seconds.
    t.firsts[slot] = first;
    t.slot_words[slot] = word;
    const size_t i = static_cast<size_t>(word);
    t.seconds[slot] = Eight(text, 8);
    // A blank item that is no word is never looked at as blank; only an item that is no word
    // ends a sentence as a full stop in the scope scan.
    t.words[i][0] = Words(word, flow == FlowWord::kBlank ? FlowWord::kOther : flow,
                          word == FlowText::kFullStop ? ScopeWord::kFullStop : ScopeWord::kOther);
    t.words[i][1] = Words(word, flow, scope);
    // A word of class "V" keeps the scope meaning its text has; without one it still counts as
    // another verb, which ends a phrase.
    t.words[i][2] = Words(word, flow, scope == ScopeWord::kOther ? ScopeWord::kOtherVerb : scope);
  };
  for (const TableText& w : kTexts) put(w.text, w.word, w.flow, w.scope);
  for (size_t v = 0; v < kVerbCount; ++v) {
    // Verb 0 is kNone, so the first entry, READ, becomes 1. Its END- word then gets kVerbEnd + 1 =
    // 20 + 1 = 21, from which EndedVerb finds the verb again.
    const ScopeVerb verb = static_cast<ScopeVerb>(v + 1);
    put(kVerbs[v], static_cast<FlowText>(static_cast<size_t>(FlowText::kRead) + v),
        FlowWord::kOther, VerbWord(verb));
    put(kVerbEnds[v], static_cast<FlowText>(static_cast<size_t>(FlowText::kEndRead) + v),
        FlowWord::kOther, VerbEndWord(verb));
  }
  for (size_t slot = 0; slot < t.slot_words.size(); ++slot) {
    // Has to come after the last put, because the entries are copied. An unused slot gets the row
    // of kNone.
    t.slot_item_words[slot] = t.words[static_cast<size_t>(t.slot_words[slot])];
  }
  return t;
}

constexpr Tables kMadeTables = MakeTables();
static_assert(kMadeTables.distinct,
              "two flow texts share a slot: choose another multiplier in flow_words.h");
static_assert(kMadeTables.words[0][1] == ItemWords() && kMadeTables.words[0][2] == kOtherVerbWords,
              "the sentence pass gives a word of no table text these words without a look-up");
// kNone is the one value without a text, hence the minus one; each verb brings two texts.
static_assert(std::size(kTexts) + 2 * kVerbCount == static_cast<size_t>(FlowText::kCount) - 1,
              "every table text has its FlowText");

}  // namespace

namespace flow_words_detail {
// Stands outside the unnamed namespace so that the extern declaration in the header refers to it.
// The value is a constant, so it is ready before any code runs at start-up.
const Tables kTables = kMadeTables;
}  // namespace flow_words_detail

// Searches the rows first, then finds verbs by their distance from kRead: kEndAdd lies 25 after
// it, and 25 - 18 = 7 is END-ADD in kVerbEnds. kNone matches nothing and gives an empty text, as
// kBlank does through its own row.
std::string_view FlowTextSpelling(FlowText word) {
  for (const TableText& w : kTexts) {
    if (w.word == word) return w.text;
  }
  const size_t i = static_cast<size_t>(word);
  const size_t read = static_cast<size_t>(FlowText::kRead);
  if (i >= read && i < read + kVerbCount) return kVerbs[i - read];
  if (i >= read + kVerbCount && i < read + 2 * kVerbCount) return kVerbEnds[i - read - kVerbCount];
  return {};
}

}  // namespace kel
