// Loads of four or eight characters as one integer, the first character in the lowest byte on
// every machine, for the word compares of the hot paths (keyword lookups, the flow analyser's
// word codes). Tested through keywords_test.cc and statement_scan_test.cc.
#ifndef KEL_PLATFORM_BYTES_H_
#define KEL_PLATFORM_BYTES_H_

#include <bit>
#include <cstdint>
#include <cstring>

namespace kel {

inline uint64_t LoadFour(const char* at) {
  uint32_t v;
  std::memcpy(&v, at, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
}

inline uint64_t LoadEight(const char* at) {
  uint64_t v;
  std::memcpy(&v, at, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

}  // namespace kel

#endif  // KEL_PLATFORM_BYTES_H_
