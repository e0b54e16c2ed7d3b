// The conditional scan: pairs IF, AT, ON and WHEN with their ELSE parts across nesting, runs the
// statement analyses inside them and decides whether the end of the sentence can be reached.
// Tested by if_scan_test.cc (sentences in, reachability and records out).
#ifndef KEL_FLOW_IF_SCAN_H_
#define KEL_FLOW_IF_SCAN_H_

#include <cstdint>

#include "platform/console.h"
#include "platform/fixed_stack.h"

namespace kel {

class StatementScan;

class IfScan {
 public:
  static constexpr int kMaxDepth = 100;

  // `scan` supplies the sentence, the flow state and the analyses; both must outlive this.
  IfScan(StatementScan& scan, Console& console) : scan_(scan), console_(console) {}
  IfScan(const IfScan&) = delete;
  IfScan& operator=(const IfScan&) = delete;

  // Runs from the conditional word at the cursor. Returns with the cursor where the outermost
  // level closed (the full stop, or an ELSE no level accepts), or past the sentence.
  void Run();

 private:
  // Which part of a level is being scanned: the then part, the ELSE that may start the else
  // part, or the else part itself.
  enum class Phase : uint8_t { kThen, kElseStart, kElse };

  struct Level {
    Phase phase = Phase::kThen;
    bool then_jumps = false;  // the then part ends in a jump
    bool else_jumps = false;  // the else part ends in a jump
  };

  // One step of the level on top; false when the scan has ended. The steps are inline in Run(),
  // one loop for the whole scan.
  [[gnu::always_inline]] inline bool Step();
  [[gnu::always_inline]] inline bool StepThen(Level& level);
  [[gnu::always_inline]] inline bool StepElseStart();
  [[gnu::always_inline]] inline bool StepElse(Level& level);
  // Opens a level at the conditional word at the cursor; false when the scan has ended.
  bool Open();
  // Closes the level on top; false when it was the outermost.
  [[gnu::always_inline]] inline bool Close();
  // Runs the analysis of a PERFORM, GO or STOP-like word at the cursor, if it is one;
  // `jumps` is marked when a plain GO TO was run.
  [[gnu::always_inline]] inline bool Transfer(bool* jumps);
  void Abandon(char letter);
  void TooDeep();

  StatementScan& scan_;
  Console& console_;
  FixedStack<Level, kMaxDepth> stack_;
};

}  // namespace kel

#endif  // KEL_FLOW_IF_SCAN_H_
