// A 64-bit content hash for telling whether an input changed between runs (not cryptographic).
// Tested by run_test.cc through the unchanged re-runs.
#ifndef KEL_KEL_HASH_H_
#define KEL_KEL_HASH_H_

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/bytes.h"

namespace kel {

// Eight bytes at a time, four independent lanes, the length folded in at the end.
inline uint64_t HashBytes(std::string_view bytes, uint64_t seed = 0) {
  constexpr uint64_t kPrime = 0x9E3779B97F4A7C15ULL;
  uint64_t lane[4] = {seed ^ kPrime, seed + 1, seed ^ 0x632BE59BD9B4E019ULL, seed - kPrime};
  const char* p = bytes.data();
  size_t n = bytes.size();
  while (n >= 32) {
    for (uint64_t& l : lane) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      l = (l ^ w) * kPrime;
      l ^= l >> 29;
      p += 8;
    }
    n -= 32;
  }
  uint64_t h = lane[0] ^ Mix64(lane[1]) ^ Mix64(Mix64(lane[2])) ^ (lane[3] * 31);
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = Mix64(h ^ w);
    p += 8;
    n -= 8;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, p, n);
  return Mix64(h ^ tail ^ (static_cast<uint64_t>(bytes.size()) * kPrime));
}

}  // namespace kel

#endif  // KEL_KEL_HASH_H_
