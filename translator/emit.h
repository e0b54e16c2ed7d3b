// The generated-item operations of the structure translation, and the procedure record they read.
// Each operation builds one item in the shared item record, gives it to the statement handler and
// puts the current item back. Tested by emit_test.cc and, through their output, procedures_test.cc.
#ifndef KEL_TRANSLATOR_EMIT_H_
#define KEL_TRANSLATOR_EMIT_H_

#include <array>
#include <string>
#include <string_view>

#include "platform/field.h"
#include "translator/item.h"
#include "translator/pipeline.h"

namespace kel {

// The letter table: procedure letters, level letters and sequence letters of labels.
inline constexpr std::string_view kLetterTable = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
inline constexpr int kLetterCount =
    36;  // procedures with a letter, nesting levels, labels per level

// Prefix of every generated name of the procedure with this count (1-based): its letter for the
// first 36; after them "P-" and the count in five digits, which no letter's names can equal.
std::string ProcedurePrefix(int procedure_count);

// The sequence part of a structure label for the `count`th structure (1-based) at one level: one
// letter for the first 36, then two or more letters (base 36, never starting with "A").
std::string SequenceLetters(int count);

// `n` (0 to 9999) as four digits with leading zeros.
std::string FourDigits(int n);

// The resume counter's arithmetic: four unsigned digits, 9999 + 1 gives 0000 and 0000 - 1 9999.
inline int CounterPlus(int n, int add) { return ((n + add) % 10000 + 10000) % 10000; }

// The state of one procedure; cleared at every procedure header word.
struct ProcedureRecord {
  std::string letter;  // prefix of the generated names (ProcedurePrefix)
  Field<5> kind;       // "PROC ", "IPROC" or "RPROC"
  Field<20> psv_name;
  Field<20> thread_name;
  int resume_counter = 0;  // 0 to 9999
  Field<20> quit_target;
  // Structures begun per nesting level (index = level, 1 to 36).
  std::array<int, kLetterCount + 1> structures_begun{};

  // Clears the record for the procedure with this count and header word.
  void Start(int procedure_count, std::string_view header_word);
  bool IsKind(std::string_view k) const { return kind == k; }
  // Generated names: the prefix followed by `suffix` (e.g. "AA-START").
  std::string Named(std::string_view suffix) const { return letter + std::string(suffix); }
  std::string ResumeName() const { return Named("AA-" + FourDigits(resume_counter)); }
};

// The generated-item operations over one pipeline and procedure record.
class Emitter {
 public:
  Emitter(Pipeline& pipeline, ProcedureRecord& record) : p_(pipeline), r_(record) {}
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;

  Pipeline& pipeline() { return p_; }
  ProcedureRecord& record() { return r_; }

  void Word(std::string_view w);  // word item, classified by the classify-only lookup
  void WordAndSeparator(std::string_view w);
  void Name(std::string_view n);  // name item, full stop, separator
  void FullStop();                // also resets the sentence and handler word counts
  void Separator();
  void Comma();
  void Marker();  // the item given last, once more with type "X"
  void GoTo();    // GO, separator, TO (no lookup), separator
  // A comment line from a prepared text; the item record is left holding the comment item.
  void Comment(std::string_view prepared);
  void PsvReference();  // PSV name [ ( thread ) ] and a separator
  // A structure label as word (a jump) or as name (a paragraph); the role word ("WHILE",
  // "ADMIT", "END" ...) is told to the pipeline, not written into the item.
  void LabelWord(std::string_view label, std::string_view role);
  void LabelName(std::string_view label, std::string_view role);
  void NameWithFullStop(std::string_view n);  // name item and full stop, no separator
  void ResumeName();                          // the resume paragraph's name and a full stop
  void ResumePoint();  // adds 1 to the resume counter; MOVE n TO psv. and a separator

 private:
  // Builds an item of `type` with `text` in the item record, gives it and restores the item.
  void Give(ItemType type, std::string_view text, int indent, bool lookup);

  Pipeline& p_;
  ProcedureRecord& r_;
  Item last_;  // the item given last, for Marker()
};

}  // namespace kel

#endif  // KEL_TRANSLATOR_EMIT_H_
