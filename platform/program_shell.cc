/*
 * Runs a console program from its declaration: the command tail is parsed into a table, blank
 * names are defaulted or asked for, and the completed names are confirmed, checked and handed to
 * the stages. ProgramMain leads to RunProgram, which calls SettleNames and then builds the Shell
 * that the stages work with. Names are settled front to back, since a later one may take its base
 * from an earlier one. A step that fails before the stages ends the run with kExitFailed.
 */
#include "platform/program_shell.h"

#include "commline/commline.h"
#include "platform/dialogue.h"
#include "platform/field.h"
#include "platform/file_name.h"
#include "platform/process.h"

namespace kel {
namespace {

// The dialogue of one run: fills the names in the declaration's order.
class Dialogue {
 public:
  // Keeps references only, so the declaration and the console must outlive the dialogue.
  Dialogue(const ProgramDecl& decl, Console& console) : decl_(decl), console_(console) {}

  // False (after the line that says why) when console input ended or an answer was too long.
  bool Settle(std::string_view command_tail, std::vector<std::string>* names) {
    ParamTable table;
    const int count = static_cast<int>(decl_.params.size());
    // The defaults go in before parsing, so that a parameter the command line leaves out keeps its
    // declared value.
    for (int i = 0; i < count; ++i) {
      table[i].key.Assign(decl_.params[i].key);
      table[i].value.Assign(decl_.params[i].default_value);
    }
    Commline(count, table, command_tail, console_);
    // Sized up front: names not settled yet are empty strings, which IsAnInput skips.
    names->assign(decl_.params.size(), std::string());
    for (size_t i = 0; i < decl_.params.size(); ++i) {
      const NameParam& p = decl_.params[i];
      // base_from must be the index of an earlier parameter, as a later one is still empty here.
      // With lib/PROG.CBL settled there, the base is lib/PROG, folder included.
      std::string base(p.base_from >= 0 ? SplitName((*names)[p.base_from]).base : p.default_base);
      std::string value(table[i].value.trimmed());
      switch (p.prompt) {
        case Prompt::kNever:
          (*names)[i] = CompleteName(value, base, p.default_ext);
          break;
        case Prompt::kUntilGiven:
          // Only an answer that is not blank or a failed read leaves this loop.
          while (IsBlank(value)) {
            if (!Ask(p.question, &value)) return false;
          }
          (*names)[i] = CompleteName(value, base, p.default_ext);
          break;
        case Prompt::kOfferDefault:
          if (!Offer(p, base, value, *names, &(*names)[i])) return false;
          break;
      }
    }
    return true;
  }

 private:
  // Writes the question and reads a name; trailing spaces are dropped.
  bool Ask(std::string_view question, std::string* answer) {
    console_.WriteLine(question);
    // The answer comes back padded to 40 characters; trimming it below turns a blank one into the
    // empty string that Offer tests for.
    if (!ReadNameAnswer(console_, answer)) return false;
    *answer = std::string(TrimRight(*answer));
    return true;
  }

  // A name given on the command line is completed; a blank one is asked for with the completed
  // default offered. Under kAskAgain an output that is an input is refused and asked for again.
  bool Offer(const NameParam& p, const std::string& base, const std::string& given,
             const std::vector<std::string>& names, std::string* name) {
    // Serves both cases: a given name is completed for use, and a blank one becomes the default to
    // offer, such as PROG.LST from base PROG and extension LST.
    const std::string default_name = CompleteName(given, base, p.default_ext);
    std::string chosen = IsBlank(given) ? std::string() : default_name;
    for (;;) {
      if (chosen.empty()) {
        std::string prompt = std::string(p.question) + default_name + "]";
        // Pad would also cut, so without prompt_cut only a shorter prompt goes through it: at
        // width 20 a prompt of 25 characters stays whole.
        if (p.prompt_cut || prompt.size() < p.prompt_width) prompt = Pad(prompt, p.prompt_width);
        std::string answer;
        if (!Ask(prompt, &answer)) return false;
        if (answer.empty()) {
          chosen = default_name;
        } else {
          chosen = p.answer_as_typed ? answer : CompleteName(answer, base, p.default_ext);
        }
      }
      // Under the other guards the name is accepted here and compared later by OutputsDistinct.
      if (decl_.guard != OutputGuard::kAskAgain || !IsAnInput(chosen, names)) break;
      for (std::string_view line : decl_.refusal) console_.WriteLine(line);
      // Emptied so that the next pass asks, even when the refused name came from the command line.
      chosen.clear();
    }
    *name = chosen;
    return true;
  }

  // True when `output` names the same file as one of the inputs settled so far.
  bool IsAnInput(const std::string& output, const std::vector<std::string>& names) const {
    for (size_t j = 0; j < decl_.params.size(); ++j) {
      // Inputs declared after the current parameter are still empty and are skipped, so an input
      // must come before the output that is to be compared with it.
      if (decl_.params[j].role == FileRole::kInput && !names[j].empty() &&
          SameFile(output, names[j])) {
        return true;
      }
    }
    return false;
  }

