// kelpra's driver: start-up dialogue, keyword table, source, and the main loop of the pipeline.
// Takes the command tail, a console and the flow analyser; returns the exit status.
// Tested by driver_test.cc and the kelpra end-to-end cases.
#ifndef KEL_TRANSLATOR_DRIVER_H_
#define KEL_TRANSLATOR_DRIVER_H_

#include <functional>
#include <string>
#include <string_view>

#include "flow/sentence_block.h"
#include "platform/console.h"
#include "platform/program_shell.h"
#include "source/preprocessor.h"
#include "translator/collector.h"
#include "translator/item.h"
#include "translator/keywords.h"
#include "translator/messages.h"
#include "translator/pipeline.h"
#include "translator/reader.h"
#include "translator/statements.h"

namespace kel {

struct KelpraNames {
  std::string input;   // the COBOL source
  std::string output;  // the calls file
  std::string table;   // the keyword table, as completed
};

// kelpra as the program shell runs it: IN (the source), OUT (the calls file), TAB (the keyword
// table).
extern const ProgramDecl kKelpraProgram;
// Its --help and --version text.
extern const ProgramHelp kKelpraHelp;

// The start-up dialogue: parameters, prompts for missing names, name completion, the refusal of
// an output that is the source, the confirmation lines. False when console input ended at a prompt.
bool AskNames(std::string_view command_tail, Console& console, KelpraNames* names);

// The folder of the keyword tables installed with the programs: <exe dir>/../share/kel/.
std::string InstalledTableFolder();

// What a front end may set for a run beyond the command line.
struct KelpraOptions {
  // Real-world mode also when the keyword table does not ask for it.
  bool real_world = false;
  // Real-world mode: the source format at the start and the folders of COPY members (searched
  // after the source's folder and before those of COBCPY).
  SourceOptions source;
  // Told once the keyword table is loaded whether the run is in real-world mode (the flow
  // analyser's options follow it).
  std::function<void(bool real_world)> on_mode;
};

// The stages of kelpra on the names the shell settled: the keyword table (from the current
// folder, else from `installed_tables`), the source, the translation into `sink` (the flow
// analyser). Returns the exit status.
int KelpraStages(Shell& shell, SentenceSink& sink, const std::string& installed_tables,
                 const KelpraOptions& options = {});

// The whole run of kelpra. `sink` is the flow analyser; `installed_tables` the folder searched
// for a table named without a folder that the current folder lacks. Returns the exit status.
int RunKelpra(std::string_view command_tail, Console& console, SentenceSink& sink,
              const std::string& installed_tables, const KelpraOptions& options = {});

// One pass of the translator over a source: the pipeline the structure translation runs on.
class Translator final : public Pipeline {
 public:
  // All three outlive the translator; nothing is read before Run() or NextItem().
  Translator(Console& console, SentenceSink& sink, RecordSource& source);
  Translator(const Translator&) = delete;
  Translator& operator=(const Translator&) = delete;

  // Loads the keyword table: every line an entry, then the tree is balanced.
  void LoadTable(RecordSource& lines);
  // True when the table loaded holds the entry that switches real-world mode on.
  bool table_asks_real_world() const { return table_asks_real_world_; }
  // Real-world mode: wide records from the preprocessor, apostrophe literals.
  void SetRealWorld(bool on);
  // The name the flow analyser gives the calls file.
  void SetCallsFileName(std::string_view name) { collector_.SetFileName(name); }
  // Replaces the built-in option string (tests of the switches it holds).
  void SetOptions(std::string_view options) { state_.options = std::string(options); }

  // Shows every translated item, and the roles of the structure labels, to `tap` as well (the
  // translated program's writer); null for none. `tap` outlives the translator.
  void SetItemTap(ItemTap* tap) { collector_.SetTap(tap); }
  void SetItemTap(CobolWriter* writer) { collector_.SetTap(writer, writer); }

  // The main loop over the whole source; ends after "END OF INPUT REACHED".
  void Run();
  // True when a call of the flow analyser returned a code that is not 0.
  bool sink_failed() const { return collector_.failed(); }
  // Every message issued from now on is also noted in `issued`, with the line it is about.
  void NoteIssuedMessages(std::vector<IssuedMessage>* issued) { messages_.NoteIssued(issued); }

  KeywordTable& table() { return table_; }
  const Collector& collector() const { return collector_; }

  // Pipeline.
  void NextItem() override { reader_.Next(item_); }
  void TokenizerItem() override;
  void Classify() override { reader_.Classify(item_); }
  void ClassifyOnly() override;
  // Inline in Run()'s loop: every item of plain COBOL passes there.
  [[gnu::always_inline]] void Handle() override { handler_.Handle(item_); }
  void HandleRun(bool stop_at_end_words) override {
    if (stop_at_end_words) {
      handler_.HandleRun<true>(item_, reader_);
    } else {
      handler_.HandleRun<false>(item_, reader_);
    }
  }
  void Message(MessageCode code) override { messages_.Issue(code); }
  void InvalidItem() override;
  void NotRecognised(std::string_view text, std::string_view keyword) override;
  void EndOfFileReport() override;
  void CommentLine(std::string_view prepared) override;
  void LabelRole(std::string_view label, std::string_view role, bool is_name) override {
    if (collector_.tap() != nullptr) collector_.tap()->LabelRole(label, role, is_name);
  }

 private:
  // Real COBOL: a structure command word in hand outside a procedure is a word of the statement
  // (a data name, or SEQUENCE in SORT ... [COLLATING] SEQUENCE IS ALPHABET-NAME): in real-world
  // mode, after the sentence's first word.
  bool IsWordOfStatement() const;

  Console& console_;
  RunState state_;
  Item item_;
  Messages messages_;
  KeywordTable table_;
  LineReader lines_;
  Tokenizer tokenizer_;
  Collector collector_;
  ItemReader reader_;
  StatementHandler handler_;
  std::string comment_;  // the prepared text of a comment line, copied out of the item
  bool table_asks_real_world_ = false;
};

}  // namespace kel

#endif  // KEL_TRANSLATOR_DRIVER_H_
