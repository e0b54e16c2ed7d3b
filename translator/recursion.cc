// Recursive procedures: the PSV is a table of resume numbers subscripted by the stack pointer
// (the thread name); each entry pushes a level and the jump table pops one.
#include "translator/recursion.h"

namespace kel {

void RecursiveEntryCode(Emitter& emit) {
  for (const char* w : {"ADD", "1", "TO"}) emit.WordAndSeparator(w);
  emit.Word(emit.record().thread_name.trimmed());
  emit.FullStop();
  emit.Separator();
  for (const char* w : {"MOVE", "1", "TO"}) emit.WordAndSeparator(w);
  emit.PsvReference();
  emit.FullStop();
  emit.Separator();
  emit.ResumeName();
}

void RecursiveCall(Emitter& emit) {
  emit.ResumePoint();
  emit.GoTo();
  emit.Word(emit.record().Named("AA-START"));
  emit.FullStop();
  emit.ResumeName();
  emit.pipeline().NextItem();
}

void RecursiveReturn(Emitter& emit) {
  emit.GoTo();
  emit.Word(emit.record().Named("AA-JUMP-TABLE"));
  emit.FullStop();
  emit.pipeline().NextItem();
}

void RecursiveExitCode(Emitter& emit) {
  const ProcedureRecord& r = emit.record();
  std::string thread(r.thread_name.trimmed());
  for (const char* w : {"SUBTRACT", "1", "FROM"}) emit.WordAndSeparator(w);
  emit.Word(thread);
  emit.FullStop();
  emit.Separator();
  emit.WordAndSeparator("IF");
  emit.WordAndSeparator(thread);
  emit.WordAndSeparator("<");
  emit.WordAndSeparator("1");
  emit.GoTo();
  emit.Word(r.Named("AA-EPROC"));
  emit.FullStop();
  emit.Separator();
}

}  // namespace kel
