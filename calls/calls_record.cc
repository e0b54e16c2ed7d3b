#include "calls/calls_record.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kel {

namespace {

// Copies a field into the line at its column.
template <size_t N>
void Put(const Field<N>& field, CallsColumn column, char* columns) {
  static_assert(N == kCallsNameWidth);
  std::memcpy(columns + column.start, field.view().data(), N);
}

// The length of a name field without its trailing spaces.
[[gnu::always_inline]] inline size_t TrimmedLength(const Field<kCallsNameWidth>& field) {
  const char* p = field.view().data();
#if defined(__SSE2__)
  // Columns 1-16 and 15-30 as two groups of 16: a bit for each column that is no space.
  static_assert(kCallsNameWidth == 30);
  const __m128i spaces = _mm_set1_epi8(' ');
  const unsigned first = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), spaces))) &
                         0xFFFFu;
  const unsigned last = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 14)), spaces))) &
                        0xFFFFu;
  const unsigned others = first | last << 14;
  return others == 0 ? 0 : static_cast<size_t>(32 - std::countl_zero(others));
#else
  return TrimRight(std::string_view(p, kCallsNameWidth)).size();
#endif
}

// The kinds' texts padded to their field, copied whole; in the order of CallsKind, kOther blank.
constexpr char kKindFields[][kCallsKindWidth + 1] = {
    "          ", "ENTRY     ", "PERFORM   ", "GOTO      ",
    "STOP      ", "DEAD CODE ", "          ",
};
static_assert(std::size(kKindFields) == static_cast<size_t>(CallsKind::kOther) + 1);
// The length of each without its trailing spaces.
constexpr auto kKindLengths = [] {
  std::array<size_t, std::size(kKindFields)> lengths{};
  for (size_t k = 0; k < lengths.size(); ++k) {
    size_t n = kCallsKindWidth;
    while (n > 0 && kKindFields[k][n - 1] == ' ') --n;
    lengths[k] = n;
  }
  return lengths;
}();

size_t KindIndex(CallsKind kind) {
  return std::min(static_cast<size_t>(kind), std::size(kKindFields) - 1);
}

}  // namespace

std::string_view CallsKindText(CallsKind kind) {
  switch (kind) {
    case CallsKind::kEntry:
      return "ENTRY";
    case CallsKind::kPerform:
      return "PERFORM";
    case CallsKind::kGoto:
      return "GOTO";
    case CallsKind::kStop:
      return "STOP";
    case CallsKind::kDeadCode:
      return "DEAD CODE";
    case CallsKind::kMarker:
    case CallsKind::kOther:
      break;
  }
  return {};
}

CallsKind CallsKindOf(std::string_view text) {
  Field<kCallsKindWidth> field(text);
  return CallsKindOfField(field.view().data());
}

void CallsRecord::Format(char* line) const { FormatInline(line); }

void CallsRecord::FormatInline(char* line) const {
  Put(section, kCallsSectionColumn, line);
  Put(paragraph, kCallsParagraphColumn, line);
  line[kCallsFlagColumn.start] = CallsFlagChar(flag);
  // The kind's text padded to its field, copied whole (this runs for every record).
  std::memcpy(line + kCallsKindColumn.start, kKindFields[KindIndex(kind)], kCallsKindWidth);
  Put(target, kCallsTargetColumn, line);
  Put(thru, kCallsThruColumn, line);
}

size_t CallsRecord::FormatTrimmed(char* line) const {
  FormatInline(line);
  // Most records end in their target, with a blank thru name after it.
  if (const size_t n = TrimmedLength(thru); n != 0) return kCallsThruColumn.start + n;
  if (const size_t n = TrimmedLength(target); n != 0) return kCallsTargetColumn.start + n;
  if (const size_t n = kKindLengths[KindIndex(kind)]; n != 0) return kCallsKindColumn.start + n;
  if (line[kCallsFlagColumn.start] != ' ') return kCallsFlagColumn.start + 1;
  if (const size_t n = TrimmedLength(paragraph); n != 0) return kCallsParagraphColumn.start + n;
  return TrimmedLength(section);
}

size_t CallsRecord::TrimmedSize(const char* line) {
  static_assert(kWidth % 16 == 3 && kWidth % 8 == 3);
  size_t n = kWidth;
#if defined(__SSE2__)
  // Sixteen columns at a time from the end (the eight groups from column 4 to 131, then the
  // first three alone): a compare with spaces gives a bit for each column that is a space, and
  // in the first group that is not all spaces the last other column is its highest bit clear.
  // A record usually ends in its target name, with the 30 columns of a blank thru name after it.
  const __m128i spaces = _mm_set1_epi8(' ');
  for (; n >= 16; n -= 16) {
    const __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + n - 16));
    const unsigned others =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(group, spaces))) & 0xFFFFu;
    if (others != 0) return n - 16 + static_cast<size_t>(32 - std::countl_zero(others));
  }
#else
  // Eight columns at a time from the end (the 16 groups from column 4 to 131, then the first
  // three alone). In the first group that is not all spaces the last other character is found
  // from the highest byte that differs.
  constexpr uint64_t kSpaces = 0x2020202020202020ull;
  for (; n >= 8; n -= 8) {
    const uint64_t differ = LoadEight(line + n - 8) ^ kSpaces;
    if (differ != 0) return n - 8 + static_cast<size_t>(63 - std::countl_zero(differ)) / 8 + 1;
  }
#endif
  for (; n > 0; --n) {
    if (line[n - 1] != ' ') return n;
  }
  return 0;
}

CallsRecord CallsRecord::Parse(std::string_view line) {
  CallsLine in(line);
  CallsRecord r;
  r.section.Assign(in.section());
  r.paragraph.Assign(in.paragraph());
  r.flag = in.flag();
  r.kind = in.kind();
  r.target.Assign(in.target());
  r.thru.Assign(in.thru());
  return r;
}

std::string CallsRecord::Dump() const {
  std::string out;
  out.append(section.trimmed()).append("|");
  out.append(paragraph.trimmed()).append("|");
  out.push_back(flag == CallsFlag::kBlank ? '_' : CallsFlagChar(flag));
  out.append("|").append(kind == CallsKind::kOther ? "?" : CallsKindText(kind));
  out.append("|").append(target.trimmed());
  out.append("|").append(thru.trimmed());
  return out;
}

}  // namespace kel
