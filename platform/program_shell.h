// The program shell the four console programs share: a program is declared as a table of its
// file-name parameters (key, default extension, prompt, confirmation line) and its fixed console
// lines; the shell reads the parameters, asks for what is missing, completes the names, refuses
// an output that is an input, shows the confirmation and banner lines, and hands the names to the
// program's stages. The helpers below open inputs, create and commit outputs and show the
// console lines of their failures, for the stages and for front ends without a dialogue.
// Tested by program_shell_test.cc and the end-to-end cases of every program.
#ifndef KEL_PLATFORM_PROGRAM_SHELL_H_
#define KEL_PLATFORM_PROGRAM_SHELL_H_

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/process.h"
#include "platform/text_file.h"

namespace kel {

// What a file-name parameter names.
enum class FileRole {
  kInput,         // read; no output may be written over it
  kOutput,        // written; put in place only when complete
  kFoundByStage,  // read, found by the program's stages (kelpra's table): the stages guard it
};

// How the dialogue gets a name the command line left blank.
enum class Prompt {
  kNever,         // the completed default is taken
  kUntilGiven,    // the question is asked again while the answer is blank
  kOfferDefault,  // "question[DEFAULT]" asked once; a blank answer takes the default
};

// One file-name parameter of a program, in the order of the positional parameters. Declared
// as NameParam(key, role, default extension, confirmation) and the setters below, e.g.
//   NameParam("IN", FileRole::kInput, "TXT", "Input file is  ").Asked("Enter input file name")
struct NameParam {
  std::string_view key;  // IN, OUT, SRC, TAB
  FileRole role = FileRole::kInput;
  std::string_view default_ext;    // fills a blank extension
  std::string_view confirm;        // the confirmation line before the name ("Input file is  ")
  std::string_view default_base;   // fills a blank base ("" leaves it blank) ...
  int base_from = -1;              // ... unless this earlier parameter's base does
  std::string_view default_value;  // the parameter's value when the command line leaves it out
  Prompt prompt = Prompt::kNever;
  std::string_view question;     // the prompt's text, before "[DEFAULT]" where one is offered
  size_t prompt_width = 0;       // an offer's line is padded to this width ...
  bool prompt_cut = false;       // ... and cut to it
  bool answer_as_typed = false;  // an answer to an offer is taken without completion
  std::string_view what = "INPUT FILE";  // the file in error lines ("INPUT (BOX) FILE")

  constexpr NameParam(std::string_view key, FileRole role, std::string_view default_ext,
                      std::string_view confirm)
      : key(key), role(role), default_ext(default_ext), confirm(confirm) {}

  // Asked with `q` while blank.
  constexpr NameParam Asked(std::string_view q) const {
    NameParam p = *this;
    p.prompt = Prompt::kUntilGiven;
    p.question = q;
    return p;
  }
  // Offered as "q[DEFAULT]", the line padded to `width`, and cut to it when `cut`.
  constexpr NameParam Offered(std::string_view q, size_t width, bool cut) const {
    NameParam p = *this;
    p.prompt = Prompt::kOfferDefault;
    p.question = q;
    p.prompt_width = width;
    p.prompt_cut = cut;
    return p;
  }
  constexpr NameParam AnswerAsTyped() const {
    NameParam p = *this;
    p.answer_as_typed = true;
    return p;
  }
  constexpr NameParam BaseFrom(int i) const {
    NameParam p = *this;
    p.base_from = i;
    return p;
  }
  constexpr NameParam Defaults(std::string_view value, std::string_view base) const {
    NameParam p = *this;
    p.default_value = value;
    p.default_base = base;
    return p;
  }
  constexpr NameParam Called(std::string_view w) const {
    NameParam p = *this;
    p.what = w;
    return p;
  }
};

// Where the shell refuses an output that is the same file as an input.
enum class OutputGuard {
  kAskAgain,      // in the dialogue: the refusal lines, then the output name is asked again
  kBeforeBanner,  // after the confirmation lines: the refusal line, status 1
  kAfterBanner,   // after the banner lines: the refusal line, status 1
};

// The style of the console lines for an input that cannot be opened or read.
enum class FailureLines {
  kFileStatus,  // "FILE STATUS <35> OPENING INPUT FILE X", "SPECIFIED FILE DOES NOT EXIST"
  kCannotOpen,  // "ERROR - CANNOT OPEN INPUT FILE X (FILE STATUS 35: NOT FOUND)"
};

class Shell;

// The stages of a program: they get the shell and return the exit status.
using StageFunction = int (*)(Shell& shell);
// A program's own refusals, made where the shell guards its outputs: false (after the line that
// says why) stops the run with status 1.
using CheckFunction = bool (*)(Shell& shell);

// A program as the shell runs it.
struct ProgramDecl {
  std::span<const NameParam> params;
  std::span<const std::string_view> banner;  // shown after the confirmation lines
  OutputGuard guard = OutputGuard::kAfterBanner;
  std::string_view finished;  // the closing line of a run that did its job
  FailureLines failures = FailureLines::kFileStatus;
  std::span<const std::string_view> refusal;  // the lines of kAskAgain
  StageFunction stages = nullptr;             // what the program does with the names
  CheckFunction check = nullptr;              // run with the guard (kBeforeBanner, kAfterBanner)

