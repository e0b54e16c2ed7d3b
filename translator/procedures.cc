// The procedure translator: header word, procedure name, header line, the start paragraph, the
// header items and entry code of IPROC and RPROC, the body, the exit code and the closing lines.
// The body hands structure starters to the structure translator and pseudo commands to the
// inverted and recursive procedure code.
#include "translator/procedures.h"

#include "translator/emit.h"
#include "translator/inversion.h"
#include "translator/recursion.h"
#include "translator/structures.h"

namespace kel {
namespace {

bool IsEndWord(const Item& it) { return it.Is("EPROC") || it.Is("RESET"); }
bool IsWordType(const Item& it) {
  return it.type == ItemType::kWord || it.type == ItemType::kAreaAName;
}

class ProcedureTranslator {
 public:
  explicit ProcedureTranslator(Pipeline& p) : p_(p), emit_(p, record_) {}
  ProcedureTranslator(const ProcedureTranslator&) = delete;
  ProcedureTranslator& operator=(const ProcedureTranslator&) = delete;

  void Run();

 private:
  enum class Phase { kName, kHeaderLine, kHeaderItems, kEntryCode, kBody, kExitCode, kDone };

  Item& item() { return p_.item(); }
  bool AtEnd() { return p_.state().input.end_of_input; }

  void Start();
  Phase ProcedureName();
  Phase HeaderLine();
  Phase HeaderItems();
  // Takes a PSVNAME or PSVTHREAD name into `name`; false when the input ended.
  bool TakeName(Field<20>& name);
  Phase EntryCode();
  Phase Body();
  void ExitCode();
  void DefaultStackPointer();

