// The generated-item operations. Every operation leaves the current item as it found it (but the
// comment line, which leaves the comment item), so the translators can emit around the item they
// are looking at.
#include "translator/emit.h"

namespace kel {

std::string ProcedurePrefix(int procedure_count) {
  if (procedure_count >= 1 && procedure_count <= kLetterCount) {
    return std::string(1, kLetterTable[procedure_count - 1]);
  }
  // A hyphen in the second place: every letter's names have a letter there (or "-DEFAULT-"),
  // and the fixed width keeps the wider prefixes apart from each other.
  int n = procedure_count < 0 ? 0 : procedure_count % 100000;
  std::string digits = std::to_string(n);
  return "P-" + std::string(5 - digits.size(), '0') + digits;
}

std::string SequenceLetters(int count) {
  if (count < 1) count = 1;
  if (count <= kLetterCount) return std::string(1, kLetterTable[count - 1]);
  std::string out;
  for (int n = count - 1; n > 0; n /= kLetterCount) {
    out.insert(out.begin(), kLetterTable[n % kLetterCount]);
  }
  return out;
}

std::string FourDigits(int n) {
  n = CounterPlus(n, 0);
  std::string digits = std::to_string(n);
  return std::string(4 - digits.size(), '0') + digits;
}

void ProcedureRecord::Start(int procedure_count, std::string_view header_word) {
  letter = ProcedurePrefix(procedure_count);
  kind.Assign(header_word.substr(0, 5));
  psv_name.Assign(letter + "-DEFAULT-PSV");
  thread_name.Clear();
  resume_counter = 0;
  quit_target.Clear();
  structures_begun.fill(0);
}

void Emitter::Give(ItemType type, std::string_view text, int indent, bool lookup) {
  Item saved = p_.item();
  Item& it = p_.item();
  it.type = type;
  it.cls = ItemClass::kNone;
  it.mark = ' ';
  it.column = 0;
  it.level = 0;
  it.indent = indent;
  it.SetText(text);
  it.length = type == ItemType::kSpace ? 1 : static_cast<int>(UpToFirstSpace(it.text).size());
  if (lookup) p_.ClassifyOnly();
  p_.Handle();
  last_ = p_.item();
  p_.item() = std::move(saved);
}

void Emitter::Word(std::string_view w) { Give(ItemType::kWord, w, 0, true); }

void Emitter::WordAndSeparator(std::string_view w) {
  Word(w);
  Separator();
}

void Emitter::Name(std::string_view n) {
  Give(ItemType::kAreaAName, n, 8, false);
  FullStop();
  Separator();
}

void Emitter::NameWithFullStop(std::string_view n) {
  Give(ItemType::kAreaAName, n, 8, false);
  FullStop();
}

void Emitter::FullStop() {
  Give(ItemType::kFullStop, ".", 0, false);
  p_.state().sentence.word_count = 0;
  p_.state().sentence.handler_word_count = 0;
}

void Emitter::Separator() { Give(ItemType::kSpace, " ", 0, false); }

void Emitter::Comma() { Give(ItemType::kComma, ",", 0, false); }

void Emitter::Marker() {
  Item saved = p_.item();
  p_.item() = last_;
  p_.item().type = ItemType::kMarker;
  p_.Handle();
  p_.item() = std::move(saved);
}

void Emitter::GoTo() {
  Word("GO");
  Separator();
  Give(ItemType::kWord, "TO", 0, false);
  Separator();
}

void Emitter::Comment(std::string_view prepared) {
  p_.CommentLine(prepared);
  last_ = p_.item();
}

void Emitter::PsvReference() {
  Word(r_.psv_name.trimmed());
  if (!r_.thread_name.blank()) {
    Word("(");
    Word(r_.thread_name.trimmed());
    Word(")");
  }
  Separator();
}

void Emitter::LabelWord(std::string_view label, std::string_view role) {
  Give(ItemType::kWord, label, 0, false);
  p_.LabelRole(label, role, false);
}

void Emitter::LabelName(std::string_view label, std::string_view role) {
  Give(ItemType::kAreaAName, label, 8, false);
  p_.LabelRole(label, role, true);
  FullStop();
  Separator();
}

// The resume paragraph is a sentence of its own: without the full stop the statements written
// after the suspension point would join its header sentence.
void Emitter::ResumeName() { NameWithFullStop(r_.ResumeName()); }

void Emitter::ResumePoint() {
  r_.resume_counter = CounterPlus(r_.resume_counter, 1);
  WordAndSeparator("MOVE");
  WordAndSeparator(FourDigits(r_.resume_counter));
  WordAndSeparator("TO");
  PsvReference();
  FullStop();
  Separator();
}

}  // namespace kel
