// The box writer: one COBOL comment box per section group of the call table, in table order,
// each after an empty line and a "name SECTION." header line. Takes a finished CallTable; hands
// 80-column lines to a sink (the box file). Tested by box_writer_test.cc.
#ifndef KEL_BOXES_BOX_WRITER_H_
#define KEL_BOXES_BOX_WRITER_H_

#include <functional>
#include <string>
#include <string_view>

#include "boxes/calls_table.h"

namespace kel {

// Width of a box-file line.
inline constexpr size_t kBoxLineWidth = 80;

using LineOut = std::function<void(std::string_view line)>;

// Writes the boxes of every section group of `table` (Finish() called) to `out`.
void WriteBoxes(const CallTable& table, const LineOut& out);

}  // namespace kel

#endif  // KEL_BOXES_BOX_WRITER_H_
