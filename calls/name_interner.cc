#include "calls/name_interner.h"

#include <functional>

namespace kel {
namespace {

constexpr size_t kChunkSize = 1 << 16;  // names are kept in chunks of this size
constexpr size_t kFirstSlots = 1024;

}  // namespace

NameInterner::NameInterner() : slots_(kFirstSlots, kNoName) {}

size_t NameInterner::Slot(std::string_view name) const {
  const size_t mask = slots_.size() - 1;
  size_t i = std::hash<std::string_view>()(name) & mask;
  while (slots_[i] != kNoName && names_[slots_[i]] != name) i = (i + 1) & mask;
  return i;
}

NameId NameInterner::Intern(std::string_view name) {
  const size_t i = Slot(name);
  if (slots_[i] != kNoName) return slots_[i];
  // A name longer than a chunk gets a chunk of its own size.
  if (chunks_.empty() || chunk_used_ + name.size() > kChunkSize) {
    chunks_.emplace_back(new char[name.size() > kChunkSize ? name.size() : kChunkSize]);
    chunk_used_ = 0;
  }
  char* copy = chunks_.back().get() + chunk_used_;
  name.copy(copy, name.size());
  chunk_used_ += name.size();
  const NameId id = static_cast<NameId>(names_.size());
  names_.emplace_back(copy, name.size());
  slots_[i] = id;
  if (names_.size() * 2 > slots_.size()) Rehash();
  return id;
}

NameId NameInterner::Find(std::string_view name) const { return slots_[Slot(name)]; }

void NameInterner::Rehash() {
  std::vector<NameId> slots(slots_.size() * 2, kNoName);
  const size_t mask = slots.size() - 1;
  for (NameId id = 0; id < size(); ++id) {
    size_t i = std::hash<std::string_view>()(names_[id]) & mask;
    while (slots[i] != kNoName) i = (i + 1) & mask;
    slots[i] = id;
  }
  slots_.swap(slots);
}

}  // namespace kel
