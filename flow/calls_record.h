// The calls record: one 131-column line of the calls file (section, paragraph, flag, kind,
// target, thru). Built by the flow analyser, read by the chart and box programs.
// Tested by calls_record_test.cc.
#ifndef KEL_FLOW_CALLS_RECORD_H_
#define KEL_FLOW_CALLS_RECORD_H_

#include <array>
#include <string>
#include <string_view>

#include "platform/field.h"

namespace kel {

// Record kinds, as written in columns 62-71 (without their trailing spaces).
inline constexpr std::string_view kKindEntry = "ENTRY";
inline constexpr std::string_view kKindPerform = "PERFORM";
inline constexpr std::string_view kKindGoto = "GOTO";
inline constexpr std::string_view kKindStop = "STOP";
inline constexpr std::string_view kKindDeadCode = "DEAD CODE";

struct CallsRecord {
  static constexpr size_t kWidth = 131;
  using Line = std::array<char, kWidth>;

  Field<30> section;
  Field<30> paragraph;
  char flag = ' ';
  Field<10> kind;
  Field<30> target;
  Field<30> thru;

  // The record as its fixed 131 columns, without allocating.
  void Format(Line* line) const;
  // The record read back from a line (padded or cut to 131 columns).
  static CallsRecord Parse(std::string_view line);
  // A compact form for tests: "SECTION|PARAGRAPH|F|KIND|TARGET|THRU", fields trimmed, a blank
  // flag shown as "_".
  std::string Dump() const;

  bool operator==(const CallsRecord&) const = default;
};

}  // namespace kel

#endif  // KEL_FLOW_CALLS_RECORD_H_
