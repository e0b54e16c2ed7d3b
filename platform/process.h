// The process side of the platform: the command tail and the exit status.
// Takes main's arguments; hands back the tail as one string. Tested by process_test.cc.
#ifndef KEL_PLATFORM_PROCESS_H_
#define KEL_PLATFORM_PROCESS_H_

#include <string>
#include <string_view>

#include "platform/console.h"

namespace kel {

// Exit statuses of all four programs.
enum ExitStatus : int {
  kExitOk = 0,      // the run did its job
  kExitFailed = 1,  // an input could not be opened, an output not written, the console ended ...
};

inline constexpr size_t kCommandTailWidth = 200;

// The program's arguments joined by single spaces.
std::string ArgumentLine(int argc, const char* const* argv);

// The argument line cut at 200 characters: the command tail the parameter parser reads.
std::string CommandTail(int argc, const char* const* argv);

// What --help, -h and --version show for one of the four programs.
struct ProgramHelp {
  std::string_view name;     // "kelpra"
  std::string_view version;  // "1.11"
  std::string_view usage;    // the usage lines, each ended by "\n"
};

// True, after the usage (or for --version the name and version) is written to `console`, when
// the only argument is --help, -h or --version: the program then ends with status 0 without
// its dialogue. `table_folder`, when not empty, is named as the folder of the installed tables.
bool AnswerHelpOrVersion(int argc, const char* const* argv, const ProgramHelp& help,
                         Console& console, std::string_view table_folder = {});

// The line a program shows for a value longer than `width` characters, which it refuses
// rather than cut to the name of another file.
std::string OverlongValueLine(std::string_view argument, size_t width);

}  // namespace kel

#endif  // KEL_PLATFORM_PROCESS_H_
