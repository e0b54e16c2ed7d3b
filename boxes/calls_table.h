// kelframe's call table: the PERFORM and ENTRY records of a calls file, in file order, with
// duplicates marked and an index of callers by performed name. Takes calls-file records; hands the
// section groups to the box writer. Tested by calls_table_test.cc.
#ifndef KEL_BOXES_CALLS_TABLE_H_
#define KEL_BOXES_CALLS_TABLE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calls/calls_record.h"
#include "calls/name_interner.h"
#include "platform/lines.h"

namespace kel {

// What a table entry stands for: a PERFORM of `to`, or a paragraph's ENTRY record (shown as
// "NONE", never listed as a call and never a caller of a procedure named NONE), or a section
// that no PERFORM or ENTRY record has named so far (one holding only GO TO, STOP or dead code):
// like an ENTRY it opens the section's group, so that the section gets its box.
enum class EntryKind : char { kPerform = 'P', kEntry = 'E', kSection = 'S' };

// An entry names its two names by number (CallTable::name gives the text): twelve bytes, so
// that a table of a million entries stays small.
struct CallEntry {
  NameId from = 0;  // the section in which the record stands
  NameId to = 0;    // the name performed, or "NONE" for an ENTRY record
  EntryKind kind = EntryKind::kPerform;
  bool duplicate = false;  // an earlier entry has the same section, name and kind
};

// Sentinel of the caller chains.
inline constexpr uint32_t kNoEntry = UINT32_MAX;

class CallTable {
 public:
  CallTable() = default;
  CallTable(const CallTable&) = delete;
  CallTable& operator=(const CallTable&) = delete;

  // Takes one calls-file record (padded or cut to 131 characters): a PERFORM or ENTRY record
  // adds an entry; a record of another kind adds a kSection entry when its section is new,
  // which the section's next PERFORM or ENTRY record takes the place of; a blank record and a
  // record of an unknown kind are ignored.
  void AddRecord(std::string_view record);
  // Marks every entry that repeats an earlier one and indexes the callers. Call once, after the
  // last record.
  void Finish();

  size_t size() const { return entries_.size(); }
  const CallEntry& entry(size_t i) const { return entries_[i]; }
  // The text of the name numbered `number` (an entry's from or to), without trailing spaces.
  std::string_view name(NameId number) const { return names_.name(number); }
  // The first entry that performs `name` (trailing spaces ignored) and is not a duplicate, or
  // kNoEntry (after Finish).
  uint32_t FirstCaller(std::string_view name) const;
  // The same for the name numbered `number` (an entry's from or to).
  uint32_t FirstCaller(NameId number) const { return first_caller_[number]; }
  // The next such entry after `i`, in table order, or kNoEntry.
  uint32_t NextCaller(uint32_t i) const { return next_caller_[i]; }

  // One line per entry, "FROM>TO kind[ X]", for tests.
  std::string Dump() const;

 private:
  std::vector<CallEntry> entries_;
  NameInterner names_;
  std::array<char, kCallsNameWidth> last_section_;  // the section field of the last entry
  std::vector<uint32_t> first_caller_;              // by name number
  std::vector<uint32_t> next_caller_;               // by entry
};

// Adds every line of `calls` (the lines of a calls file) to `table` and finishes it. Whether the
// lines stopped on a read failure is for the caller to tell (the source knows).
void ReadCalls(LineSource& calls, CallTable* table);

}  // namespace kel

#endif  // KEL_BOXES_CALLS_TABLE_H_
