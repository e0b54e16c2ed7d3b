// The statement scan of one sentence with COBOL-85 scope (the real-world mode): IF ... ELSE ...
// END-IF, EVALUATE ... WHEN ... END-EVALUATE, the conditional phrases of READ, WRITE, ADD,
// CALL, SEARCH and the like, and in-line PERFORM ... END-PERFORM bodies, each closed by its own
// END- word as well as by the full stop. Finds the transfers as the plain scan does, flags those
// inside any of these "C" and those at the top level of the sentence "U", and decides whether
// the end of the sentence can be reached.
// Tested by scope_scan_test.cc (sentences in, records and reachability out) and the kelpra cases.
#ifndef KEL_FLOW_SCOPE_SCAN_H_
#define KEL_FLOW_SCOPE_SCAN_H_

#include <array>
#include <cstdint>

#include "flow/flow_words.h"
#include "platform/console.h"

namespace kel {

class StatementScan;

class ScopeScan {
 public:
  // Levels of nesting one sentence may open; a deeper sentence is still scanned for its
  // transfers (all "C") and its end is taken as reachable.
  static constexpr int kMaxDepth = 100;

  // `scan` supplies the sentence, the flow state and the analyses; both must outlive this.
  ScopeScan(StatementScan& scan, Console& console) : scan_(scan), console_(console) {}
  ScopeScan(const ScopeScan&) = delete;
  ScopeScan& operator=(const ScopeScan&) = delete;

  // Scans the whole sentence from its first item; leaves the cursor past it.
  void Run();

  // What a conditional phrase is.
  enum class Phrase : uint8_t;

 private:
  using Word = ScopeWord;
  using Verb = ScopeVerb;
  enum class Kind : uint8_t { kTop, kIf, kEvaluate, kPhrase, kLoop };

  struct Level {
    Kind kind = Kind::kTop;
    bool in_else = false;     // IF: scanning the else part
    bool part_jumps = false;  // the part being scanned (then, else, WHEN branch) ends in a jump
    bool then_jumps = false;  // IF: the then part ended in a jump
    bool all_jump = true;     // EVALUATE: every branch closed so far ended in a jump
    bool branches = false;    // EVALUATE: a WHEN was met
    bool other = false;       // EVALUATE: WHEN OTHER was met
    Verb owner{};             // kPhrase: the statement the phrase belongs to
    Verb pending{};           // the last statement begun at this level that may take phrases
  };

  Word WordAt(int k) const;
  Word CurrentWord() const;
  // Opens a level of `kind` (the cursor is not moved); false when the stack is full.
  bool Open(Kind kind);
  // Closes the level on top and marks the enclosing part when the closed level always jumps.
  void Close();
  // The innermost level (above the top level) of `kind`, or 0.
  int Innermost(Kind kind) const;
  void CloseAbove(int level);
  void OnElse();
  void OnWhen();
  void OnEnd(Kind kind);
  void OnEndVerb(Verb verb);
  // The conditional phrase that starts at the cursor and the number of its words, if any.
  bool PhraseAt(Phrase* phrase, int* words) const;
  void OnPhrase(Phrase phrase, int words);
  void OnExec();
  void OnExit();
  // Inline in Run(), where most transfers are met.
  [[gnu::always_inline]] inline void Transfer(Word word);
  // The rest of a sentence nested deeper than the stack holds.
  void TooDeep();

  StatementScan& scan_;
  Console& console_;
  std::array<Level, kMaxDepth + 1> levels_;  // levels_[0] is the top level of the sentence
  int depth_ = 0;                            // levels open above the top level
  bool top_jumps_ = false;                   // a top-level statement always jumps
};

}  // namespace kel

#endif  // KEL_FLOW_SCOPE_SCAN_H_
