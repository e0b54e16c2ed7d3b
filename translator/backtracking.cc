// Backtracking: the POSIT construct on the structure translator's stack, and the quit
// translator, which reads the items after QUIT raw so that a colon name there is seen as the
// name of the POSIT to leave rather than taken as the next structure's name.
#include "translator/backtracking.h"

namespace kel {

void StructureTranslator::OpenPosit() {
  emit_.LabelName(stack_.top().label, "POSIT");
  p_.NextItem();
  stack_.top().return_point = ReturnPoint::kPositPart;
}

void StructureTranslator::Admit() {
  const std::string& label = stack_.top().label;
  CloseOpenSentence();
  emit_.GoTo();
  emit_.LabelWord(label, "END");
  emit_.FullStop();
  emit_.LabelName(label, "ADMIT");
  p_.NextItem();
  stack_.top().return_point = ReturnPoint::kAdmitPart;
}

void StructureTranslator::EndPosit() {
  emit_.LabelName(stack_.top().label, "END");
  emit_.Marker();
  p_.NextItem();
  EndStructure();
}

void TranslateQuit(Emitter& emit, const StructureStack& stack) {
  Pipeline& p = emit.pipeline();
  Field<20>& target = emit.record().quit_target;
  for (;;) {
    p.TokenizerItem();
    if (p.state().input.end_of_input) break;
    const Item& it = p.item();
    if (it.type == ItemType::kWord || it.type == ItemType::kAreaAName) break;
    p.Handle();
  }
  Item& it = p.item();
  if (!p.state().input.end_of_input && !it.text.empty() && it.text[0] == ':') {
    it.text[0] = '-';
    target.Assign(std::string_view(it.text).substr(0, 20));
    p.NextItem();
  } else {
    target.Clear();
    if (!p.state().input.end_of_input) p.Classify();
  }
  for (int level = stack.level(); level >= 1; --level) {
    const StructureEntry& e = stack.at(level);
    if (e.keyword == "POSIT" && (target.blank() || e.name == target)) {
      emit.GoTo();
      emit.LabelWord(e.label, "ADMIT");
      emit.FullStop();
      emit.Separator();
      return;
    }
  }
  p.Message(MessageCode::kQuitOutsidePosit);
}

}  // namespace kel
