// The statement handler: division checks, full stops and markers, "$" table lines, commas.
// Takes every translated item; gives items to the collector and to the trace insertion.
// Tested by statements_test.cc and trace_test.cc.
#ifndef KEL_TRANSLATOR_STATEMENTS_H_
#define KEL_TRANSLATOR_STATEMENTS_H_

#include <array>
#include <cstdint>
#include <type_traits>

#include "platform/console.h"
#include "translator/cobol_writer.h"
#include "translator/collector.h"
#include "translator/item.h"
#include "translator/keywords.h"
#include "translator/messages.h"
#include "translator/pipeline.h"
#include "translator/reader.h"
#include "translator/trace.h"

namespace kel {

class StatementHandler {
 public:
  // `lines` is the source reader's line in hand (for "$" table lines). All outlive the handler.
  StatementHandler(RunState& state, Collector& collector, KeywordTable& table,
                   const LineReader& lines, Messages& messages, Console& console);
  StatementHandler(const StatementHandler&) = delete;
  StatementHandler& operator=(const StatementHandler&) = delete;

  // Takes the current item and gives zero or more items to the collector. May change the
  // item's class (a misplaced level-number class is cleared).
  [[gnu::always_inline]] void Handle(Item& item) {
    // Inline, as every item passes here: with no trace insertion waiting and no header in
    // hand, most items are word breaks, words and literals that the rules only count and pass
    // on. The action table says which; it sends every item to the rules in the other states.
    // Tested in order of frequency rather than switched on: a switch adds a range check and an
    // indirect jump to every item.
    const Action action = actions_[static_cast<unsigned char>(Letter(item.type))];
    if (action == Action::kPass) {
      ClearMisplacedLevel(item);
      collector_.EmitWithinSentence<false>(item);
      return;
    }
    if (action <= Action::kCountWord) {
      if (action == Action::kCountWord) ++state_.sentence.handler_word_count;
      ClearMisplacedLevel(item);
      collector_.EmitWithinSentence<true>(item);
      return;
    }
    if (action == Action::kFullStop) {
      EndSentence();
      ClearMisplacedLevel(item);
      collector_.EmitFullStop(item);
      return;
    }
    Rules(item);
  }

  // Handle() for the current item and each item `reader` gives after it (reader.Next(item)),
  // up to the end of the input or an item of the structure class, which is left unhandled in
  // `item`; with `stop_at_end_words` also up to an end word (EPROC, RESET, whatever its class).
  // The same as that loop of Handle() and reader.Next(), but in the normal state the ordinary
  // items (those Handle() passes on, and full stops) are taken in an inner loop that holds the
  // collector's place in locals, with no call but the reader's; every other item, and one the
  // collector's short step does not take, goes through Handle().
  template <bool stop_at_end_words, typename Reader>
  void HandleRun(Item& item, Reader& reader) {
    for (;;) {
      if (actions_ == normal_actions_.data()) RunOfOrdinaryItems<stop_at_end_words>(item, reader);
      if (state_.input.end_of_input || item.cls == ItemClass::kStructure) return;
      if (stop_at_end_words && IsEndWord(item)) return;
      Handle(item);
      // The reader's quick steps here too: most items after one the rules took are ordinary.
      typename Reader::Cursor place = reader.OpenCursor();
      reader.NextInRun(place, item);
      reader.CloseCursor(place);
    }
  }
  // The items EPROC and RESET (the first 30 characters of the text, trimmed).
  static bool IsEndWord(const Item& item) {
    const size_t n = item.text.size();
    if (n < 5 || (item.text[0] != 'E' && item.text[0] != 'R')) return false;
    return item.Is("EPROC") || item.Is("RESET");
  }

 private:
  // kStart: the option string is read when the first item comes.
  enum class Phase { kStart, kNormal, kAfterWorkingStorage, kAfterProcedureName };
  // What Handle() does with an item of a type: pass it on (one that leaves the collector's
  // last-item notes alone, or one that sets them), count it as a word and pass it on, end the
  // sentence, or give it to the rules. Full stops and the end item are never passed on here.
  // Handle() relies on the order: the three that pass come first.
  enum class Action : uint8_t { kPass, kPassNoted, kCountWord, kFullStop, kRules };
  using ActionTable = std::array<Action, 256>;

