// The path/trace insertion: COPY after WORKING-STORAGE and QUPATH calls (paragraphs, STOP, EXIT).
// Takes items from the statement handler's hooks; gives inserted lines to the collector.
// Dormant unless option position 4 or 5 selects it. Tested by trace_test.cc.
#ifndef KEL_TRANSLATOR_TRACE_H_
#define KEL_TRANSLATOR_TRACE_H_

#include <string>
#include <string_view>

#include "platform/field.h"
#include "translator/collector.h"
#include "translator/item.h"
#include "translator/pipeline.h"

namespace kel {

// What the statement handler does with an item after the trace insertion has seen it.
enum class TraceStep {
  kDone,                 // taken care of (given to the collector, held back or dropped)
  kPass,                 // to be given to the collector unchanged
  kRules,                // to be handled by the handler's usual rules
  kRulesAfterEntryCall,  // an area-A name from the full stop insertion on; anything else as usual
};

class Trace {
 public:
  // Reads the option string and the word counts in `state`; both outlive the insertion.
  Trace(RunState& state, Collector& collector);
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // True while the insertion waits for an item (program name, paragraph start, after STOP or
  // EXIT): the handler then gives it every item through Take() first.
  bool waiting() const { return phase_ != Phase::kIdle; }
  TraceStep Take(Item& item);

  // Hooks of the statement handler.
  // The full stop of the WORKING-STORAGE header has been given.
  void AfterWorkingStorage();
  // The area-A name PROGRAM-ID has been given.
  void AfterProgramId();
  // A paragraph or section name of the PROCEDURE DIVISION, whatever the options.
  void SetPointName(const Item& name) { point_name_.Assign(name.Text30()); }
  // The full stop after a paragraph or section name has been given.
  void AfterProcedureName();
  // A word item (counted by the handler). True when the insertion holds it back.
  bool HoldsWord(const Item& word) {
    // Every word passes here: with neither insertion selected nothing is held.
    return (Option(state_, 4) == '1' || Option(state_, 5) == '1') && HoldsSelectedWord(word);
  }

  // The templates, for tests: the lines as they are inserted.
  std::string StringLine(std::string_view point_name, std::string_view number) const;
  std::string MoveLine() const;

 private:
  enum class Phase { kIdle, kProgramName, kParagraphStart, kAfterStop, kAfterExit };

  bool option(int position) const;
  bool HoldsSelectedWord(const Item& word);
  void EmitLine(std::string_view line, size_t width);
  void EmitFullStop(ItemType type);
  void EntryCall();
  void CallLines(std::string_view point_name, std::string_view number);
  void Hold(const Item& word, Phase phase);

  TraceStep WaitForProgramName(Item& item);
  TraceStep WaitForParagraphStart(Item& item);
  TraceStep WaitAfterStop(Item& item);
  TraceStep WaitAfterExit(Item& item);

  RunState& state_;
  Collector& collector_;
  Phase phase_ = Phase::kIdle;
  Field<30> point_name_;
  int point_number_ = 0;  // four digits: 9999 is followed by 0000
  Field<30> module_name_{" unknown module name"};
  Item held_;     // the STOP or EXIT held back
  Item scratch_;  // the inserted items
};

}  // namespace kel

#endif  // KEL_TRANSLATOR_TRACE_H_