  Pipeline& p_;
  ProcedureRecord record_;
  Emitter emit_;
};

void ProcedureTranslator::Run() {
  Start();
  Phase phase = Phase::kName;
  while (phase != Phase::kDone) {
    switch (phase) {
      case Phase::kName:
        phase = ProcedureName();
        break;
      case Phase::kHeaderLine:
        phase = HeaderLine();
        break;
      case Phase::kHeaderItems:
        phase = HeaderItems();
        break;
      case Phase::kEntryCode:
        phase = EntryCode();
        break;
      case Phase::kBody:
        phase = Body();
        break;
      case Phase::kExitCode:
        ExitCode();
        phase = Phase::kDone;
        break;
      case Phase::kDone:
        break;
    }
  }
}

void ProcedureTranslator::Start() {
  RunState& s = p_.state();
  s.structure.procedure_count += 1;
  if (s.structure.procedure_count > kLetterCount) p_.Message(MessageCode::kTooManyProcedures);
  record_.Start(s.structure.procedure_count, item().Text30());
  s.input.pending_name.Clear();
  // The page eject in front of the section.
  Item& it = item();
  it.Clear();
  it.type = ItemType::kComment;
  it.indent = 7;
  it.length = 66;
  it.SetText("/");
  p_.Handle();
  p_.NextItem();
}

ProcedureTranslator::Phase ProcedureTranslator::ProcedureName() {
  for (;;) {
    if (AtEnd()) {
      p_.Message(MessageCode::kEndOfInputInProcedure);
      return Phase::kDone;
    }
    Item& it = item();
    switch (it.type) {
      case ItemType::kWord:
      case ItemType::kAreaAName:
        it.type = ItemType::kAreaAName;
        it.indent = 8;
        it.level = 0;
        p_.state().sentence.word_count = 0;
        p_.Handle();
        p_.NextItem();
        return Phase::kHeaderLine;
      // The end item goes on like a comment, so the sentence collector still sees the end of
      // the source.
      case ItemType::kSpace:
      case ItemType::kComment:
      case ItemType::kMarker:
      case ItemType::kTab:
      case ItemType::kZ:
      case ItemType::kEnd:
        p_.Handle();
        break;
      default:
        p_.InvalidItem();
        p_.Message(MessageCode::kInvalidHeaderItem);
        break;
    }
    p_.NextItem();
  }
}

ProcedureTranslator::Phase ProcedureTranslator::HeaderLine() {
  for (;;) {
    if (AtEnd()) {
      p_.Message(MessageCode::kEndOfInputInProcedure);
      return Phase::kDone;
    }
    if (item().type == ItemType::kFullStop) {
      emit_.FullStop();
      emit_.Separator();
      p_.NextItem();
      break;
    }
    if (item().cls == ItemClass::kStructure) {
      emit_.Word("SECTION");
      emit_.FullStop();
      break;
    }
    p_.Handle();
    p_.NextItem();
  }
  emit_.Name(record_.Named("AA-START"));
  return record_.IsKind("PROC ") ? Phase::kBody : Phase::kHeaderItems;
}

ProcedureTranslator::Phase ProcedureTranslator::HeaderItems() {
  for (;;) {
    if (AtEnd()) {
      p_.Message(MessageCode::kEndOfInputInProcedure);
      return Phase::kDone;
    }
    Item& it = item();
    if (IsEndWord(it)) {
      p_.Message(MessageCode::kUnexpectedEndOfProcedure);
      DefaultStackPointer();
      return Phase::kExitCode;
    }
    if (it.Is("PSVNAME") || it.Is("PSVTHREAD")) {
      Field<20>& name = it.Is("PSVNAME") ? record_.psv_name : record_.thread_name;
      p_.NextItem();
      if (!TakeName(name)) return Phase::kDone;
      continue;
    }
    if (it.Is("PROCBEGIN")) {
      p_.NextItem();
      return Phase::kEntryCode;
    }
    if (it.cls == ItemClass::kStructure) return Phase::kEntryCode;
    p_.Handle();
    p_.NextItem();
  }
}

bool ProcedureTranslator::TakeName(Field<20>& name) {
  for (;;) {
    if (AtEnd()) {
      p_.Message(MessageCode::kEndOfInputInProcedure);
      p_.EndOfFileReport();
      return false;
    }
    if (!IsWordType(item())) {
      p_.Handle();
      p_.NextItem();
      continue;
    }
    if (item().cls == ItemClass::kStructure) return true;
    name.Assign(item().text.substr(0, 20));
    p_.NextItem();
    return true;
  }
}

// An RPROC keeps its stack pointer in the thread name; without PSVTHREAD the generated code
// would have no subscript and no pointer at all, so a default pointer is named and reported.
void ProcedureTranslator::DefaultStackPointer() {
  if (!record_.IsKind("RPROC") || !record_.thread_name.blank()) return;
  p_.Message(MessageCode::kNoStackPointer);
  record_.thread_name.Assign(record_.Named("-DEFAULT-SP"));
}

ProcedureTranslator::Phase ProcedureTranslator::EntryCode() {
  DefaultStackPointer();
  record_.resume_counter = 1;
  if (record_.IsKind("IPROC")) {
    InvertedEntryCode(emit_);
  } else {
    RecursiveEntryCode(emit_);
  }
  return Phase::kBody;
}

ProcedureTranslator::Phase ProcedureTranslator::Body() {
  for (;;) {
    if (AtEnd()) {
      p_.Message(MessageCode::kEndOfInputInProcedure);
      return Phase::kExitCode;
    }
    Item& it = item();
    if (IsEndWord(it)) return Phase::kExitCode;
    if (it.cls != ItemClass::kStructure) {
      p_.Handle();
      p_.NextItem();
    } else if (IsStructureStarter(it)) {
      TranslateStructure(emit_);
    } else if (IsPseudoCommand(it)) {
      TranslatePseudoCommand(emit_);
    } else if (it.Is("PROCBEGIN")) {
      p_.NextItem();
    } else {
      p_.Message(MessageCode::kMisplacedSubcommand);
      p_.NextItem();
    }
  }
}

void ProcedureTranslator::ExitCode() {
  if (record_.IsKind("IPROC")) {
    InvertedExitCode(emit_);
    JumpTableName(emit_);
    JumpTableRest(emit_);
  } else if (record_.IsKind("RPROC")) {
    JumpTableName(emit_);
    RecursiveExitCode(emit_);
    JumpTableRest(emit_);
  }
  emit_.Name(record_.Named("AA-EPROC"));
  emit_.Word("EXIT");
  emit_.FullStop();
  // The end word is not passed on: the closing comment takes its place, and the driver gives
  // it once more.
  emit_.Comment("*");
}

}  // namespace

void TranslateProcedure(Pipeline& pipeline) {
  ProcedureTranslator translator(pipeline);
  translator.Run();
}

}  // namespace kel