  const ProgramDecl& decl_;
  Console& console_;
};

// False after the refusal line when an output is the same file as an input.
bool OutputsDistinct(const ProgramDecl& decl, Console& console, const Shell& shell) {
  for (size_t o = 0; o < decl.params.size(); ++o) {
    // Files marked kFoundByStage have neither role, so they are not compared here.
    if (decl.params[o].role != FileRole::kOutput) continue;
    for (size_t i = 0; i < decl.params.size(); ++i) {
      if (decl.params[i].role == FileRole::kInput && SameFile(shell.name(o), shell.name(i))) {
        console.WriteLine(kSameFileLine);
        return false;
      }
    }
  }
  return true;
}

}  // namespace

void ShowOpenFailure(Console& console, FailureLines style, std::string_view what,
                     std::string_view name, OpenStatus status) {
  const std::string code(StatusCode(status));
  switch (style) {
    case FailureLines::kFileStatus:
      console.WriteLine("FILE STATUS <" + code + "> OPENING " + std::string(what) + " " +
                        std::string(name));
      // Only this style needs a second line; the other gives the reason within its one line.
      if (status == OpenStatus::kNotFound) console.WriteLine("SPECIFIED FILE DOES NOT EXIST");
      return;
    case FailureLines::kCannotOpen:
      console.WriteLine("ERROR - CANNOT OPEN " + std::string(what) + " " + std::string(name) +
                        " (FILE STATUS " + code + ": " + std::string(StatusReason(status)) + ")");
      return;
  }
}

// Takes no status: the kFileStatus style shows the code of OpenStatus::kOther for a read failure
// and leaves `what` unused.
void ShowReadFailure(Console& console, FailureLines style, std::string_view what,
                     std::string_view name) {
  switch (style) {
    case FailureLines::kFileStatus:
      // Every input is named the same way here, whatever its open line calls it.
      console.WriteLine("FILE STATUS <" + std::string(StatusCode(OpenStatus::kOther)) +
                        "> READING INPUT FILE " + std::string(name));
      return;
    case FailureLines::kCannotOpen:
      console.WriteLine("ERROR - CANNOT READ " + std::string(what) + " " + std::string(name));
      return;
  }
}

bool OpenOutput(Console& console, TextWriter& writer, const std::string& name) {
  std::string reason;
  if (writer.Open(name, &reason)) return true;
  console.WriteLine(OutputErrorLine(name, reason));
  return false;
}

bool CommitOutput(Console& console, TextWriter& writer, const std::string& name) {
  std::string reason;
  if (writer.Commit(&reason)) return true;
  console.WriteLine(OutputErrorLine(name, reason));
  return false;
}

bool WriteTextFile(const std::string& path, const std::vector<std::string>& lines,
                   TextWriter::LineEnd line_end, std::string* why) {
  TextWriter writer;
  if (!writer.Open(path, why)) return false;
  // Set before the first line is written, so that the whole file gets the same line ends.
  writer.set_line_end(line_end);
  for (const std::string& line : lines) writer.WriteLine(line);
  return writer.Commit(why);
}

// Only reports: the caller has to stop on false, as nothing here ends the run.
bool Shell::Distinct(const std::string& output, const std::string& path) {
  if (!SameFile(output, path)) return true;
  console_.WriteLine(kSameFileLine);
  return false;
}

// The stages must return this value themselves, since RunProgram passes their status on unchanged.
int Shell::Finished() {
  console_.WriteLine(decl_.finished);
  return kExitOk;
}

bool SettleNames(const ProgramDecl& decl, Console& console, std::string_view command_tail,
                 std::vector<std::string>* names) {
  // The confirmation lines wait until all names are settled, so a dialogue that stops shows none
  // of them.
  if (!Dialogue(decl, console).Settle(command_tail, names)) return false;
  for (size_t i = 0; i < decl.params.size(); ++i) {
    console.WriteLine(std::string(decl.params[i].confirm) + (*names)[i]);
  }
  return true;
}

int RunProgram(const ProgramDecl& decl, Console& console, std::string_view command_tail,
               const Stages& stages) {
  std::vector<std::string> names;
  if (!SettleNames(decl, console, command_tail, &names)) return kExitFailed;
  // `names` is moved from here; read the names through the shell from now on.
  Shell shell(decl, console, std::move(names));
  // The outputs checked against the inputs, then the program's own checks.
  auto guarded = [&]() {
    if (!OutputsDistinct(decl, console, shell)) return false;
    return decl.check == nullptr || decl.check(shell);
  };
  // At most one of the two guard tests runs the checks. Under kAskAgain neither does, so
  // decl.check is not called.
  if (decl.guard == OutputGuard::kBeforeBanner && !guarded()) return kExitFailed;
  for (std::string_view line : decl.banner) console.WriteLine(line);
  if (decl.guard == OutputGuard::kAfterBanner && !guarded()) return kExitFailed;
  return stages(shell);
}

// decl.stages must not be null: it would become an empty std::function, and calling that throws
// std::bad_function_call.
int RunProgram(const ProgramDecl& decl, Console& console, std::string_view command_tail) {
  return RunProgram(decl, console, command_tail, decl.stages);
}

int ProgramMain(const ProgramDecl& decl, const ProgramHelp& help, int argc, const char* const* argv,
                std::string_view table_folder) {
  StdConsole console;
  // Comes first, so that --help is not taken for a file name.
  if (AnswerHelpOrVersion(argc, argv, help, console, table_folder)) return kExitOk;
  const int count = static_cast<int>(decl.params.size());
  // Looks at the uncut line, because CommandTail may already have shortened a long value at
  // character 200.
  if (!ParametersFit(console, count, ArgumentLine(argc, argv))) return kExitFailed;
  return RunProgram(decl, console, CommandTail(argc, argv));
}

}  // namespace kel
