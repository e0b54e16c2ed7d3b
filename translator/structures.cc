// The structure translator: start, the body loop with its closings, abandon, the conditions,
// SEQUENCE, WHILE, UNTIL and SELECT. POSIT is in backtracking.cc.
#include "translator/structures.h"

#include "translator/backtracking.h"
#include "translator/inversion.h"

namespace kel {
namespace {

// Looks at the text alone, so an EPROC or RESET that came as a plain word counts too. Whether that
// matters is decided by where a caller places this test: ahead of its class test or after it.
bool IsEndWord(const Item& it) { return it.Is("EPROC") || it.Is("RESET"); }
// Needs the class as well as the text, so a plain word that happens to read CASE or FI is handled
// as part of a statement.
bool IsJ(const Item& it, std::string_view word) {
  return it.cls == ItemClass::kStructure && it.Is(word);
}
bool IsCaseWord(const Item& it) {
  return IsJ(it, "CASE") || IsJ(it, "UNLESS") || IsJ(it, "OTHERWISE");
}
bool IsAnyEndWord(const Item& it) {
  return IsJ(it, "ENDITER") || IsJ(it, "ENDSEQ") || IsJ(it, "ENDSELECT") || IsJ(it, "ENDPOSIT") ||
         IsJ(it, "FI");
}

}  // namespace

// Tests the text alone; BodyStep() and OverflowStep() ask only after they have dealt with items
// outside the structure class.
bool IsStructureStarter(const Item& item) {
  return item.Is("WHILE") || item.Is("UNTIL") || item.Is("SEQUENCE") || item.Is("SELECTCASE") ||
         item.Is("SELECT") || item.Is("POSIT");
}

void TranslateStructure(Emitter& emit) {
  StructureTranslator translator(emit);
  translator.Run();
}

// Nested structures do not recurse: BodyStep() calls Start(), which pushes an entry, and this loop
// goes on with the new top until its end word pops it. The loop is over when the stack is back at
// level 1 and no skipped structure is open. Start() may itself close what it opened, when the
// input or procedure ends inside a condition, and then the loop body may not run at all.
void StructureTranslator::Run() {
  SetLevel();
  Start();
  while (stack_.level() > 1 || overflow_depth_ > 0) {
    if (overflow_depth_ > 0) {
      OverflowStep();
    } else {
      BodyStep();
    }
  }
}

void StructureTranslator::SetLevel() { p_.state().structure.nesting_level = stack_.level(); }

void StructureTranslator::Start() {
  if (SentenceOpen()) emit_.FullStop();
  if (stack_.full()) {
    // Past the stack there is no entry to translate the structure with: it is reported, and
    // its words are skipped up to its own end word while its statements are copied, so the
    // structures around it stay intact.
    p_.Message(MessageCode::kNestingTooDeep);
    p_.Message(MessageCode::kStructureAbandoned);
    p_.state().input.pending_name.Clear();
    // Counts the refused structure itself. OverflowStep() adds one for a starter and takes one off
    // for an end word, so one structure nested inside gives 1, 2, 1, 0, and at 0 the entry on top
    // of the stack takes over again.
    overflow_depth_ = 1;
    p_.NextItem();
    return;
  }
  StructureEntry& e = stack_.Push();
  SetLevel();
  const Item& it = item();
  e.keyword.Assign(it.Text30().substr(0, 20));
  ProcedureRecord& r = emit_.record();
  int level = stack_.level();
  // Raised before use, so the first structure of a level is number 1. Closing a structure does not
  // lower it: a second one at level 2 gets kLetterTable[1] again but SequenceLetters(2), which
  // keeps the labels of neighbours apart.
  r.structures_begun[level] += 1;
  e.label = r.letter + kLetterTable[level - 1] + SequenceLetters(r.structures_begun[level]);
  Field<20> name = p_.state().input.pending_name;
  // The first character is blanked so that the test sees only the rest of the name. A pending
  // XORDERS becomes -ORDERS; a name of one character leaves the field blank.
  name[0] = ' ';
  if (!name.blank()) name[0] = '-';
  e.name = name;
  // Cleared once taken, or a structure nested in this one would get the same name.
  p_.state().input.pending_name.Clear();

  if (it.Is("WHILE")) {
    OpenIteration(true);
  } else if (it.Is("UNTIL")) {
    OpenIteration(false);
  } else if (it.Is("SEQUENCE")) {
    OpenSequence();
  } else if (it.Is("POSIT")) {
    OpenPosit();
  } else {
    OpenSelect(it.Is("SELECTCASE"));
  }
}

// One item of the body (or part) of the innermost structure.
void StructureTranslator::BodyStep() {
  StructureEntry& e = stack_.top();
  Item& it = item();
  ReturnPoint rp = e.return_point;
  // In these bodies an end word ends the procedure's structures whatever its class.
  bool end_word_first = rp == ReturnPoint::kSequenceBody ||
                        rp == ReturnPoint::kUnconditionalCaseBody ||
                        rp == ReturnPoint::kPositPart || rp == ReturnPoint::kAdmitPart;
  if (AtEnd()) {
    p_.Message(MessageCode::kEndOfInputInStructure);
    Abandon();
    return;
  }
  // Has to come before the class test: HandleRun() with stop_at_end_words returns at once on an
  // end word, so a plain EPROC would otherwise stay current and the loop would never move on.
  if (end_word_first && IsEndWord(it)) {
    p_.Message(MessageCode::kEndOfProcedureInStructure);
    Abandon();
    return;
  }
  // No NextItem() here, as the run leaves the item that stopped it current for the next
  // BodyStep(). In the WHILE, UNTIL and conditional case bodies the run does not stop at an end
  // word without the structure class, which is handled as a statement.
  if (it.cls != ItemClass::kStructure) {
    // The statements of the body, up to the next item these steps look at.
    p_.HandleRun(end_word_first);
    return;
  }
  if (IsEndWord(it)) {
    p_.Message(MessageCode::kEndOfProcedureInStructure);
    // Only the WHILE, UNTIL, conditional case and kNone states get here; the others took their end
    // words above and are listed to complete the switch. Unlike Abandon(), these closings step
    // past the end word.
    switch (rp) {
      case ReturnPoint::kWhileBody:
        ReportClose();
        return;
      case ReturnPoint::kCaseBody:
        ReportAbandonClose();
        return;
      case ReturnPoint::kUntilBody:
      case ReturnPoint::kNone:
      case ReturnPoint::kSequenceBody:
      case ReturnPoint::kUnconditionalCaseBody:
      case ReturnPoint::kPositPart:
      case ReturnPoint::kAdmitPart:
        SkipClose();
        return;
    }
  }
  // The entry in hand keeps its return point, so its body resumes where it was once the nested
  // structure is popped.
  if (IsStructureStarter(it)) {
    Start();
    return;
  }
  if (IsPseudoCommand(it)) {
    TranslatePseudoCommand(emit_);
    return;
  }
  if (it.Is("QUIT")) {
    TranslateQuit(emit_, stack_);
    return;
  }
  // FI stands in for the end word of whichever structure is innermost. The exception is the first
  // part of a POSIT, where ADMIT must come first and an end word is reported as kNoAdmit.
  switch (rp) {
    case ReturnPoint::kWhileBody:
    case ReturnPoint::kUntilBody:
      if (it.Is("ENDITER") || it.Is("FI")) return EndIteration();
      p_.Message(MessageCode::kMisplacedSubcommand);
      if (rp == ReturnPoint::kWhileBody) return ReportClose();
      return SkipClose();
    case ReturnPoint::kSequenceBody:
      if (it.Is("ENDSEQ") || it.Is("FI")) return EndSequence();
      p_.Message(MessageCode::kMisplacedSubcommand);
      return SkipClose();
    case ReturnPoint::kCaseBody:
      if (IsCaseWord(it)) {
        // The finished case must jump over those that follow. Its sentence is closed first, or the
        // GO TO would become part of that sentence, perhaps of an IF still open in it.
        CloseOpenSentence();
        emit_.GoTo();
        emit_.LabelWord(e.label, "END");
        emit_.FullStop();
        return CaseStart();
      }
      if (it.Is("ENDSELECT") || it.Is("FI")) return EndSelect();
      p_.Message(MessageCode::kMisplacedSubcommand);
      return SkipClose();
    case ReturnPoint::kUnconditionalCaseBody:
      if (it.Is("ENDSELECT") || it.Is("FI")) return EndSelect();
      p_.Message(MessageCode::kMisplacedSubcommand);
      return ReportAbandonClose();
    case ReturnPoint::kPositPart:
      if (it.Is("ADMIT")) return Admit();
      p_.Message(it.Is("ENDPOSIT") || it.Is("FI") ? MessageCode::kNoAdmit
                                                  : MessageCode::kMisplacedSubcommand);
      return SkipClose();
    case ReturnPoint::kAdmitPart:
      if (it.Is("ENDPOSIT") || it.Is("FI")) return EndPosit();
      p_.Message(MessageCode::kMisplacedSubcommand);
      return SkipClose();
    case ReturnPoint::kNone:
      p_.Message(MessageCode::kMisplacedSubcommand);
      return SkipClose();
  }
}

// One item of a structure skipped past the stack limit.
void StructureTranslator::OverflowStep() {
  Item& it = item();
  if (AtEnd() || IsEndWord(it)) {
    // Left to the structure below, which reports it as usual.
    overflow_depth_ = 0;
    // Returns without NextItem(), so that BodyStep() meets the same item.
    return;
  }
  if (it.cls != ItemClass::kStructure) {
    p_.Handle();
  } else if (IsStructureStarter(it)) {
    ++overflow_depth_;
    p_.state().input.pending_name.Clear();
  } else if (IsAnyEndWord(it)) {
    // An end word of whatever kind closes one level, without being matched to its starter. Other
    // structure words, such as CASE or BEGIN, change nothing and are dropped.
    --overflow_depth_;
  }
  p_.NextItem();
}

void StructureTranslator::ReportClose() {
  // The word and the keyword are read before NextItem() and EndStructure() replace the item and
  // the stack top.
  p_.NotRecognised(std::string(item().Text30()), stack_.top().keyword.view());
  p_.Message(MessageCode::kNotRecognised);
  p_.NextItem();
  EndStructure();
}

void StructureTranslator::SkipClose() {
  p_.Message(MessageCode::kStructureAbandoned);
  p_.NextItem();
  EndStructure();
}

void StructureTranslator::ReportAbandonClose() {
  StructureEntry& e = stack_.top();
  p_.NotRecognised(std::string(item().Text30()), e.keyword.view());
  p_.Message(MessageCode::kStructureAbandoned);
  if (e.unconditional == 'Y') p_.Message(MessageCode::kSecondUnconditionalCase);
  p_.NextItem();
  EndStructure();
}

// The current item stays current, so every enclosing structure meets it in turn.
void StructureTranslator::Abandon() {
  p_.Message(MessageCode::kStructureAbandoned);
  if (AtEnd()) {
    p_.Message(MessageCode::kUnexpectedEndOfInput);
  } else if (IsEndWord(item())) {
    p_.Message(MessageCode::kUnexpectedEndOfProcedure);
  }
  EndStructure();
}

void StructureTranslator::EndStructure() {
  stack_.Pop();
  SetLevel();
}

// On true, BEGIN is still the current item, so the caller can write the rest of the IF before
// stepping past it. On false, Abandon() has already popped the entry: the caller must return
// without using the stack top, which is now the enclosing structure's.
bool StructureTranslator::Condition(ConditionKind kind) {
  for (;;) {
    Item& it = item();
    if (AtEnd()) {
      p_.Message(kind == ConditionKind::kIteration ? MessageCode::kEndOfFileInCondition
                                                   : MessageCode::kEndOfInputInStructure);
      Abandon();
      return false;
    }
    if (IsEndWord(it)) {
      p_.Message(MessageCode::kEndOfProcedureInStructure);
      Abandon();
      return false;
    }
    if (it.cls != ItemClass::kStructure) {
      p_.Handle();
    } else if (it.Is("BEGIN")) {
      return true;
    } else {
      // A stray structure word does not end the condition; it is reported and the search for BEGIN
      // goes on.
      p_.Message(MessageCode::kConditionEndExpected);
      p_.InvalidItem();
    }
    p_.NextItem();
  }
}

void StructureTranslator::OpenSequence() {
  emit_.LabelName(stack_.top().label, "SEQUENCE");
  p_.NextItem();
  stack_.top().return_point = ReturnPoint::kSequenceBody;
}

void StructureTranslator::EndSequence() {
  if (SentenceOpen()) {
    emit_.FullStop();
    emit_.Marker();
  }
  emit_.LabelName(stack_.top().label, "END");
  emit_.Marker();
  p_.NextItem();
  EndStructure();
}

// WHILE goes round while its condition holds, UNTIL until it holds; both test before each pass.
void StructureTranslator::OpenIteration(bool is_while) {
  std::string label = stack_.top().label;
  emit_.LabelName(label, is_while ? "WHILE" : "UNTIL");
  emit_.WordAndSeparator("IF");
  p_.NextItem();
  if (!Condition(ConditionKind::kIteration)) return;
  // WHILE gives IF condition THEN NEXT SENTENCE ELSE GO TO the END label, UNTIL gives IF condition
  // THEN GO TO it. Either way, staying in the loop means going on after the full stop, where the
  // body begins.
  if (is_while) {
    for (const char* w : {"THEN", "NEXT", "SENTENCE"}) emit_.WordAndSeparator(w);
    emit_.Separator();
    emit_.WordAndSeparator("ELSE");
  } else {
    emit_.WordAndSeparator("THEN");
  }
  emit_.GoTo();
  emit_.LabelWord(label, "END");
  emit_.FullStop();
  p_.NextItem();
  stack_.top().return_point = is_while ? ReturnPoint::kWhileBody : ReturnPoint::kUntilBody;
}

void StructureTranslator::CloseOpenSentence() {
  if (!SentenceOpen()) return;
  emit_.FullStop();
  emit_.Marker();
}

void StructureTranslator::EndIteration() {
  const StructureEntry& e = stack_.top();
  CloseOpenSentence();
  emit_.GoTo();
  // The keyword kept by Start() is WHILE or UNTIL, the same word OpenIteration() put in the
  // opening label, so this jump goes back to the test. The END label after it is where the test
  // leaves the loop.
  emit_.LabelWord(e.label, e.keyword.trimmed());
  emit_.FullStop();
  emit_.LabelName(e.label, "END");
  emit_.Marker();
  p_.NextItem();
  EndStructure();
}

std::string StructureTranslator::CaseName(std::string_view part) const {
  const StructureEntry& e = stack_.top();
  return e.label + std::string(part) + FourDigits(e.case_counter);
}

void StructureTranslator::OpenSelect(bool select_case) {
  StructureEntry& e = stack_.top();
  e.unconditional = 'N';
  e.case_counter = 0;
  emit_.LabelName(e.label, "SELECT");
  if (select_case) {
    // SELECTCASE is SELECT followed by CASE: the starter itself becomes that CASE.
    e.keyword.Assign("SELECT");
    Item& it = item();
    it.SetText("CASE");
    it.length = 4;
    it.type = ItemType::kWord;
    it.cls = ItemClass::kStructure;
  } else {
    p_.NextItem();
  }
  CaseWordExpected();
}

// Items between SELECT and its first case word are passed on as ordinary statements. A structure
// word other than a case word gives up the whole selection.
void StructureTranslator::CaseWordExpected() {
  for (;;) {
    Item& it = item();
    if (AtEnd()) {
      p_.Message(MessageCode::kEndOfInputInStructure);
      return Abandon();
    }
    if (IsEndWord(it)) {
      p_.Message(MessageCode::kEndOfProcedureInStructure);
      return Abandon();
    }
    if (it.cls != ItemClass::kStructure) {
      p_.Handle();
      p_.NextItem();
      continue;
    }
    if (IsCaseWord(it)) return CaseStart();
    p_.Message(MessageCode::kSelectionConditionExpected);
    return ReportAbandonClose();
  }
}

void StructureTranslator::CaseStart() {
  StructureEntry& e = stack_.top();
  e.case_word.Assign(item().Text30());
  // The counter still holds the previous case's number, so this is the label its failed condition
  // jumps to. With two CASEs, the first jumps to -TEST- 1, written here when the second begins;
  // the second jumps to -TEST- 2, written by EndSelect(). At 0 there is no earlier case and no
  // label.
  if (e.case_counter > 0) emit_.NameWithFullStop(CaseName("-TEST-"));
  if (e.case_word == "OTHERWISE") return UnconditionalCase();
  p_.NextItem();
  ConditionStart();
}

void StructureTranslator::ConditionStart() {
  for (;;) {
    Item& it = item();
    if (AtEnd()) {
      p_.Message(MessageCode::kEndOfInputInStructure);
      return Abandon();
    }
    // Tested ahead of the type, so that a parenthesis begins the condition instead of being passed
    // on before the IF is written.
    if (it.Is("(")) return ConditionalCase();
    if (it.type != ItemType::kWord) {
      p_.Handle();
      p_.NextItem();
      continue;
    }
    if (IsJ(it, "BEGIN")) {
      // Set for a case word followed directly by BEGIN, not for OTHERWISE. It makes
      // ReportAbandonClose() add the second-unconditional-case message if another case word
      // follows.
      stack_.top().unconditional = 'Y';
      return UnconditionalCase();
    }
    // An end word goes this way too and is reported by Condition().
    return ConditionalCase();
  }
}

void StructureTranslator::ConditionalCase() {
  emit_.WordAndSeparator("IF");
  if (!Condition(ConditionKind::kSelect)) return;
  // Taken after Condition(), which may have popped the entry. The number raised next is shared by
  // this case's -TEST- and -CASE- names.
  StructureEntry& e = stack_.top();
  e.case_counter = CounterPlus(e.case_counter, 1);
  // UNLESS runs its case when the condition is false: the jump past it needs no ELSE.
  if (e.case_word == "CASE") {
    for (const char* w : {"THEN", "NEXT", "SENTENCE", "ELSE"}) emit_.WordAndSeparator(w);
  }
  emit_.GoTo();
  emit_.Word(CaseName("-TEST-"));
  emit_.FullStop();
  emit_.Name(CaseName("-CASE-"));
  p_.NextItem();
  e.return_point = ReturnPoint::kCaseBody;
}

void StructureTranslator::UnconditionalCase() {
  StructureEntry& e = stack_.top();
  // Raised although no condition jumps here: after CASE and OTHERWISE, CaseStart() has already
  // written -TEST- 1, and EndSelect() would write it again if the counter did not move to 2.
  e.case_counter = CounterPlus(e.case_counter, 1);
  // Steps past OTHERWISE or BEGIN, whichever led here.
  p_.NextItem();
  e.return_point = ReturnPoint::kUnconditionalCaseBody;
}

void StructureTranslator::EndSelect() {
  if (SentenceOpen()) {
    emit_.FullStop();
    emit_.Marker();
  }
  // The end test label always exists, so the last conditional case can jump to it.
  emit_.NameWithFullStop(CaseName("-TEST-"));
  emit_.Marker();
  emit_.LabelName(stack_.top().label, "END");
  emit_.Marker();
  p_.NextItem();
  EndStructure();
}

}  // namespace kel
