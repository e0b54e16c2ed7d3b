// What the structure translation (procedures, structures, inversion, recursion) uses of the
// translator core: the shared item record, the run-wide state and the core operations.
// The core implements it (translator/driver); tests of the structure translation run it for real.
#ifndef KEL_TRANSLATOR_PIPELINE_H_
#define KEL_TRANSLATOR_PIPELINE_H_

#include <string>
#include <string_view>

#include "platform/field.h"
#include "translator/item.h"
#include "translator/messages.h"

namespace kel {

inline constexpr std::string_view kBuiltInOptions = "1010001 3";

// What the source reader keeps of the input.
struct InputState {
  bool end_of_input = false;   // raised with the second end item
  Field<20> pending_name;      // pending structure name (the text of the last colon item)
  bool in_exec_block = false;  // real-world mode: between EXEC and END-EXEC
};

// What the statement handler keeps of the division and the sentence in hand (it resets both
// counts at a full stop).
struct SentenceState {
  Division division = Division::kNone;  // set by the division headers
  int word_count = 0;                   // words the reader classified since the sentence began
  int handler_word_count = 0;           // words the handler passed since the sentence began
};

// What the structure translation keeps.
struct StructureState {
  int nesting_level = 1;  // structure nesting, 1 = procedure body
  int procedure_count = 0;
};

// The state of one run of the translator, a part per owner, and the run's option string.
struct RunState {
  InputState input;
  SentenceState sentence;
  StructureState structure;
  std::string options = std::string(kBuiltInOptions);  // the option string, 9 characters
  // Real-world mode (the keyword table asks for it): apostrophes open literals too.
  bool real_world = false;
};

class Pipeline {
 public:
  virtual ~Pipeline() = default;

  // The shared current item and the run's state, as the implementation gave them. Not virtual:
  // the structure translation asks for them at nearly every step.
  Item& item() { return item_; }
  RunState& state() { return state_; }

  // Reads the next item into the current item: structure names after a colon captured, the item
  // classified through the keyword table.
  virtual void NextItem() = 0;
  // Reads the next raw item from the tokenizer, unclassified; the item record is cleared first.
  virtual void TokenizerItem() = 0;
  // Classifies the current item as NextItem() does: a full lookup (with replacement), then the
  // type and sentence word count set from the class found.
  virtual void Classify() = 0;
  // Classify-only lookup of the current item (no replacement).
  virtual void ClassifyOnly() = 0;
  // Gives the current item to the statement handler.
  virtual void Handle() = 0;
  // Handle() and NextItem() for the current item and the items after it, up to the end of the
  // input or an item of the structure class; with `stop_at_end_words` also up to an end word
  // (EPROC or RESET, whatever its class). The item it stops at is left unhandled.
  virtual void HandleRun(bool stop_at_end_words) {
    while (!state_.input.end_of_input && item_.cls != ItemClass::kStructure &&
           !(stop_at_end_words && (item_.Is("EPROC") || item_.Is("RESET")))) {
      Handle();
      NextItem();
    }
  }

  // Diagnostics.
  virtual void Message(MessageCode code) = 0;
  // Reports the current item as ignored, as a comment line in the translated program.
  virtual void InvalidItem() = 0;
  // Not-recognised report for an item text (first 30 characters) and a structure keyword.
  virtual void NotRecognised(std::string_view text, std::string_view keyword) = 0;
  virtual void EndOfFileReport() = 0;
  // Gives the statement handler a comment line made from a prepared text; the item record then
  // holds a comment item whose text is "*".
  virtual void CommentLine(std::string_view prepared) = 0;

  // Told the role of every structure label the translation emits, right after the label item:
  // the structure keyword ("WHILE", "SELECT" ...) for a start name and a loop-back jump, "ADMIT"
  // for the ADMIT part's name and the jumps of QUIT, "END" for an end name and every jump to the
  // end. The items themselves do not carry the role. `is_name` is true for a paragraph name,
  // false for a jump target.
  virtual void LabelRole(std::string_view /*label*/, std::string_view /*role*/, bool /*is_name*/) {}

 protected:
  // `item` and `state` are the implementation's own; they need not be constructed yet.
  Pipeline(Item& item, RunState& state) : item_(item), state_(state) {}

 private:
  Item& item_;
  RunState& state_;
};

}  // namespace kel

#endif  // KEL_TRANSLATOR_PIPELINE_H_
