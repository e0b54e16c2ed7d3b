#include "boxes/calls_table.h"

#include <functional>
#include <unordered_set>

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

// Hashing of an entry by section, name and kind, for the duplicate marks.
struct EntryHash {
  const std::vector<CallEntry>* entries;
  size_t operator()(uint32_t i) const {
    const CallEntry& e = (*entries)[i];
    size_t h = std::hash<std::string_view>()(e.from.view());
    h = h * 31 + std::hash<std::string_view>()(e.to.view());
    return h * 31 + static_cast<size_t>(e.kind);
  }
};

struct EntryEqual {
  const std::vector<CallEntry>* entries;
  bool operator()(uint32_t a, uint32_t b) const {
    const CallEntry& x = (*entries)[a];
    const CallEntry& y = (*entries)[b];
    return x.kind == y.kind && x.from == y.from && x.to == y.to;
  }
};

}  // namespace

void CallTable::AddRecord(std::string_view record) {
  Field<kKindWidth> kind(Columns(record, kKindColumn, kKindWidth));
  CallEntry entry;
  if (kind == "PERFORM") {
    entry.kind = EntryKind::kPerform;
    entry.to.Assign(Columns(record, kTargetColumn, kCallsNameWidth));
  } else if (kind == "ENTRY") {
    entry.kind = EntryKind::kEntry;
    entry.to.Assign("NONE");
  } else {
    return;
  }
  entry.from.Assign(Columns(record, kSectionColumn, kCallsNameWidth));
  entries_.push_back(entry);
}

void CallTable::Finish() {
  // An entry is a duplicate when any earlier entry has the same section, name and kind: the
  // same result as comparing every entry with all the later ones, in one pass.
  std::unordered_set<uint32_t, EntryHash, EntryEqual> seen(entries_.size(), EntryHash{&entries_},
                                                           EntryEqual{&entries_});
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    entries_[i].duplicate = !seen.insert(i).second;
  }

  // Callers of each name, chained in table order.
  next_caller_.assign(entries_.size(), kNoEntry);
  first_caller_.clear();
  first_caller_.reserve(entries_.size());
  std::unordered_map<std::string_view, uint32_t> last;
  last.reserve(entries_.size());
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    const CallEntry& e = entries_[i];
    if (e.kind != EntryKind::kPerform || e.duplicate) continue;
    auto [it, added] = last.try_emplace(e.to.view(), i);
    if (added) {
      first_caller_.emplace(e.to.view(), i);
    } else {
      next_caller_[it->second] = i;
      it->second = i;
    }
  }
}

uint32_t CallTable::FirstCaller(const CallName& name) const {
  auto it = first_caller_.find(name.view());
  return it == first_caller_.end() ? kNoEntry : it->second;
}

std::string CallTable::Dump() const {
  std::string out;
  for (const CallEntry& e : entries_) {
    out.append(e.from.trimmed());
    out.push_back('>');
    out.append(e.to.trimmed());
    out.push_back(' ');
    out.push_back(static_cast<char>(e.kind));
    if (e.duplicate) out.append(" X");
    out.push_back('\n');
  }
  return out;
}

}  // namespace kel
