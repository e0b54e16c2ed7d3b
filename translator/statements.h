// The statement handler: division checks, full stops and markers, "$" table lines, commas.
// Takes every translated item; gives items to the collector and to the trace insertion.
// Tested by statements_test.cc and trace_test.cc.
#ifndef KEL_TRANSLATOR_STATEMENTS_H_
#define KEL_TRANSLATOR_STATEMENTS_H_

#include <cstdint>

#include "platform/console.h"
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
  void Handle(Item& item);

 private:
  enum class Phase { kNormal, kAfterWorkingStorage, kAfterProcedureName };

  void Normal(Item& item);
  // An area-A name: sets the division from a division header, then AreaANameFromFullStop().
  void AreaAName(Item& item);
  // Closes an open sentence with a full stop, gives the name's marker copy and the name, and
  // watches for WORKING-STORAGE, PROGRAM-ID and procedure names.
  void AreaANameFromFullStop(Item& item);
  // Every other item: word and sentence counts, "$" table lines of comments, the level-number
  // class outside its place, the newline-after-comma option, then the item itself.
  void Other(Item& item);
  void CheckDivision(const Item& item);
  void EndSentence();
  void DefineFromSourceLine();

  RunState& state_;
  Collector& collector_;
  KeywordTable& table_;
  const LineReader& lines_;
  Messages& messages_;
  Console& console_;
  Trace trace_;
  Phase phase_ = Phase::kNormal;
  Item scratch_;               // full stops and tab items made here
  int64_t defined_line_ = -1;  // the source line last given to the keyword table
};

}  // namespace kel

#endif  // KEL_TRANSLATOR_STATEMENTS_H_
