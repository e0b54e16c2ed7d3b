// The process side of the platform: the command tail and the exit status.
// Takes main's arguments; hands back the tail as one string. Tested by process_test.cc.
#ifndef KEL_PLATFORM_PROCESS_H_
#define KEL_PLATFORM_PROCESS_H_

#include <string>
#include <string_view>

namespace kel {

// Exit statuses of all four programs.
enum ExitStatus : int {
  kExitOk = 0,      // the run did its job
  kExitFailed = 1,  // an input could not be opened, an output not written, the console ended ...
};

inline constexpr size_t kCommandTailWidth = 200;

// The program's arguments joined by single spaces, cut at 200 characters.
std::string CommandTail(int argc, const char* const* argv);

// The first argument whose value (the text after KEY=, or the whole argument) is longer than
// `width` characters, or empty when there is none. A longer value would be cut by the
// parameter parser, so the programs refuse it instead of opening a file of another name.
std::string FindOverlongValue(int argc, const char* const* argv, size_t width);

// The line a program shows for such an argument.
std::string OverlongValueLine(std::string_view argument, size_t width);

}  // namespace kel

#endif  // KEL_PLATFORM_PROCESS_H_
