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
// "NONE", never listed as a call and never a caller of a procedure named NONE), or a group that
// no PERFORM or ENTRY record has opened (a section holding only GO TO, STOP or dead code; at
// paragraph level also the code before the first paragraph): like an ENTRY it opens the group,
// so that the group gets its box.
enum class EntryKind : char { kPerform = 'P', kEntry = 'E', kSection = 'S' };

// What the boxes stand for: the sections of the program, or its paragraphs where it has no
// sections (no record names one but blank or "UNNAMED SECTION").
enum class BoxLevel : char { kSection, kParagraph };

// Paragraph-level boxes show the code before the first paragraph under kStartName (calls/).

// An entry names its two names by number (CallTable::name gives the text): twelve bytes, so
// that a table of a million entries stays small.
struct CallEntry {
  NameId from = 0;  // the section (or paragraph) in which the record stands
  NameId to = 0;    // the name performed, or "NONE" for an ENTRY record
  EntryKind kind = EntryKind::kPerform;
  bool duplicate = false;  // an earlier entry has the same section, name and kind
};

// Sentinel of the caller chains.
inline constexpr uint32_t kNoEntry = UINT32_MAX;

class CallTable {
 public:
  explicit CallTable(BoxLevel level = BoxLevel::kSection) : level_(level) {}
  CallTable(const CallTable&) = delete;
  CallTable& operator=(const CallTable&) = delete;

  // Takes one calls-file record (padded or cut to 131 characters), in groups by section or, at
  // paragraph level, by paragraph (a blank one and "UNNAMED PARAGRAPH" are the group (START)).
  // A PERFORM or ENTRY record adds an entry; a record of another kind adds a kSection entry
  // when its group is new. At section level the group's next PERFORM or ENTRY record takes the
  // place of that entry; at paragraph level every group is opened by an ENTRY or a kSection
  // entry, so that every PERFORM is listed. A blank record and one of an unknown kind are
  // ignored but for the next check.
  void AddRecord(std::string_view record);
  // True when a record added so far names a section other than blank or "UNNAMED SECTION".
  bool names_real_section() const { return real_section_; }
  BoxLevel level() const { return level_; }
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
  void AddParagraphRecord(const CallsLine& line);

  const BoxLevel level_;
  bool real_section_ = false;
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
