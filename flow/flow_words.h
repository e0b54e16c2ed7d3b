// The words of the flow analysis: what the first 30 columns of a sentence block item say to the
// header scan, the statement scan and the COBOL-85 scope scan, found by one table probe per item
// (the scans used to compare every item's text with a dozen words each, some items several times).
// Tested by flow_words_test.cc (every word in the forms the block carries) and the flow tests.
#ifndef KEL_FLOW_FLOW_WORDS_H_
#define KEL_FLOW_FLOW_WORDS_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "flow/sentence_block.h"
#include "platform/bytes.h"

namespace kel {

// Every text the analysis looks for; kNone for any other. An item's text is one of them when its
// first 30 columns are that text followed by spaces (kBlank: 30 spaces).
enum class FlowText : uint8_t {
  kNone,
  kBlank,
  kFullStop,
  kIf,
  kAt,
  kOn,
  kWhen,
  kElse,
  kPerform,
  kGo,
  kStop,
  kExit,
  kGoback,
  kDepending,
  kUntil,
  kVarying,
  kWith,
  kTest,
  kTimes,
  kThru,
  kThrough,
  kForever,
  kTo,
  kRun,
  kProgram,
  kEndIf,
  kEvaluate,
  kOther,
  kEndEvaluate,
  kEndPerform,
  kExec,
  kExecute,
  kEndExec,
  kNot,
  kEnd,
  kEndOfPage,
  kEop,
  kInvalid,
  kSize,
  kError,
  kOverflow,
  kException,
  // The statements that take conditional phrases, in the order of ScopeVerb, then their END-
  // words in the same order.
  kRead,
  kReturn,
  kWrite,
  kRewrite,
  kDelete,
  kStart,
  kSearch,
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kCompute,
  kCall,
  kString,
  kUnstring,
  kAccept,
  kDisplay,
  kReceive,
  kEndRead,
  kEndReturn,
  kEndWrite,
  kEndRewrite,
  kEndDelete,
  kEndStart,
  kEndSearch,
  kEndAdd,
  kEndSubtract,
  kEndMultiply,
  kEndDivide,
  kEndCompute,
  kEndCall,
  kEndString,
  kEndUnstring,
  kEndAccept,
  kEndDisplay,
  kEndReceive,
  // The headers and the words some statements end with.
  kProcedure,
  kDivision,
  kSection,
  kIdentification,
  kId,
  kEnvironment,
  kData,
  kDeclaratives,
  kKey,
  kCycle,
  kCics,
  kXctl,
  kSort,
  kMerge,
  kCount,
};

// The text of a table word (empty for kNone and kBlank).
std::string_view FlowTextSpelling(FlowText word);

// The words the plain statement scan and the conditional scan act on. Of any item, whatever its
// type, but kBlank only of a word item (the only place a blank text is looked at).
enum class FlowWord : uint8_t {
  kOther,  // any other text
  kBlank,  // 30 spaces
  kFullStop,
  kIf,
  kAt,
  kOn,
  kWhen,
  kElse,
  kPerform,
  kGo,
  kStop,
  kExit,
  kGoback,
  kDepending,
  kUntil,
  kVarying,
  kWith,
  kTest,
  kTimes,
  kThru,
  kThrough,
  kForever,
  kTo,
  kRun,
  kProgram,
};

// True for the words at which the statement or conditional scan does something other than go on
// to the next item: a full stop, ELSE, and the words that open a statement it analyses.
constexpr bool IsScanStop(FlowWord word) {
  constexpr uint32_t kStops =
      1u << static_cast<int>(FlowWord::kFullStop) | 1u << static_cast<int>(FlowWord::kIf) |
      1u << static_cast<int>(FlowWord::kAt) | 1u << static_cast<int>(FlowWord::kOn) |
      1u << static_cast<int>(FlowWord::kWhen) | 1u << static_cast<int>(FlowWord::kElse) |
      1u << static_cast<int>(FlowWord::kPerform) | 1u << static_cast<int>(FlowWord::kGo) |
      1u << static_cast<int>(FlowWord::kStop) | 1u << static_cast<int>(FlowWord::kExit) |
      1u << static_cast<int>(FlowWord::kGoback);
  return (kStops >> static_cast<int>(word) & 1) != 0;
}

// True for the words that open a conditional statement: IF, AT, ON and WHEN.
constexpr bool IsConditionalWord(FlowWord word) {
  return word == FlowWord::kIf || word == FlowWord::kAt || word == FlowWord::kOn ||
         word == FlowWord::kWhen;
}

// The statements whose conditional phrases the scope scan knows.
enum class ScopeVerb : uint8_t {
  kNone,
  kRead,
  kReturn,
  kWrite,
  kRewrite,
  kDelete,
  kStart,
  kSearch,
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kCompute,
  kCall,
  kString,
  kUnstring,
  kAccept,
  kDisplay,
  kReceive,
  kCount,
};

// The words the scope scan acts on: a full stop of any item, the rest only of word items. The
// verbs are the first values, so that a verb word converts to its ScopeVerb and back.
enum class ScopeWord : uint8_t {
  kOther = static_cast<uint8_t>(ScopeVerb::kCount),
  kVerbEnd,  // END-READ ... END-RECEIVE: kVerbEnd + verb
  kFullStop = kVerbEnd + static_cast<uint8_t>(ScopeVerb::kCount),
  kIf,
  kElse,
  kEndIf,
  kEvaluate,
  kWhen,
  kWhenOther,  // OTHER
  kEndEvaluate,
  kPerform,
  kEndPerform,
  kGo,
  kStop,
  kExit,
  kGoback,
  kExec,
  kEndExec,
  kNot,
  kAt,
  kOn,
  kEnd,
  kEndOfPage,
  kInvalid,
  kSize,
  kError,
  kOverflow,
  kException,
  kSort,       // SORT or MERGE: its INPUT and OUTPUT PROCEDUREs are performed
  kOtherVerb,  // another statement verb (class "V")
};

constexpr ScopeWord VerbWord(ScopeVerb v) { return static_cast<ScopeWord>(v); }
constexpr ScopeWord VerbEndWord(ScopeVerb v) {
  return static_cast<ScopeWord>(static_cast<uint8_t>(ScopeWord::kVerbEnd) +
                                static_cast<uint8_t>(v));
}
constexpr bool IsVerb(ScopeWord w) {
  return w != ScopeWord::kOther &&
         static_cast<uint8_t>(w) < static_cast<uint8_t>(ScopeVerb::kCount);
}
constexpr bool IsVerbEnd(ScopeWord w) {
  return static_cast<uint8_t>(w) >= static_cast<uint8_t>(ScopeWord::kVerbEnd) &&
         static_cast<uint8_t>(w) < static_cast<uint8_t>(ScopeWord::kFullStop);
}
constexpr ScopeVerb EndedVerb(ScopeWord w) {
  return static_cast<ScopeVerb>(static_cast<uint8_t>(w) -
                                static_cast<uint8_t>(ScopeWord::kVerbEnd));
}

// What an item says to each scan, with the marks the sentence pass collects. Four bytes kept
// together, so that the pass over a sentence copies one in one move.
struct alignas(4) ItemWords {
  // Marks: the item is a stop of the plain scan (IsScanStop) or of the scope scan (any word but
  // kOther); a stop whose scan may do more than pass over it (plain: any stop but the full stop;
  // scope: any word that opens, closes or transfers, not verbs, END- words of verbs, END, ERROR,
  // OTHER or END-EXEC, which can only matter inside a scope something else opened).
  static constexpr uint8_t kPlainStop = 1;
  static constexpr uint8_t kScopeStop = 2;
  static constexpr uint8_t kPlainActs = 4;
  static constexpr uint8_t kScopeActs = 8;
  // A scope word that may open a conditional phrase (NOT, AT, ON, INVALID, SIZE, OVERFLOW,
  // EXCEPTION, END-OF-PAGE, WHEN): without one in a sentence no phrase opens, and the verbs
  // that own phrases and their END- words need not be looked at.
  static constexpr uint8_t kScopePhrase = 16;

