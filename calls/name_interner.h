// The name interner: gives each distinct name a number, 0, 1, 2 ... in the order first seen, and
// keeps one copy of its text. The chart and box programs number the names of a calls file with it
// so that their tables hold numbers and index arrays by them. Tested by name_interner_test.cc.
#ifndef KEL_CALLS_NAME_INTERNER_H_
#define KEL_CALLS_NAME_INTERNER_H_

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kel {

using NameId = int32_t;
inline constexpr NameId kNoName = -1;

// Names are compared exactly, as given: callers trim them first (CallsLine does) so that a name
// read padded and one read trimmed are the same name. The texts live in chunks that never move,
// so a view returned by name() stays valid as long as the interner. An open-addressing table at
// most half full finds a name with one hash; its slots keep part of the hash, so that a probe
// reads another name only when that part is the same; a million names cost no allocation each.
class NameInterner {
 public:
  NameInterner();
  NameInterner(const NameInterner&) = delete;
  NameInterner& operator=(const NameInterner&) = delete;

  // The number of `name`, given a new one the first time it is seen.
  NameId Intern(std::string_view name);
  // The number of `name`, or kNoName when it was never interned.
  NameId Find(std::string_view name) const;
  // The text of a number that Intern returned.
  std::string_view name(NameId id) const { return names_[id]; }
  // How many names there are: every number is below it.
  int32_t size() const { return static_cast<int32_t>(names_.size()); }

 private:
  struct Entry {
    NameId id = kNoName;  // kNoName for a free slot
    uint32_t tag = 0;     // the high half of the name's hash
  };
  // The slot of `name` (whose hash is `hash`), or the free slot where it would go.
  size_t Slot(std::string_view name, uint64_t hash) const;
  void Rehash();

  std::vector<std::string_view> names_;  // by number, pointing into chunks_
  std::vector<uint64_t> hashes_;         // by number
  std::vector<std::unique_ptr<char[]>> chunks_;
  size_t chunk_used_ = 0;
  std::vector<Entry> slots_;
};

}  // namespace kel

#endif  // KEL_CALLS_NAME_INTERNER_H_
