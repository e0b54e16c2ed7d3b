// Loads of four or eight characters as one integer, the first character in the lowest byte on
// every machine, for the word compares of the hot paths (keyword lookups, the flow analyser's
// word codes), tests of eight characters at once for the scans of whole lines, and whether
// those scans may use AVX2. Tested by
// bytes_test.cc and through keywords_test.cc and statement_scan_test.cc.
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

// All the characters of a text of fewer than eight, as one integer: two overlapping loads of four
// for 4 to 7 (the last four in the high half), the first, the middle and the last for 1 to 3
// (together all of them), 0 for none. Texts of one length give one integer each.
inline uint64_t LoadShort(const char* text, size_t size) {
  if (size >= 4) return LoadFour(text) | LoadFour(text + size - 4) << 32;
  if (size == 0) return 0;
  return uint64_t{static_cast<uint8_t>(text[0])} |
         uint64_t{static_cast<uint8_t>(text[size / 2])} << 8 |
         uint64_t{static_cast<uint8_t>(text[size - 1])} << 16;
}

// The final mix of MurmurHash3: every bit of `h` moves the high and the low bits of the result
// (for hashes built from words of eight characters).
inline uint64_t Mix64(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

inline constexpr uint64_t kEachByte = 0x0101010101010101ULL;
inline constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// True when one of the eight characters of `v` is `c`.
inline bool HasByte(uint64_t v, char c) {
  uint64_t x = v ^ (kEachByte * static_cast<unsigned char>(c));
  return ((x - kEachByte) & ~x & kHighBits) != 0;
}

// One high bit for each of the eight characters of `v` that is `c`, and no other bit.
inline uint64_t BytesEqual(uint64_t v, char c) {
  uint64_t x = v ^ (kEachByte * static_cast<unsigned char>(c));
  return ~(((x & ~kHighBits) + ~kHighBits) | x | ~kHighBits);
}

// A high bit for each of the eight characters of `v` that is a letter a-z.
inline uint64_t SmallLetters(uint64_t v) {
  uint64_t seven = v & ~kHighBits;
  uint64_t from_a = seven + kEachByte * (0x80 - 'a');      // high bit: at least 'a'
  uint64_t past_z = seven + kEachByte * (0x80 - 'z' - 1);  // high bit: past 'z'
  return from_a & ~past_z & ~v & kHighBits;
}

// The eight characters of `v` with the letters a-z in upper case; every other character as it
// was (also those of 128 and above).
inline uint64_t UpperLetters(uint64_t v) {
  return v ^ (SmallLetters(v) >> 2);  // 0x80 >> 2 is the bit between the two cases
}

// Scans of whole lines have a second form for the 32-character vectors of AVX2, chosen while
// the program runs (the build itself asks for no more than the machine's base instructions).
#if defined(__x86_64__) && defined(__GNUC__)
#define KEL_HAVE_AVX2_PATH 1
inline const bool kHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

}  // namespace kel

#endif  // KEL_PLATFORM_BYTES_H_