  uint8_t marks = 0;
  // The table text; left kNone for an item other than a word whose text starts with a space,
  // which can be no table text but blank, and no scan looks for a blank item that is no word.
  FlowText text = FlowText::kNone;
  FlowWord flow = FlowWord::kOther;
  ScopeWord scope = ScopeWord::kOther;

  bool operator==(const ItemWords&) const = default;
};

namespace flow_words_detail {

// Eight characters as one integer, the first the lowest byte: `w` from `from` padded with
// spaces.
constexpr uint64_t Eight(std::string_view w, size_t from = 0) {
  uint64_t v = 0;
  for (size_t i = from + 8; i-- > from;) {
    v = v << 8 | static_cast<uint8_t>(i < w.size() ? w[i] : ' ');
  }
  return v;
}
inline constexpr uint64_t kSpaces = Eight("");
inline constexpr uint64_t kFullStop = Eight(".");

// One slot per table text: no two texts share their first eight characters, and the multiplier
// spreads those over 256 slots without two in one slot (flow_words.cc checks it when it builds
// the table; to add a text, search for a multiplier that keeps them apart).
inline constexpr uint64_t kMultiplier = 0x7CC15EB7D196004Dull;
constexpr size_t SlotOf(uint64_t first) { return static_cast<size_t>((first * kMultiplier) >> 56); }

struct Tables {
  // Slot i holds the first eight characters of its text (NUL characters in an unused slot: no
  // item text starts so) and the text; they are apart so that a probe is one indexed compare.
  std::array<uint64_t, 256> firsts{};
  std::array<FlowText, 256> slot_words{};
  std::array<uint64_t, 256> seconds{};  // slot i: columns 9 to 16 of its text
  // The words of an item holding each text: [text][0] an item that is no word, [1] a word, [2] a
  // word of class "V" ([3] unused: four to a text, the place of an entry is one shift and add).
  std::array<std::array<ItemWords, 4>, static_cast<size_t>(FlowText::kCount)> words{};
  // The same by slot, for the text of slot i (the sentence pass reads them from the slot its
  // probe found).
  std::array<std::array<ItemWords, 4>, 256> slot_item_words{};
  bool distinct = true;
};
extern const Tables kTables;

// True when a 30-column text whose first eight characters are those of the text in slot `slot`
// is that text (at least 30 characters must be readable at `text`).
inline bool IsSlotText(size_t slot, const char* text) {
  // Columns 9 to 30: the text's own columns 9 to 16, then spaces (columns 23 to 30 are read as
  // one integer that overlaps the one before).
  return LoadEight(text + 8) == kTables.seconds[slot] && LoadEight(text + 16) == kSpaces &&
         LoadEight(text + 22) == kSpaces;
}

// The table text of a 30-column text whose first eight characters are those of the text in
// slot `slot` (at least 30 characters must be readable at `text`).
inline FlowText LookupInSlot(size_t slot, const char* text) {
  // Columns 9 to 30: the text's own columns 9 to 16, then spaces (columns 23 to 30 are read as
  // one integer that overlaps the one before).
  return IsSlotText(slot, text) ? kTables.slot_words[slot] : FlowText::kNone;
}

// The table text of a 30-column text (at least 30 characters must be readable at `text`).
inline FlowText Lookup(const char* text) {
  const uint64_t first = LoadEight(text);
  const size_t slot = SlotOf(first);
  if (kTables.firsts[slot] != first) return FlowText::kNone;
  return LookupInSlot(slot, text);
}

}  // namespace flow_words_detail

static_assert(decltype(BlockItem::text)::size() >= 30, "the words are read from 30 columns");

// The table text of the item's first 30 columns, for an item of any type.
inline FlowText FlowTextOf(const BlockItem& item) {
  return flow_words_detail::Lookup(item.text.view().data());
}

// True when FlowTextOf(item) is kFullStop, told without a probe of the table (the flow analyser
// asks it of the last item of every sentence).
inline bool IsFullStopText(const BlockItem& item) {
  using flow_words_detail::kSpaces;
  const char* text = item.text.view().data();
  return LoadEight(text) == flow_words_detail::kFullStop && LoadEight(text + 8) == kSpaces &&
         LoadEight(text + 16) == kSpaces && LoadEight(text + 22) == kSpaces;
}

// What a word of class "V" holding no table text says: another verb, which ends a phrase scope.
// (A word of another class holding no table text says nothing: ItemWords().)
inline constexpr ItemWords kOtherVerbWords = {ItemWords::kScopeStop, FlowText::kNone,
                                              FlowWord::kOther, ScopeWord::kOtherVerb};

// What `item`, a word item (type "W"), says to each scan.
inline ItemWords ClassifyWord(const BlockItem& item) {
  const char* text = item.text.view().data();
  return flow_words_detail::kTables
      .words[static_cast<size_t>(flow_words_detail::Lookup(text))][item.cls == 'V' ? 2 : 1];
}

// What `item` says to each scan (the sentence pass of the statement scan gives each item this).
inline ItemWords ClassifyItem(const BlockItem& item) {
  if (item.type == 'W') return ClassifyWord(item);
  const char* text = item.text.view().data();
  if (text[0] == ' ') return ItemWords();
  return flow_words_detail::kTables.words[static_cast<size_t>(flow_words_detail::Lookup(text))][0];
}

}  // namespace kel

#endif  // KEL_FLOW_FLOW_WORDS_H_
