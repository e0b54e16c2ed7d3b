#include "translator/driver.h"

#include <unistd.h>

#include <array>

#include "calls/calls_file.h"
#include "flow/flow_analyser.h"
#include "flow/flow_options.h"
#include "platform/process.h"
#include "platform/text_file.h"
#include "translator/procedures.h"
#include "translator/source_records.h"

namespace kel {
namespace {

enum Param : size_t { kIn, kOut, kTab };

constexpr NameParam kParams[] = {
    NameParam("IN", FileRole::kInput, "CBL", "Input file is  ")
        .Asked("Enter input source file name  "),
    // The default output name is the input's base with TXT; a name typed at the prompt is
    // taken as typed.
    NameParam("OUT", FileRole::kOutput, "TXT", "Output file is ")
        .BaseFrom(kIn)
        .Offered("Enter output source file name [", 70, false)
        .AnswerAsTyped(),
    // Found in the current folder or among the installed tables: the stages guard it.
    NameParam("TAB", FileRole::kFoundByStage, "TBL", "Table file is  ")
        .Defaults("COBTABLE.TXT", "STRTABLE")
        .Called("TABLE FILE"),
};
// Writing the calls file over the source would destroy it, also under another spelling.
constexpr std::string_view kRefusal[] = {"ERROR - OUTPUT FILE NAME SAME AS INPUT",
                                         "(NOTE - Do not use TXT as input extension)"};
constexpr std::string_view kBanner[] = {" ", "KELPRA: COBOL structure charting tool",
                                        "VERSION 1.11", " "};

// Passes the blocks on to the flow analyser, except the end of the input when the source could
// not be read to its end: the calls file is then never put in place, and an earlier one survives.
class UnlessSourceFailed final : public SentenceSink {
 public:
  UnlessSourceFailed(SentenceSink& sink, const SourceRecords& source)
      : sink_(sink), source_(source) {}
  int Sentence(SentenceBlock& block) override {
    if (source_.failed() && block.count == 1 && block.items[0].type == '$') return 0;
    return sink_.Sentence(block);
  }
  int Finish() override { return source_.failed() ? 0 : sink_.Finish(); }