  constexpr ProgramDecl(std::span<const NameParam> params, std::span<const std::string_view> banner,
                        OutputGuard guard, std::string_view finished, StageFunction stages,
                        FailureLines failures = FailureLines::kFileStatus,
                        std::span<const std::string_view> refusal = {},
                        CheckFunction check = nullptr)
      : params(params),
        banner(banner),
        guard(guard),
        finished(finished),
        failures(failures),
        refusal(refusal),
        stages(stages),
        check(check) {}
};

// The console lines of an input that could not be opened or read to its end.
void ShowOpenFailure(Console& console, FailureLines style, std::string_view what,
                     std::string_view name, OpenStatus status);
void ShowReadFailure(Console& console, FailureLines style, std::string_view what,
                     std::string_view name);
// Creates the output `name`; false after the line that says why.
bool OpenOutput(Console& console, TextWriter& writer, const std::string& name);
// Puts the output in place; false after the line that says why.
bool CommitOutput(Console& console, TextWriter& writer, const std::string& name);

// Writes `lines` to the text file `path`, put in place only when complete (an existing file
// survives a failure). False, with `*why` the reason, when it cannot be created or written.
bool WriteTextFile(const std::string& path, const std::vector<std::string>& lines,
                   TextWriter::LineEnd line_end, std::string* why);

// What the stages of a program get from the shell: the console, the settled names, and the
// helpers above in the program's style.
class Shell {
 public:
  Shell(const ProgramDecl& decl, Console& console, std::vector<std::string> names)
      : decl_(decl), console_(console), names_(std::move(names)) {}

  Console& console() { return console_; }
  // The completed name of parameter `i` (in the declaration's order).
  const std::string& name(size_t i) const { return names_[i]; }

  // Opens input `i` into `reader` (TextReader or any reader with the same Open); false after
  // the failure lines.
  template <typename Reader>
  bool OpenInput(Reader& reader, size_t i) {
    OpenStatus status = reader.Open(names_[i]);
    if (status == OpenStatus::kOk) return true;
    ShowOpenFailure(i, status);
    return false;
  }
  void ShowOpenFailure(size_t i, OpenStatus status) {
    kel::ShowOpenFailure(console_, decl_.failures, decl_.params[i].what, names_[i], status);
  }
  void ShowReadFailure(size_t i) {
    kel::ShowReadFailure(console_, decl_.failures, decl_.params[i].what, names_[i]);
  }
  bool OpenOutput(TextWriter& writer, size_t i) {
    return kel::OpenOutput(console_, writer, names_[i]);
  }
  bool CommitOutput(TextWriter& writer, size_t i) {
    return kel::CommitOutput(console_, writer, names_[i]);
  }
  // False after the refusal line when output `i` is the file at `path`.
  bool Distinct(size_t i, const std::string& path) { return Distinct(names_[i], path); }
  // False after the refusal line when `output` names the file at `path`.
  bool Distinct(const std::string& output, const std::string& path);
  // Shows the closing line; returns the status of a run that did its job.
  int Finished();

 private:
  const ProgramDecl& decl_;
  Console& console_;
  std::vector<std::string> names_;
};

// Stages in place of the declared ones (a test's, or ones given what main() would make).
using Stages = std::function<int(Shell&)>;

// The dialogue of a program on `command_tail`: the parameters, the prompts for what is missing,
// the completed names (in the declaration's order) and their confirmation lines. False, after
// the line that says why, when console input ended or an answer was too long.
bool SettleNames(const ProgramDecl& decl, Console& console, std::string_view command_tail,
                 std::vector<std::string>* names);

// Runs a program on `command_tail`: the dialogue and the lines before the stages, then `stages`.
// Returns the exit status (kExitFailed after the line that says why the dialogue stopped).
int RunProgram(const ProgramDecl& decl, Console& console, std::string_view command_tail,
               const Stages& stages);
// The same with the declared stages.
int RunProgram(const ProgramDecl& decl, Console& console, std::string_view command_tail);

// The whole of a program's main(): the standard console, the answer to --help or --version
// (`table_folder` as AnswerHelpOrVersion takes it), the refusal of a parameter the parser would
// cut, then RunProgram on the command tail with the declared stages.
int ProgramMain(const ProgramDecl& decl, const ProgramHelp& help, int argc, const char* const* argv,
                std::string_view table_folder = {});

}  // namespace kel

#endif  // KEL_PLATFORM_PROGRAM_SHELL_H_
