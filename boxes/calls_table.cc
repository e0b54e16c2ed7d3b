#include "boxes/calls_table.h"

#include <functional>

namespace kel {
namespace {

// Columns of the calls-file record that kelframe reads (0-based start, width).
constexpr size_t kSectionColumn = 0;
constexpr size_t kKindColumn = 61;
constexpr size_t kKindWidth = 10;
constexpr size_t kTargetColumn = 71;

// The part of `record` in the given columns; a short record yields what it has.
std::string_view Columns(std::string_view record, size_t start, size_t width) {
  if (start >= record.size()) return {};
  return record.substr(start, width);
}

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

size_t NameNumbers::Slot(const CallName& name) const {
  size_t mask = slots_.size() - 1;
  size_t i = std::hash<std::string_view>()(name.view()) & mask;
  while (slots_[i] != 0 && !(names_[slots_[i] - 1] == name)) i = (i + 1) & mask;
  return i;
}

void NameNumbers::Grow() {
  slots_.assign(TableSize(names_.size() + 1), 0);
  for (uint32_t n = 0; n < names_.size(); ++n) slots_[Slot(names_[n])] = n + 1;
}

uint32_t NameNumbers::Add(const CallName& name) {
  if (2 * (names_.size() + 1) > slots_.size()) Grow();
  size_t i = Slot(name);
  if (slots_[i] == 0) {
    names_.push_back(name);
    slots_[i] = static_cast<uint32_t>(names_.size());
  }
  return slots_[i] - 1;
}

uint32_t NameNumbers::Find(const CallName& name) const {
  if (slots_.empty()) return kNoEntry;
  size_t i = Slot(name);
  return slots_[i] == 0 ? kNoEntry : slots_[i] - 1;
}

void CallTable::AddRecord(std::string_view record) {
  Field<kKindWidth> kind(Columns(record, kKindColumn, kKindWidth));
  CallEntry entry;
  CallName to;
  if (kind == "PERFORM") {
    entry.kind = EntryKind::kPerform;
    to.Assign(Columns(record, kTargetColumn, kCallsNameWidth));
  } else if (kind == "ENTRY") {
    entry.kind = EntryKind::kEntry;
    to.Assign("NONE");
  } else {
    return;
  }
  CallName from(Columns(record, kSectionColumn, kCallsNameWidth));
  // The records of a section mostly come together: its number is the previous entry's.
  if (!entries_.empty() && names_.name(entries_.back().from) == from) {
    entry.from = entries_.back().from;
  } else {
    entry.from = names_.Add(from);
  }
  entry.to = names_.Add(to);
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
    uint64_t key =
        ((uint64_t{e.from} << 32) | (uint64_t{e.to} << 1) | (e.kind == EntryKind::kEntry ? 1 : 0)) +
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

uint32_t CallTable::FirstCaller(const CallName& name) const {
  uint32_t id = names_.Find(name);
  return id == kNoEntry || id >= first_caller_.size() ? kNoEntry : first_caller_[id];
}

std::string CallTable::Dump() const {
  std::string out;
  for (const CallEntry& e : entries_) {
    out.append(name(e.from).trimmed());
    out.push_back('>');
    out.append(name(e.to).trimmed());
    out.push_back(' ');
    out.push_back(static_cast<char>(e.kind));
    if (e.duplicate) out.append(" X");
    out.push_back('\n');
  }
  return out;
}

}  // namespace kel
