/*
 * Stores each distinct name once in character chunks and finds its id through a linear-probing
 * hash table, which doubles when more than half full.
 */
#include "chart/chart_names.h"

#include <functional>

namespace kel {
namespace {

constexpr size_t kChunkSize = 1 << 16;  // names are kept in chunks of this size

}  // namespace

ChartNames::ChartNames() : slots_(1024, -1) {}

size_t ChartNames::Slot(std::string_view name) const {
  // The size starts at 1024 and only doubles, so this mask is a valid modulus; the free slots kept
  // by Intern end every probe.
  const size_t mask = slots_.size() - 1;
  size_t i = std::hash<std::string_view>()(name) & mask;
  while (slots_[i] >= 0 && names_[slots_[i]] != name) i = (i + 1) & mask;
  return i;
}

NameId ChartNames::Find(std::string_view name) const { return slots_[Slot(name)]; }

NameId ChartNames::Intern(std::string_view name) {
  const size_t i = Slot(name);
  if (slots_[i] >= 0) return slots_[i];
  if (chunks_.empty() || chunk_used_ + name.size() > kChunkSize) {
    // A name longer than a chunk gets a chunk of its own size.
    chunks_.emplace_back(new char[name.size() > kChunkSize ? name.size() : kChunkSize]);
    chunk_used_ = 0;
  }
  char* copy = chunks_.back().get() + chunk_used_;
  name.copy(copy, name.size());
  chunk_used_ += name.size();
  const NameId id = static_cast<NameId>(names_.size());
  names_.emplace_back(copy, name.size());
  slots_[i] = id;
  // With 1024 slots the 513th name triggers this, as 1026 exceeds 1024.
  if (names_.size() * 2 > slots_.size()) Rehash();
  return id;
}

void ChartNames::Rehash() {
  std::vector<NameId> slots(slots_.size() * 2, -1);
  const size_t mask = slots.size() - 1;
  for (NameId id = 0; id < size(); ++id) {
    // Names here are distinct, so looking for a free slot needs no text comparison.
    size_t i = std::hash<std::string_view>()(names_[id]) & mask;
    while (slots[i] >= 0) i = (i + 1) & mask;
    slots[i] = id;
  }
  slots_.swap(slots);
}

}  // namespace kel
