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

// The program's arguments joined by single spaces.
std::string ArgumentLine(int argc, const char* const* argv);

// The argument line cut at 200 characters: the command tail the parameter parser reads.
std::string CommandTail(int argc, const char* const* argv);

// The line a program shows for a value longer than `width` characters, which it refuses
// rather than cut to the name of another file.
std::string OverlongValueLine(std::string_view argument, size_t width);

}  // namespace kel

#endif  // KEL_PLATFORM_PROCESS_H_
