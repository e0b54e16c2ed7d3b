#include "chart/call_table.h"

#include "calls/calls_record.h"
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
// own SYSTEM or DUMMY never joins their chains. Names are interned (one hash lookup per name
// read), so every step is a pass over the entries with arrays indexed by name id.

namespace kel {

char KindMark(ChartEntryKind kind) {
  switch (kind) {
    case ChartEntryKind::kPerformed:
      return 'P';
    case ChartEntryKind::kGoneTo:
      return 'G';
    case ChartEntryKind::kDuplicate:
      return 'X';
    case ChartEntryKind::kRoot:
    case ChartEntryKind::kAnchor:
      return ' ';
  }
  return ' ';
}

ChartTable::ChartTable() : own_names_(std::make_unique<NameInterner>()), names_(own_names_.get()) {
  entries_.emplace_back();
}

ChartTable::ChartTable(NameInterner* names) : names_(names) { entries_.emplace_back(); }

void ChartTable::Reserve(size_t edges) {
  // Real programs have a root or a few; an eighth more covers unusual ones without a copy.
  entries_.reserve(1 + edges + edges / 8 + 2);
}

void ChartTable::AddEdge(NameId from, NameId to, ChartEntryKind kind) {
  ChartEntry e;
  e.from = from;
  e.to = to;
  e.kind = kind;
  entries_.push_back(e);
}

void ChartTable::AddEdge(std::string_view from, std::string_view to, ChartEntryKind kind) {
  AddEdge(names_->Intern(TrimRight(from.substr(0, kCallsNameWidth))),
          names_->Intern(TrimRight(to.substr(0, kCallsNameWidth))), kind);
}

void ChartTable::Prepare() {
  const int32_t edges = count();
  const size_t names = static_cast<size_t>(names_->size());

  // The sibling chains of the edges, built from the back: first_from[n] is the first edge
  // whose from-name is n.
  std::vector<int32_t> first_from(names, 0);
  for (int32_t i = edges; i >= 1; --i) {
    ChartEntry& e = entries_[i];
    e.next_sibling = first_from[e.from];
    first_from[e.from] = i;
  }

  // Duplicates: along each chain (table order), an edge whose to-name was seen before in the
  // same chain. seen_in[n] holds the from-name of the chain that last showed to-name n.
  std::vector<NameId> seen_in(names, -1);
  for (NameId from = 0; from < static_cast<NameId>(names); ++from) {
    for (int32_t i = first_from[from]; i != 0; i = entries_[i].next_sibling) {
      ChartEntry& e = entries_[i];
      if (seen_in[e.to] == from) e.kind = ChartEntryKind::kDuplicate;
      seen_in[e.to] = from;
    }
  }

  std::vector<bool> shown(names, false);  // some entry has this to-name
  for (int32_t i = 1; i <= edges; ++i) shown[entries_[i].to] = true;
  const int32_t first_root = edges + 1;
  for (int32_t i = 1; i <= edges; ++i) {
    NameId from = entries_[i].from;
    if (shown[from]) continue;
    shown[from] = true;
    ChartEntry root;
    root.to = from;
    root.kind = ChartEntryKind::kRoot;
    entries_.push_back(root);
  }
  const int32_t roots = count() - edges;
  ChartEntry last;
  last.kind = ChartEntryKind::kAnchor;
  entries_.push_back(last);

  for (int32_t i = 1; i <= edges; ++i) entries_[i].first_child = first_from[entries_[i].to];
  for (int32_t i = first_root; i < first_root + roots; ++i) {
    entries_[i].first_child = first_from[entries_[i].to];
    entries_[i].next_sibling = i + 1 < first_root + roots ? i + 1 : 0;
  }
  entries_[anchor()].first_child = roots > 0 ? first_root : 0;
  entries_[anchor()].next_sibling = 0;
}

std::string ChartTable::Dump() const {
  std::string out;
  for (int32_t i = 1; i <= count(); ++i) {
    const ChartEntry& e = entries_[i];
    char mark = KindMark(e.kind);
    std::string_view from = e.kind == ChartEntryKind::kRoot     ? "SYSTEM"
                            : e.kind == ChartEntryKind::kAnchor ? "DUMMY"
                                                                : names_->name(e.from);
    std::string_view to = e.kind == ChartEntryKind::kAnchor ? "SYSTEM" : names_->name(e.to);
    out += std::to_string(i) + " " + std::string(from) + " " + std::string(to) + " " +
           (mark == ' ' ? '_' : mark) + " " + std::to_string(e.first_child) + " " +
           std::to_string(e.next_sibling) + "\n";
  }
  return out;
}

}  // namespace kel
