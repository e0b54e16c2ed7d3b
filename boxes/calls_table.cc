#include "boxes/calls_table.h"

#include <cstring>

#include "calls/calls_record.h"
#include "platform/field.h"

namespace kel {
namespace {

uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

// The smallest power of two that is at least twice `n` (and at least 16).
size_t TableSize(size_t n) {
  size_t size = 16;
  while (size < 2 * n) size *= 2;
  return size;
}

}  // namespace

void CallTable::AddRecord(std::string_view record) {
  const CallsLine line(record);
  if (!real_section_) {
    const std::string_view section = line.section();
    real_section_ = !section.empty() && section != "UNNAMED SECTION";
  }
  if (level_ == BoxLevel::kParagraph) return AddParagraphRecord(line);
  // The records of a section mostly come together: its number is then the previous entry's. The
  // fields are compared as they stand, trailing spaces included: one fixed-width compare.
  const char* section = line.field(kCallsSectionColumn).data();
  const bool same_section =
      !entries_.empty() && std::memcmp(section, last_section_.data(), kCallsNameWidth) == 0;
  CallEntry entry;
  std::string_view to;
  switch (line.kind()) {
    case CallsKind::kPerform:
      entry.kind = EntryKind::kPerform;
      to = line.target();
      break;
    case CallsKind::kEntry:
      entry.kind = EntryKind::kEntry;
      to = "NONE";
      break;
    case CallsKind::kGoto:
    case CallsKind::kStop:
    case CallsKind::kDeadCode:
    case CallsKind::kMarker:
      // The section is named by a record that is not listed: it still gets a box (kelweave
      // would otherwise find a section without one), unless its group is open already.
      if (same_section || line.section().empty()) return;
      entry.kind = EntryKind::kSection;
      to = "NONE";
      break;
    case CallsKind::kOther:
      return;
  }
  if (same_section) {
    entry.from = entries_.back().from;
    // The section's group was opened by such a record only: this record opens it instead, so
    // that the group starts as it does when this record comes first.
    if (entries_.back().kind == EntryKind::kSection) entries_.pop_back();
  } else {
    std::memcpy(last_section_.data(), section, kCallsNameWidth);
    entry.from = names_.Intern(line.section());
  }
  entry.to = names_.Intern(to);
  entries_.push_back(entry);
}

void CallTable::AddParagraphRecord(const CallsLine& line) {
  const CallsKind kind = line.kind();
  if (kind == CallsKind::kOther) return;
  std::string_view paragraph = line.paragraph();
  if (paragraph.empty() || paragraph == "UNNAMED PARAGRAPH") paragraph = kStartName;
  const NameId from = names_.Intern(paragraph);
  if (entries_.empty() || entries_.back().from != from) {
    // A new group: its ENTRY record opens it, or an entry that stands for it.
    CallEntry opener;
    opener.from = from;
    opener.to = names_.Intern("NONE");
    opener.kind = kind == CallsKind::kEntry ? EntryKind::kEntry : EntryKind::kSection;
    entries_.push_back(opener);
    if (kind == CallsKind::kEntry) return;
  }
  // Within a group only PERFORM records are listed; a later ENTRY of the same paragraph (two
  // headers of one name in a row) adds nothing.
  if (kind != CallsKind::kPerform) return;
  CallEntry entry;
  entry.from = from;
  entry.to = names_.Intern(line.target());
  entry.kind = EntryKind::kPerform;
  entries_.push_back(entry);
}

void CallTable::Finish() {
  // An entry is a duplicate when any earlier entry has the same section, name and kind: the
  // same result as comparing every entry with all the later ones, in one pass over a set of
  // (section, name, kind) keys.
  std::vector<uint64_t> seen(TableSize(entries_.size()), 0);
  const size_t mask = seen.size() - 1;
  for (CallEntry& e : entries_) {
    // Key 0 marks a free slot, so the key is offset by one. (Name numbers stay below 2^31.)
    uint64_t key = ((static_cast<uint64_t>(e.from) << 32) | (static_cast<uint64_t>(e.to) << 1) |
                    (e.kind == EntryKind::kEntry ? 1 : 0)) +
                   1;
    size_t i = Mix(key) & mask;
    while (seen[i] != 0 && seen[i] != key) i = (i + 1) & mask;
    e.duplicate = seen[i] == key;
    seen[i] = key;
  }

  // Callers of each name, chained in table order.
  first_caller_.assign(names_.size(), kNoEntry);
  next_caller_.assign(entries_.size(), kNoEntry);
  std::vector<uint32_t> last(names_.size(), kNoEntry);
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    const CallEntry& e = entries_[i];
    if (e.kind != EntryKind::kPerform || e.duplicate) continue;
    if (last[e.to] == kNoEntry) {
      first_caller_[e.to] = i;
    } else {
      next_caller_[last[e.to]] = i;
    }
    last[e.to] = i;
  }
}

uint32_t CallTable::FirstCaller(std::string_view name) const {
  NameId id = names_.Find(TrimRight(name));
  return id == kNoName || static_cast<size_t>(id) >= first_caller_.size() ? kNoEntry
                                                                          : first_caller_[id];
}

std::string CallTable::Dump() const {
  std::string out;
  for (const CallEntry& e : entries_) {
    out.append(name(e.from));
    out.push_back('>');
    out.append(name(e.to));
    out.push_back(' ');
    out.push_back(static_cast<char>(e.kind));
    if (e.duplicate) out.append(" X");
    out.push_back('\n');
  }
  return out;
}

void ReadCalls(LineSource& calls, CallTable* table) {
  std::string line;
  while (calls.Read(&line)) table->AddRecord(line);
  table->Finish();
}

}  // namespace kel
