// Inverted procedures: every suspension point stores where the procedure goes on in the state
// variable (the PSV) and leaves; the jump table sends the next entry there.
#include "translator/inversion.h"

#include "translator/recursion.h"

namespace kel {

bool IsPseudoCommand(const Item& item) {
  return item.Is("SREAD") || item.Is("SWRITE") || item.Is("RCALL") || item.Is("RETURN");
}

void TranslatePseudoCommand(Emitter& emit) {
  const Item& it = emit.pipeline().item();
  if (it.Is("RCALL")) {
    RecursiveCall(emit);
  } else if (it.Is("RETURN")) {
    RecursiveReturn(emit);
  } else {
    SuspensionPoint(emit);
  }
}

void InvertedEntryCode(Emitter& emit) {
  emit.GoTo();
  emit.WordAndSeparator(emit.record().Named("AA-JUMP-TABLE"));
  emit.FullStop();
  emit.Separator();
  emit.ResumeName();
}

void SuspensionPoint(Emitter& emit) {
  emit.ResumePoint();
  emit.GoTo();
  emit.Word(emit.record().Named("AA-EPROC"));
  emit.FullStop();
  emit.ResumeName();
  emit.pipeline().NextItem();
}

void InvertedExitCode(Emitter& emit) {
  ProcedureRecord& r = emit.record();
  if (emit.pipeline().item().Is("RESET")) {
    emit.WordAndSeparator("MOVE");
    emit.WordAndSeparator("1");
    emit.WordAndSeparator("TO");
    emit.PsvReference();
    emit.FullStop();
    emit.Separator();
  } else {
    emit.ResumePoint();
    r.resume_counter = CounterPlus(r.resume_counter, -1);
  }
  emit.GoTo();
  // No full stop: the statement handler puts one in front of the jump table's name.
  emit.Word(r.Named("AA-EPROC"));
}

void JumpTableName(Emitter& emit) { emit.Name(emit.record().Named("AA-JUMP-TABLE")); }

void JumpTableRest(Emitter& emit) {
  ProcedureRecord& r = emit.record();
  // Any value outside 1 to n+1 (an uninitialised zero, say) starts the procedure afresh.
  emit.WordAndSeparator("IF");
  emit.PsvReference();
  for (const char* w : {"<", "1", "OR", ">"}) emit.WordAndSeparator(w);
  emit.WordAndSeparator(FourDigits(CounterPlus(r.resume_counter, 1)));
  for (const char* w : {"THEN", "MOVE", "1", "TO"}) emit.WordAndSeparator(w);
  emit.PsvReference();
  emit.FullStop();
  emit.Separator();

  r.resume_counter = CounterPlus(r.resume_counter, 1);
  emit.GoTo();
  for (int index = 1; index <= r.resume_counter; ++index) {
    emit.Word(r.Named("AA-" + FourDigits(index)));
    emit.Comma();
    emit.Separator();
  }
  emit.WordAndSeparator("DEPENDING");
  emit.WordAndSeparator("ON");
  emit.PsvReference();
  emit.FullStop();
  emit.Separator();
  emit.ResumeName();
}

}  // namespace kel