  // HandleRun()'s inner loop: the ordinary items from the current one on, up to the first that
  // needs the general path (left in `item`). One copy of the loop for a run with an item tap
  // and one for a run without, so that the common run tests nothing for it. The translated
  // program's writer is called by its own type, so that its quick steps for word breaks and
  // words along a line are made inline here; another tap through its interface.
  template <bool stop_at_end_words, typename Reader>
  void RunOfOrdinaryItems(Item& item, Reader& reader) {
    if (collector_.tap() == nullptr) {
      RunOfOrdinaryItems<stop_at_end_words>(item, reader, static_cast<void*>(nullptr));
    } else if (collector_.writer() != nullptr) {
      RunOfOrdinaryItems<stop_at_end_words>(item, reader, collector_.writer());
    } else {
      RunOfOrdinaryItems<stop_at_end_words>(item, reader, collector_.tap());
    }
  }
  // Never inlined into HandleRun(): on its own the loop keeps its values in registers, which
  // the general path's code around it would otherwise take.
  template <bool stop_at_end_words, typename Reader, typename Tap>
  [[gnu::noinline]] void RunOfOrdinaryItems(Item& item, Reader& reader, Tap* tap) {
    // In locals, so that they stay in registers across the reader's calls. The run is taken
    // only in the normal state, whose table is normal_actions_ (a member, read through `this`).
    Collector& collector = collector_;
    RunState& state = state_;
    // The reader raises the end-of-input flag only with an end item, which the run never
    // takes (the normal table gives it to the rules): the flag is tested once, not per item.
    if (state.input.end_of_input) return;
    Collector::Cursor cursor = collector.OpenCursor();
    // The reader's place too: its quick steps for the items along a line are made inline here.
    typename Reader::Cursor place = reader.OpenCursor();
    for (;;) {
      // Each item that ends the run is left to HandleRun(), which tests it again in the order
      // of its loop.
      if (stop_at_end_words && IsEndWord(item)) break;
      const Action action = normal_actions_[static_cast<unsigned char>(Letter(item.type))];
      if (action > Action::kFullStop) break;
      // A structure word ends the run, and a level-number class may have to be cleared: one
      // comparison for the classes J to L, the letters of both.
      const char cls = Letter(item.cls);
      if (static_cast<unsigned char>(cls - 'J') <= 'L' - 'J') [[unlikely]] {
        if (cls == Letter(ItemClass::kStructure)) break;
      }
      if (action == Action::kFullStop) [[unlikely]] {
        // The sentence goes to the flow analyser: the collector's own path, the cursor closed.
        collector.CloseCursor(cursor);
        EndSentence();
        ClearMisplacedLevel(item);
        if constexpr (std::is_same_v<Tap, CobolWriter>) {
          tap->Take(item);
          collector.EmitFullStopTapped(item);
        } else {
          collector.EmitFullStop(item);
        }
        cursor = collector.OpenCursor();
      } else {
        if (cls == Letter(ItemClass::kLevelNumber)) [[unlikely]]
          ClearMisplacedLevel(item);
        if (!collector.EmitInRun(cursor, item, action != Action::kPass)) break;
        if (action == Action::kCountWord) ++state.sentence.handler_word_count;
        if constexpr (!std::is_void_v<Tap>) tap->Take(item);
      }
      // A word break is passed on at once: in the normal table its action is kPass (it sets no
      // note), it has no class and is no end word. One the collector's short step does not take
      // is left to the loop's general path (the step has done nothing).
      static_assert(!collector_internal::kNotedTypes[static_cast<unsigned char>(' ')]);
      while (reader.NextInRun(place, item) && collector.EmitInRun(cursor, item, false)) {
        if constexpr (std::is_same_v<Tap, CobolWriter>) {
          tap->TakeWordBreak(item);
        } else if constexpr (!std::is_void_v<Tap>) {
          tap->Take(item);
        }
      }
    }
    reader.CloseCursor(place);
    collector.CloseCursor(cursor);
  }
  // The items of the types the action table gives to the rules, then the table for the state
  // the rules leave.
  void Rules(Item& item);
  // The action table for the state in hand.
  void ChooseActions();
  // The rules by state: the trace insertion first while it waits, then the phase.
  void ByState(Item& item);
  void Normal(Item& item);
  // An area-A name: sets the division from a division header, then AreaANameFromFullStop().
  void AreaAName(Item& item);
  // Closes an open sentence with a full stop, gives the name's marker copy and the name, and
  // watches for WORKING-STORAGE, PROGRAM-ID and procedure names.
  void AreaANameFromFullStop(Item& item);
  // Every other item: word and sentence counts, "$" table lines of comments, the level-number
  // class outside its place, the newline-after-comma option, then the item itself.
  void Other(Item& item);
  // A level-number class stays only at the start of a DATA DIVISION sentence.
  void ClearMisplacedLevel(Item& item) {
    if (item.cls == ItemClass::kLevelNumber &&
        (state_.sentence.division != Division::kData || state_.sentence.word_count > 1)) {
      item.cls = ItemClass::kNone;
    }
  }
  // Sets the division from a division header's name (its first 30 characters, trimmed).
  void CheckDivision(std::string_view name);
  void EndSentence() {
    state_.sentence.handler_word_count = 0;
    state_.sentence.word_count = 0;
  }
  void DefineFromSourceLine();
  void ReadOptions();

  RunState& state_;
  Collector& collector_;
  KeywordTable& table_;
  const LineReader& lines_;
  Messages& messages_;
  Console& console_;
  Trace trace_;
  Phase phase_ = Phase::kStart;
  bool trace_words_ = false;    // option 4 or 5: the trace insertion may hold a word back
  bool comma_newline_ = false;  // option 3: a tab item after each comma
  ActionTable normal_actions_;  // kNormal with no insertion waiting, for the options read
  const Action* actions_;       // normal_actions_, or every type to the rules
  Item scratch_;                // full stops and tab items made here
  int64_t defined_line_ = -1;   // the source line last given to the keyword table
};

}  // namespace kel

#endif  // KEL_TRANSLATOR_STATEMENTS_H_