 private:
  SentenceSink& sink_;
  const SourceRecords& source_;
};

// The stages with the flow analyser writing the calls file, and the installed tables.
int AnalysingStages(Shell& shell) {
  CallsFileWriter calls(shell.console());
  FlowAnalyser analyser(shell.console(), calls);
  KelpraOptions options;
  options.on_mode = [&analyser](bool real_world) {
    if (real_world) analyser.SetOptions(FlowOptions::RealWorld());
  };
  return KelpraStages(shell, analyser, InstalledTableFolder(), options);
}

}  // namespace

const ProgramHelp kKelpraHelp = {
    "kelpra", "1.11",
    "Usage: kelpra [IN=]source [OUT=]calls [TAB=]table\n"
    "Translates a COBOL source and writes its calls file (one line per paragraph entry,\n"
    "PERFORM, GO TO, STOP and dead sentence); asks for a name it still lacks.\n"
    "  IN   the COBOL source (extension .CBL when none is given)\n"
    "  OUT  the calls file (default: the source's name with .TXT)\n"
    "  TAB  the keyword table: COBTABLE.TXT (the default, for structure commands) or\n"
    "       PLAIN (PLAIN.TBL, for plain and real-world COBOL)\n"
    "Keys are case-blind; a comma leaves a positional parameter at its default.\n"
    "For a whole code base in one command, see kel --help.\n"};

const ProgramDecl kKelpraProgram = {kParams,          kBanner,         OutputGuard::kAskAgain,
                                    "KELPRA ENDS OK", AnalysingStages, FailureLines::kCannotOpen,
                                    kRefusal};

bool AskNames(std::string_view command_tail, Console& console, KelpraNames* names) {
  std::vector<std::string> settled;
  if (!SettleNames(kKelpraProgram, console, command_tail, &settled)) return false;
  console.WriteLine(" ");
  names->input = settled[kIn];
  names->output = settled[kOut];
  names->table = settled[kTab];
  return true;
}

std::string InstalledTableFolder() {
  std::array<char, 4096> path;
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return "";
  std::string exe(path.data(), static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  std::string dir = slash == std::string::npos ? "." : exe.substr(0, slash);
  return dir + "/../share/kel/";
}

int KelpraStages(Shell& shell, SentenceSink& sink, const std::string& installed_tables,
                 const KelpraOptions& options) {
  Console& console = shell.console();
  SourceRecords source(console);
  UnlessSourceFailed guarded(sink, source);
  Translator translator(console, guarded, source);
  translator.SetCallsFileName(shell.name(kOut));
  std::string table_path;  // where the table was found
  {
    // A table named without a folder is taken from the current folder, else from the tables
    // installed with the programs.
    const std::string& table_name = shell.name(kTab);
    FileRecordSource table;
    OpenStatus status = table.Open(table_name);
    if (status != OpenStatus::kOk && table_name.find('/') == std::string::npos &&
        !installed_tables.empty()) {
      if (table.Open(installed_tables + table_name) == OpenStatus::kOk) status = OpenStatus::kOk;
    }
    if (status != OpenStatus::kOk) {
      shell.ShowOpenFailure(kTab, status);
      return kExitFailed;
    }
    table_path = table.path();
    translator.LoadTable(table);
    if (table.failed()) {
      shell.ShowReadFailure(kTab);
      return kExitFailed;
    }
  }
  if (!shell.Distinct(kOut, table_path)) return kExitFailed;
  const bool real_world = options.real_world || translator.table_asks_real_world();
  translator.SetRealWorld(real_world);
  if (options.on_mode) options.on_mode(real_world);
  OpenStatus status = source.Open(shell.name(kIn), real_world, options.source);
  if (status != OpenStatus::kOk) {
    shell.ShowOpenFailure(kIn, status);
    return kExitFailed;
  }

  translator.Run();
  bool failed = translator.sink_failed();
  if (guarded.Finish() != 0) failed = true;
  if (source.failed()) {
    shell.ShowReadFailure(kIn);
    failed = true;
  }
  if (failed) return kExitFailed;
  return shell.Finished();
}

int RunKelpra(std::string_view command_tail, Console& console, SentenceSink& sink,
              const std::string& installed_tables, const KelpraOptions& options) {
  return RunProgram(kKelpraProgram, console, command_tail, [&](Shell& shell) {
    return KelpraStages(shell, sink, installed_tables, options);
  });
}

// ---- Translator ----

Translator::Translator(Console& console, SentenceSink& sink, RecordSource& source)
    : Pipeline(item_, state_),
      console_(console),
      messages_(console),
      table_(messages_),
      lines_(source, messages_),
      tokenizer_(lines_, state_),
      collector_(state_, sink),
      reader_(tokenizer_, table_, state_, collector_.last_class()),
      handler_(state_, collector_, table_, lines_, messages_, console) {
  item_.text.reserve(kItemTextWidth);
  messages_.BindLineCounter(&lines_.record_count());
  messages_.BindSourceLine(&lines_.first_record());
}

void Translator::LoadTable(RecordSource& lines) {
  std::string line;
  while (lines.Read(&line)) {
    if (IsRealWorldEntry(line)) table_asks_real_world_ = true;
    table_.Insert(line);
  }
  table_.Balance();
}

void Translator::SetRealWorld(bool on) {
  state_.real_world = on;
  lines_.SetWide(on);
  // A modern paragraph is often one sentence of thousands of items: it goes to the flow
  // analyser whole.
  collector_.SetSentenceItems(on ? FlowOptions::kLongSentenceItems : SentenceBlock::kCapacity);
}

void Translator::Run() {
  state_.sentence.word_count = 0;
  state_.structure.nesting_level = 1;
  NextItem();
  for (;;) {
    // Pass-through: plain COBOL up to the first structure command word.
    handler_.HandleRun<false>(item_, reader_);
    // Waiting: structure words outside a procedure are reported and dropped, but for one that
    // real COBOL uses as a word of its statement (IsWordOfStatement), which goes on as a word.
    // In real COBOL a sentence that starts with such a word is reported once: a structure word
    // right after the reported one (word breaks and comment lines between) goes on as well.
    bool after_reported = false;
    while (!state_.input.end_of_input && !IsProcedureHeader(item_)) {
      if (item_.cls == ItemClass::kStructure && !IsWordOfStatement() &&
          !(after_reported && state_.real_world)) {
        Message(MessageCode::kStructureOutsideProcedure);
        InvalidItem();
        after_reported = true;
      } else {
        if (item_.cls == ItemClass::kStructure) item_.cls = ItemClass::kNone;
        if (item_.type != ItemType::kSpace && item_.type != ItemType::kComment) {
          after_reported = false;
        }
        Handle();
      }
      NextItem();
      // Real COBOL then goes on in the pass-through, as before the word: data named CASE or
      // QUIT would otherwise send the rest of the program through this loop item by item.
      if (state_.real_world && !after_reported && item_.cls != ItemClass::kStructure &&
          !state_.input.end_of_input && !IsProcedureHeader(item_)) {
        handler_.HandleRun<false>(item_, reader_);
      }
    }
    if (state_.input.end_of_input) break;
    if (state_.sentence.division != Division::kProcedure) {
      Message(MessageCode::kNoProcedureDivision);
      console_.WriteLine("Warning: No PROCEDURE DIVISION found");
      state_.sentence.division = Division::kProcedure;
    }
    TranslateProcedure(*this);
    if (state_.input.end_of_input) break;
  }
  console_.WriteLine("END OF INPUT REACHED");
}

bool Translator::IsWordOfStatement() const {
  // Outside a procedure a structure command can only be misplaced, and real COBOL is free to
  // name its data with the same words (CASE, BEGIN, LOOP ..., SEQUENCE in SORT and MERGE): after
  // the first word of a sentence such a word is taken as a word of the statement. A sentence
  // that starts with one is still reported: no statement or entry of COBOL starts so.
  return state_.real_world && state_.sentence.handler_word_count > 0;
}

void Translator::TokenizerItem() {
  item_.Clear();
  tokenizer_.Next(item_);
}

void Translator::ClassifyOnly() {
  table_.ClassifyOnly(item_, state_.sentence.division, LookupOptionsOf(state_));
}

void Translator::CommentLine(std::string_view prepared) {
  comment_.assign(prepared);  // `prepared` may point into the item that is about to change
  MakeCommentItem(comment_, &item_);
  Handle();
  item_.type = ItemType::kComment;
  item_.cls = ItemClass::kNone;
  item_.column = 7;
  item_.length = 66;
  item_.text.assign("*");
}

void Translator::InvalidItem() { CommentLine(InvalidItemText(item_.text)); }

void Translator::NotRecognised(std::string_view text, std::string_view keyword) {
  for (const std::string& line : NotRecognisedTexts(text, keyword)) CommentLine(line);
}

void Translator::EndOfFileReport() {
  for (const std::string& line : EndOfFileTexts()) CommentLine(line);
}

}  // namespace kel
