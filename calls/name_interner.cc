#include "calls/name_interner.h"

#include <cstring>

#include "platform/bytes.h"

namespace kel {
namespace {

constexpr size_t kChunkSize = 1 << 16;  // names are kept in chunks of this size
constexpr size_t kFirstSlots = 1024;

// A 64-bit hash of a name, eight characters at a time: names are short (most of a calls file's
// are up to 30 characters), and the look-up runs for every name of every record.
uint64_t HashName(std::string_view name) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  const char* p = name.data();
  const size_t n = name.size();
  uint64_t h = n * kMul;
  auto mix = [&h](uint64_t v) {
    h = (h ^ v) * kMul;
    h ^= h >> 29;
  };
  if (n >= 8) {
    // Eight characters at a time, the last eight (which may overlap those before) once more.
    uint64_t v;
    for (size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&v, p + i, 8);
      mix(v);
    }
    std::memcpy(&v, p + n - 8, 8);
    mix(v);
  } else if (n > 0) {
    mix(LoadShort(p, n));
  }
  return Mix64(h);
}

// The part of a hash a slot keeps beside the number: a probe that meets another name's slot
// tells it from the tag, without reading that name.
uint32_t TagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

}  // namespace

NameInterner::NameInterner() : slots_(kFirstSlots) {}

size_t NameInterner::Slot(std::string_view name, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  const uint32_t tag = TagOf(hash);
  size_t i = hash & mask;
  for (;; i = (i + 1) & mask) {
    const Entry& e = slots_[i];
    if (e.id == kNoName || (e.tag == tag && names_[e.id] == name)) return i;
  }
}

NameId NameInterner::Intern(std::string_view name) {
  const uint64_t hash = HashName(name);
  const size_t i = Slot(name, hash);
  if (slots_[i].id != kNoName) return slots_[i].id;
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
  hashes_.push_back(hash);
  slots_[i] = {id, TagOf(hash)};
  if (names_.size() * 2 > slots_.size()) Rehash();
  return id;
}

NameId NameInterner::Find(std::string_view name) const {
  return slots_[Slot(name, HashName(name))].id;
}

void NameInterner::Rehash() {
  std::vector<Entry> slots(slots_.size() * 2);
  const size_t mask = slots.size() - 1;
  for (NameId id = 0; id < size(); ++id) {
    const uint64_t hash = hashes_[static_cast<size_t>(id)];
    size_t i = hash & mask;
    while (slots[i].id != kNoName) i = (i + 1) & mask;
    slots[i] = {id, TagOf(hash)};
  }
  slots_.swap(slots);
}

}  // namespace kel
