/*
 * Steers each item to the collector, adding full stops, marker copies and tabs where the rules ask
 * for them. A table indexed by item type gives the action for an item; Rules() runs the item
 * through the current phase and then picks the table for the next one. While the trace has an
 * insertion waiting, it sees items before the phase does. The methods share the phase, the run
 * state's sentence counts and division, and one scratch item for inserted text.
 */
#include "translator/statements.h"

#include <string>

namespace kel {

StatementHandler::StatementHandler(RunState& state, Collector& collector, KeywordTable& table,
                                   const LineReader& lines, Messages& messages, Console& console)
    : state_(state),
      collector_(collector),
      table_(table),
      lines_(lines),
      messages_(messages),
      console_(console),
      trace_(state, collector) {
  scratch_.text.reserve(kItemTextWidth);
  ChooseActions();
}

void StatementHandler::ReadOptions() {
  trace_words_ = Option(state_, 4) == '1' || Option(state_, 5) == '1';
  comma_newline_ = Option(state_, 3) == '1';
  // Gives every type its default first; the lines below then override single types, so they must
  // stay after this loop.
  for (size_t c = 0; c < normal_actions_.size(); ++c) {
    normal_actions_[c] = collector_internal::kNotedTypes[c] ? Action::kPassNoted : Action::kPass;
  }
  // With option 4 or 5 on, words must reach Other(), where the trace may hold one back; otherwise
  // they take the counting action.
  normal_actions_[static_cast<unsigned char>(Letter(ItemType::kWord))] =
      trace_words_ ? Action::kRules : Action::kCountWord;
  normal_actions_[static_cast<unsigned char>(Letter(ItemType::kFullStop))] = Action::kFullStop;
  // The rules check names, read "$" lines, split commas and take the end item.
  for (ItemType t : {ItemType::kAreaAName, ItemType::kEnd, ItemType::kComment}) {
    normal_actions_[static_cast<unsigned char>(Letter(t))] = Action::kRules;
  }
  if (comma_newline_) {
    normal_actions_[static_cast<unsigned char>(Letter(ItemType::kComma))] = Action::kRules;
  }
}

void StatementHandler::ChooseActions() {
  // Every type to the rules: before the options are read, while the trace insertion waits and
  // while a header is in hand.
  static constexpr ActionTable kAllRules = [] {
    ActionTable table{};
    table.fill(Action::kRules);
    return table;
  }();
  actions_ =
      phase_ == Phase::kNormal && !trace_.waiting() ? normal_actions_.data() : kAllRules.data();
}

void StatementHandler::Rules(Item& item) {
  // Handling the item may change the phase or the trace's waiting state, so the table for the next
  // item is chosen only afterwards.
  ByState(item);
  ChooseActions();
}

void StatementHandler::ByState(Item& item) {
  if (trace_.waiting()) {
    switch (trace_.Take(item)) {
      case TraceStep::kDone:
        return;
      case TraceStep::kPass:
        if (item.type == ItemType::kComment) DefineFromSourceLine();
        collector_.Emit(item);
        return;
      case TraceStep::kRules:
        break;
      case TraceStep::kRulesAfterEntryCall:
        // Goes past the phase switch and the division check, straight to the name or general
        // handling.
        if (item.type == ItemType::kAreaAName) {
          AreaANameFromFullStop(item);
        } else {
          Other(item);
        }
        return;
    }
  }
  switch (phase_) {
    case Phase::kStart:
      ReadOptions();
      // Set before Normal(), which may itself enter a header phase; setting it afterwards would
      // overwrite that.
      phase_ = Phase::kNormal;
      Normal(item);
      return;
    case Phase::kNormal:
      Normal(item);
      return;
    case Phase::kAfterWorkingStorage:
      // The WORKING-STORAGE header goes out unchanged up to and with its full stop.
      collector_.Emit(item);
      if (item.type == ItemType::kFullStop) {
        EndSentence();
        phase_ = Phase::kNormal;
        trace_.AfterWorkingStorage();
      }
      return;
    case Phase::kAfterProcedureName:
      // A paragraph or section header: word breaks and markers pass up to its full stop.
      switch (item.type) {
        case ItemType::kSpace:
        case ItemType::kMarker:
        case ItemType::kZ:
          collector_.Emit(item);
          return;
        case ItemType::kFullStop:
          EndSentence();
          collector_.Emit(item);
          phase_ = Phase::kNormal;
          trace_.AfterProcedureName();
          return;
        default:
          // Another item, such as a word, ends the header phase early, and the trace's
          // AfterProcedureName() is not called.
          phase_ = Phase::kNormal;
          Other(item);
          return;
      }
  }
}

void StatementHandler::Normal(Item& item) {
  if (item.type == ItemType::kAreaAName) {
    AreaAName(item);
  } else {
    Other(item);
  }
}

void StatementHandler::CheckDivision(std::string_view name) {
  // A later division checks only for its direct predecessor and is entered even after a warning,
  // so one gap warns once: IDENTIFICATION, DATA, PROCEDURE reports the absent ENVIRONMENT at DATA
  // and nothing at PROCEDURE.
  Division& division = state_.sentence.division;
  if (name == "IDENTIFICATION" || name == "ID") {
    division = Division::kIdentification;
  } else if (name == "ENVIRONMENT") {
    if (division != Division::kIdentification) {
      console_.WriteLine("Warning: no IDENTIFICATION DIVISION found");
      messages_.Issue(MessageCode::kNoIdentificationDivision);
    }
    division = Division::kEnvironment;
  } else if (name == "DATA") {
    if (division != Division::kEnvironment) {
      console_.WriteLine("Warning: no ENVIRONMENT DIVISION found");
      messages_.Issue(MessageCode::kNoEnvironmentDivision);
    }
    division = Division::kData;
  } else if (name == "PROCEDURE") {
    if (division != Division::kData) {
      console_.WriteLine("Warning: no DATA DIVISION found");
      messages_.Issue(MessageCode::kNoDataDivision);
    }
    division = Division::kProcedure;
  }
}

void StatementHandler::AreaAName(Item& item) {
  // Runs first so that PROCEDURE already counts as inside its own division below and enters the
  // header phase itself.
  CheckDivision(item.Text30());
  AreaANameFromFullStop(item);
}

void StatementHandler::AreaANameFromFullStop(Item& item) {
  // A name that follows an open sentence closes it first.
  if (state_.sentence.division != Division::kNone &&
      (state_.sentence.handler_word_count > 0 || state_.sentence.word_count > 0)) {
    scratch_.Clear();
    scratch_.type = ItemType::kFullStop;
    scratch_.cls = ItemClass::kInserted;
    scratch_.text.push_back('.');
    scratch_.length = 1;
    EndSentence();
    collector_.Emit(scratch_);
  }
  // The marker copy of the name, then the name.
  item.type = ItemType::kMarker;
  collector_.Emit(item);
  item.type = ItemType::kAreaAName;
  collector_.Emit(item);
  const std::string_view name = item.Text30();
  if (name == "WORKING-STORAGE") {
    phase_ = Phase::kAfterWorkingStorage;
  } else if (name == "PROGRAM-ID") {
    trace_.AfterProgramId();
  } else if (state_.sentence.division == Division::kProcedure) {
    trace_.SetPointName(item);
    phase_ = Phase::kAfterProcedureName;
  }
}

void StatementHandler::DefineFromSourceLine() {
  // Comparing the line number lets several comment items from one source line define it only once.
  if (lines_.At(8) != '$' || lines_.line_number() == defined_line_) return;
  // Columns 9 to 74 of the source line; 73 and 74 are always spaces.
  defined_line_ = lines_.line_number();
  std::string line;
  for (int col = 9; col <= 72; ++col) line.push_back(lines_.At(col));
  table_.Define(line);
}

void StatementHandler::Other(Item& item) {
  switch (item.type) {
    case ItemType::kWord:
      // Counted even if the trace then holds the word back, so the sentence is known to be open.
      ++state_.sentence.handler_word_count;
      if (trace_.HoldsWord(item)) return;  // STOP or EXIT waits for the word after it
      break;
    case ItemType::kFullStop:
      EndSentence();
      break;
    case ItemType::kComment:
      DefineFromSourceLine();
      break;
    default:
      break;
  }
  // The option is tested again here because commas arrive whatever its value while the all-rules
  // table is in force.
  if (item.type == ItemType::kComma && comma_newline_) {
    // Newline after comma: the comma, its marker copy, and a tab item in its place.
    ClearMisplacedLevel(item);
    collector_.Emit(item);
    item.type = ItemType::kMarker;
    collector_.Emit(item);
    item.type = ItemType::kComma;
    scratch_.Clear();
    scratch_.type = ItemType::kTab;
    collector_.Emit(scratch_);
    return;
  }
  ClearMisplacedLevel(item);
  collector_.Emit(item);
}

}  // namespace kel
