// The box writer: one COBOL comment box per group of the call table (a section, or a paragraph
// at paragraph level), in table order, each after an empty line and a "name SECTION." (or
// "name PARAGRAPH.") header line. Takes a finished CallTable; hands 80-column lines to a sink
// (the box file, or a list in memory); opens no file. Tested by box_writer_test.cc.
#ifndef KEL_BOXES_BOX_WRITER_H_
#define KEL_BOXES_BOX_WRITER_H_

#include <string>
#include <vector>

#include "boxes/calls_table.h"
#include "calls/calls_record.h"
#include "platform/lines.h"

namespace kel {

// Width of a box-file line.
inline constexpr size_t kBoxLineWidth = 80;

// Writes the boxes of every section group of `table` (Finish() called) to `out`.
void WriteBoxes(const CallTable& table, LineSink& out);

// The box generator in memory: the lines of a calls file in, the lines of the box file out, by
// paragraph where no line names a real section.
std::vector<std::string> MakeBoxLines(const std::vector<std::string>& calls_lines);
// The same from calls records (as the flow analyser hands them to a CallsRecordList).
std::vector<std::string> MakeBoxLines(const std::vector<CallsRecord>& records);

}  // namespace kel

#endif  // KEL_BOXES_BOX_WRITER_H_
