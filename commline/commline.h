// The command-line parameter parser shared by the four programs: fills a caller-owned table of
// named parameters from the command tail (positional or KEY=VALUE) and confirms them on the
// console. Tested by commline_test.cc.
#ifndef KEL_COMMLINE_COMMLINE_H_
#define KEL_COMMLINE_COMMLINE_H_

#include <array>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/field.h"

namespace kel {

struct Param {
  Field<8> key;     // upper case, e.g. IN, OUT, TAB, SRC
  Field<40> value;  // default on entry, final value on return
};

inline constexpr int kParamTableSize = 20;
using ParamTable = std::array<Param, kParamTableSize>;

// Parses `command_tail` (at most 200 characters are looked at) into entries 1 to `count` of
// `table` (count is below 20), writes the confirmation lines to `console` and returns 0.
int Commline(int count, ParamTable& table, std::string_view command_tail, Console& console);

// The first parameter whose value the scan above would cut, as written on `command_line` (the
// whole line, not yet cut at 200 characters) up to its next space or comma; empty when the scan
// cuts none. A value is cut when it runs past 40 characters or past the 200 characters read.
// Text the scan never reaches (after a ';', or beyond the parameters it takes) is not looked at.
std::string FindCutParameter(int count, std::string_view command_line);

// False, after the line that says why, when the scan would cut a value: the program would
// open another file than the one named, so it refuses the run instead.
bool ParametersFit(Console& console, int count, std::string_view command_line);

}  // namespace kel

#endif  // KEL_COMMLINE_COMMLINE_H_
