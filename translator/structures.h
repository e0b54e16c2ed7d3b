// The structure translator: SEQUENCE, WHILE, UNTIL, SELECT, SELECTCASE and POSIT nested up to
// the stack limit, turned into labels, IF sentences and jumps around the copied statements.
// Takes the emitter with a starter current. Tested by structures_test.cc and backtracking_test.cc.
#ifndef KEL_TRANSLATOR_STRUCTURES_H_
#define KEL_TRANSLATOR_STRUCTURES_H_

#include <array>
#include <cassert>
#include <string>

#include "platform/field.h"
#include "platform/fixed_stack.h"
#include "translator/emit.h"

namespace kel {

// True for WHILE, UNTIL, SEQUENCE, SELECTCASE, SELECT and POSIT (the caller checks the class).
bool IsStructureStarter(const Item& item);

// Translates the structure whose starter is current, and every structure nested in it. Returns
// with the item after the structure's end word current, or the item it was abandoned at.
void TranslateStructure(Emitter& emit);

// Where the translation of an open structure goes on (its body, or the part it is in).
enum class ReturnPoint {
  kNone = 0,
  kWhileBody = 1,
  kUntilBody = 2,
  kSequenceBody = 3,
  kCaseBody = 4,               // a SELECT case with a condition
  kUnconditionalCaseBody = 5,  // OTHERWISE, or a case without condition
  kPositPart = 6,
  kAdmitPart = 7,
};

struct StructureEntry {
  ReturnPoint return_point = ReturnPoint::kNone;
  Field<20> name;     // "-" and the colon name, or spaces
  Field<20> keyword;  // WHILE, UNTIL, SEQUENCE, SELECT (also for SELECTCASE) or POSIT
  std::string label;  // procedure prefix, level letter, sequence letter(s)
  int case_counter = 0;
  Field<9> case_word;
  char unconditional = ' ';
};

// The structure stack: one entry per nesting level, level 1 being the procedure body.
class StructureStack {
 public:
  static constexpr int kCapacity = kLetterCount;

  StructureStack() { Push(); }

  int level() const { return static_cast<int>(entries_.size()); }
  bool full() const { return entries_.full(); }
  // Opens the next level and returns its entry, cleared. Never called when full().
  StructureEntry& Push() {
    [[maybe_unused]] const bool pushed = entries_.Push(StructureEntry());
    assert(pushed);
    return entries_.Top();
  }
  void Pop() {
    if (level() > 1) entries_.Pop();
  }
  StructureEntry& top() { return entries_.Top(); }
  const StructureEntry& top() const { return entries_.Top(); }
  // The entry of `level`, 1 to level().
  const StructureEntry& at(int level) const { return entries_[level - 1]; }

 private:
  FixedStack<StructureEntry, kCapacity> entries_;
};

// The translation of one outermost structure. The nesting lives in the explicit stack: a
// structure met in a body is opened on top of it and, when it ends, the body below carries on
// at its return point, so a deep nest never deepens the call stack.
class StructureTranslator {
 public:
  explicit StructureTranslator(Emitter& emit) : emit_(emit), p_(emit.pipeline()) {}
  StructureTranslator(const StructureTranslator&) = delete;
  StructureTranslator& operator=(const StructureTranslator&) = delete;

  // Runs with the starter current until the nesting is back at the procedure body.
  void Run();

 private:
  enum class ConditionKind { kIteration, kSelect };

  Item& item() { return p_.item(); }
  bool AtEnd() { return p_.state().input.end_of_input; }
  bool SentenceOpen() { return p_.state().sentence.handler_word_count > 0; }
  // Ends the body's last sentence, when it is open, before the jump that ends a part of a
  // structure (the loop-back, the end of a case, the end of the POSIT part): left in that
  // sentence, an IF there without its full stop would make the jump conditional.
  void CloseOpenSentence();
  void SetLevel();

  void Start();
  void BodyStep();
  void OverflowStep();

  // Closing kinds: none emits the structure's closing items.
  void ReportClose();
  void SkipClose();
  void ReportAbandonClose();
  void Abandon();
  void EndStructure();

  // The condition after an emitted IF; true at BEGIN, false when abandoned.
  bool Condition(ConditionKind kind);

  void OpenSequence();
  void EndSequence();
  void OpenIteration(bool is_while);
  void EndIteration();
  void OpenSelect(bool select_case);
  void CaseWordExpected();
  void CaseStart();
  void ConditionStart();
  void ConditionalCase();
  void UnconditionalCase();
  void EndSelect();
  std::string CaseName(std::string_view part) const;

  // POSIT and its parts (backtracking.cc).
  void OpenPosit();
  void Admit();
  void EndPosit();

  Emitter& emit_;
  Pipeline& p_;
  StructureStack stack_;
  int overflow_depth_ = 0;  // structures skipped past the stack limit
};

}  // namespace kel

#endif  // KEL_TRANSLATOR_STRUCTURES_H_
