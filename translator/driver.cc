#include "translator/driver.h"

#include <unistd.h>

#include <array>

#include "commline/commline.h"
#include "flow/flow_options.h"
#include "platform/dialogue.h"
#include "platform/field.h"
#include "platform/file_name.h"
#include "platform/process.h"
#include "platform/text_file.h"
#include "translator/procedures.h"
#include "translator/source_records.h"

namespace kel {
namespace {

// Writes the prompt and reads one answer into a name field. False, after the line that says
// why, when console input has ended or the answer is longer than a name field.
bool Ask(Console& console, std::string_view prompt, std::string* answer) {
  console.WriteLine(prompt);
  if (!ReadNameAnswer(console, answer)) return false;
  *answer = std::string(TrimRight(*answer));
  return true;
}

std::string OpenErrorLine(std::string_view what, std::string_view name, std::string_view status) {
  std::string_view reason = status == kStatusNotFound       ? "NOT FOUND"
                            : status == kStatusNoPermission ? "NO PERMISSION"
                                                            : "NOT A READABLE FILE";
  return "ERROR - CANNOT OPEN " + std::string(what) + " " + std::string(name) + " (FILE STATUS " +
         std::string(status) + ": " + std::string(reason) + ")";
}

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

}  // namespace

bool AskNames(std::string_view command_tail, Console& console, KelpraNames* names) {
  ParamTable params;
  params[0].key.Assign("IN");
  params[1].key.Assign("OUT");
  params[2].key.Assign("TAB");
  params[2].value.Assign("COBTABLE.TXT");
  Commline(3, params, command_tail, console);

  std::string input(params[0].value.trimmed());
  while (IsBlank(input)) {
    if (!Ask(console, "Enter input source file name  ", &input)) return false;
  }
  input = CompleteName(input, "", "CBL", kCompletedNameWidth);
  const NameParts in = SplitName(input);

  // The default output name is the input's base with TXT. A name given without a base takes the
  // input's base (OUT=.LST gives PROG.LST); one given without an extension takes TXT.
  std::string output(params[1].value.trimmed());
  NameParts out = SplitName(output);
  std::string default_base = out.base;
  std::string default_ext = out.ext.empty() ? "TXT" : out.ext;
  if (IsBlank(out.base)) {
    default_base = in.base;
    if (!output.empty()) output = BuildName(default_base, default_ext, kCompletedNameWidth);
  } else if (out.ext.empty()) {
    output = BuildName(out.base, "TXT", kCompletedNameWidth);
  }
  for (;;) {
    if (output.empty()) {
      std::string prompt = "Enter output source file name [" +
                           std::string(UpToFirstSpace(default_base)) + "." +
                           std::string(UpToFirstSpace(default_ext)) + "]";
      if (prompt.size() < 70) prompt.resize(70, ' ');
      std::string answer;
      if (!Ask(console, prompt, &answer)) return false;
      // A name typed here is taken as typed.
      output = answer.empty() ? BuildName(default_base, default_ext, kCompletedNameWidth) : answer;
    }
    // Writing the calls file over the source would destroy it, also under another spelling.
    if (output != input && !SameFile(output, input)) break;
    console.WriteLine("ERROR - OUTPUT FILE NAME SAME AS INPUT");
    console.WriteLine("(NOTE - Do not use TXT as input extension)");
    output.clear();
  }
  names->input = input;
  names->output = output;
  names->table = CompleteName(params[2].value.view(), "STRTABLE", "TBL", kCompletedNameWidth);

  console.WriteLine("Input file is  " + names->input);
  console.WriteLine("Output file is " + names->output);
  console.WriteLine("Table file is  " + names->table);
  console.WriteLine(" ");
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

int RunKelpra(std::string_view command_tail, Console& console, SentenceSink& sink,
              const std::string& installed_tables, const KelpraOptions& options) {
  KelpraNames names;
  if (!AskNames(command_tail, console, &names)) return kExitFailed;

  console.WriteLine("KELPRA: COBOL structure charting tool");
  console.WriteLine("VERSION 1.11");
  console.WriteLine(" ");

  SourceRecords source(console);
  UnlessSourceFailed guarded(sink, source);
  Translator translator(console, guarded, source);
  translator.SetCallsFileName(names.output);
  std::string table_path;  // where the table was found
  {
    // A table named without a folder is taken from the current folder, else from the tables
    // installed with the programs.
    FileRecordSource table;
    std::string status = table.Open(names.table);
    if (status != kStatusOk && names.table.find('/') == std::string::npos &&
        !installed_tables.empty()) {
      if (table.Open(installed_tables + names.table) == kStatusOk) status = kStatusOk;
    }
    if (status != kStatusOk) {
      console.WriteLine(OpenErrorLine("TABLE FILE", names.table, status));
      return kExitFailed;
    }
    table_path = table.path();
    translator.LoadTable(table);
    if (table.failed()) {
      console.WriteLine("ERROR - CANNOT READ TABLE FILE " + names.table);
      return kExitFailed;
    }
  }
  if (SameFile(names.output, table_path)) {
    console.WriteLine(kSameFileLine);
    return kExitFailed;
  }
  const bool real_world = options.real_world || translator.table_asks_real_world();
  translator.SetRealWorld(real_world);
  if (options.on_mode) options.on_mode(real_world);
  std::string status = source.Open(names.input, real_world, options.source);
  if (status != kStatusOk) {
    console.WriteLine(OpenErrorLine("INPUT FILE", names.input, status));
    return kExitFailed;
  }

  translator.Run();
  bool failed = translator.sink_failed();
  if (guarded.Finish() != 0) failed = true;
  if (source.failed()) {
    console.WriteLine("ERROR - CANNOT READ INPUT FILE " + names.input);
    failed = true;
  }
  if (failed) return kExitFailed;
  console.WriteLine("KELPRA ENDS OK");
  return kExitOk;
}

// ---- Translator ----

Translator::Translator(Console& console, SentenceSink& sink, RecordSource& source)
    : console_(console),
      messages_(console),
      table_(messages_),
      lines_(source, messages_),
      tokenizer_(lines_, state_),
      collector_(state_, sink),
      reader_(tokenizer_, table_, state_, collector_.last_class()),
      handler_(state_, collector_, table_, lines_, messages_, console) {
  item_.text.reserve(kItemTextWidth);
  messages_.BindLineCounter(&lines_.record_count());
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
    while (!state_.input.end_of_input && item_.cls != ItemClass::kStructure) {
      Handle();
      NextItem();
    }
    // Waiting: structure words outside a procedure are reported and dropped.
    while (!state_.input.end_of_input && !IsProcedureHeader(item_)) {
      if (item_.cls == ItemClass::kStructure) {
        Message(MessageCode::kStructureOutsideProcedure);
        InvalidItem();
      } else {
        Handle();
      }
      NextItem();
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
