#include "chart/call_table.h"

#include <unordered_set>

#include "platform/field.h"

// Preparation, in the order the chart needs it:
//  1. An edge whose from-name and to-name both equal an earlier edge's is a duplicate ("X"): a
//     call recorded twice (or as a PERFORM and a GOTO) is shown once, at its first occurrence.
//  2. Every from-name that no edge shows as its to-name gets one root entry, in the order of its
//     first appearance as a from-name.
//  3. The anchor entry follows the roots.
//  4. An edge's first child is the first edge whose from-name is the edge's to-name; a root's
//     first child is the first edge from its name; the anchor's first child is the first root.
//  5. Next-sibling links chain the edges with the same from-name in table order, and the roots
//     in order; the anchor has none.
// Roots and the anchor are linked by their kind, never found through a from-name, so a program's
// own SYSTEM or DUMMY never joins their chains. Names are interned, so every step is one pass with
// a hash lookup per entry.

namespace kel {
namespace {

constexpr std::string_view kPerformKind = "PERFORM   ";
constexpr std::string_view kGotoKind = "GOTO      ";
constexpr size_t kKindColumn = 61;    // columns 62-71
constexpr size_t kTargetColumn = 71;  // columns 72-101

}  // namespace

char KindMark(EntryKind kind) {
  switch (kind) {
    case EntryKind::kPerformed:
      return 'P';
    case EntryKind::kGoneTo:
      return 'G';
    case EntryKind::kDuplicate:
      return 'X';
    case EntryKind::kRoot:
    case EntryKind::kAnchor:
      return ' ';
  }
  return ' ';
}

CallTable::CallTable() {
  entries_.emplace_back();
  system_ = Intern("SYSTEM");
  dummy_ = Intern("DUMMY");
}

NameId CallTable::Intern(std::string_view name) {
  auto [it, added] = ids_.try_emplace(std::string(name), static_cast<NameId>(names_.size()));
  if (added) names_.push_back(&it->first);
  return it->second;
}

void CallTable::AddRecord(std::string_view record, Pass pass) {
  std::string padded;
  if (record.size() < kCallsRecordWidth) {
    padded = Pad(record, kCallsRecordWidth);
    record = padded;
  }
  std::string_view kind = record.substr(kKindColumn, kPerformKind.size());
  EntryKind mark;
  if (kind == kPerformKind) {
    mark = EntryKind::kPerformed;
  } else if (kind == kGotoKind) {
    mark = EntryKind::kGoneTo;
  } else {
    return;
  }
  std::string_view section = record.substr(0, kCallsNameWidth);
  std::string_view target = record.substr(kTargetColumn, kCallsNameWidth);
  if (pass == Pass::kTopDown) {
    AddEdge(section, target, mark);
  } else {
    AddEdge(target, section, mark);
  }
}

void CallTable::AddEdge(std::string_view from, std::string_view to, EntryKind kind) {
  CallEntry e;
  e.from = Intern(TrimRight(from.substr(0, kCallsNameWidth)));
  e.to = Intern(TrimRight(to.substr(0, kCallsNameWidth)));
  e.kind = kind;
  entries_.push_back(e);
}

void CallTable::Prepare() {
  const int32_t edges = count();

  std::unordered_set<uint64_t> pairs;
  pairs.reserve(static_cast<size_t>(edges));
  for (int32_t i = 1; i <= edges; ++i) {
    CallEntry& e = entries_[i];
    uint64_t key = (static_cast<uint64_t>(e.from) << 32) | static_cast<uint32_t>(e.to);
    if (!pairs.insert(key).second) e.kind = EntryKind::kDuplicate;
  }

  std::vector<bool> shown(names_.size(), false);  // some entry has this to-name
  for (int32_t i = 1; i <= edges; ++i) shown[entries_[i].to] = true;
  const int32_t first_root = edges + 1;
  for (int32_t i = 1; i <= edges; ++i) {
    NameId from = entries_[i].from;
    if (shown[from]) continue;
    shown[from] = true;
    CallEntry root;
    root.from = system_;
    root.to = from;
    root.kind = EntryKind::kRoot;
    entries_.push_back(root);
  }
  const int32_t roots = count() - edges;
  CallEntry last;
  last.from = dummy_;
  last.to = system_;
  last.kind = EntryKind::kAnchor;
  entries_.push_back(last);

  // Edges: first edge from each name, and the sibling chains, built from the back.
  std::vector<int32_t> first_from(names_.size(), 0);
  for (int32_t i = edges; i >= 1; --i) {
    CallEntry& e = entries_[i];
    e.next_sibling = first_from[e.from];
    first_from[e.from] = i;
  }
  for (int32_t i = 1; i <= edges; ++i) entries_[i].first_child = first_from[entries_[i].to];
  for (int32_t i = first_root; i < first_root + roots; ++i) {
    entries_[i].first_child = first_from[entries_[i].to];
    entries_[i].next_sibling = i + 1 < first_root + roots ? i + 1 : 0;
  }
  entries_[anchor()].first_child = roots > 0 ? first_root : 0;
  entries_[anchor()].next_sibling = 0;
}

std::string CallTable::Dump() const {
  std::string out;
  for (int32_t i = 1; i <= count(); ++i) {
    const CallEntry& e = entries_[i];
    char mark = KindMark(e.kind);
    out += std::to_string(i) + " " + std::string(name(e.from)) + " " + std::string(name(e.to)) +
           " " + (mark == ' ' ? '_' : mark) + " " + std::to_string(e.first_child) + " " +
           std::to_string(e.next_sibling) + "\n";
  }
  return out;
}

}  // namespace kel
