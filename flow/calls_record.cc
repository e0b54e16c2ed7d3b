/*
 * Converts a calls record to and from its fixed 131-column line by position alone, with no
 * separators, so Format and Parse must agree on every offset.
 */
#include "flow/calls_record.h"

#include <algorithm>

namespace kel {

namespace {

// Copies a field into the line at `pos` and returns the position after it.
template <size_t N>
size_t Put(const Field<N>& field, CallsRecord::Line* line, size_t pos) {
  std::string_view v = field.view();
  std::copy(v.begin(), v.end(), line->begin() + pos);
  return pos + N;
}

}  // namespace

void CallsRecord::Format(Line* line) const {
  size_t pos = Put(section, line, 0);
  pos = Put(paragraph, line, pos);
  (*line)[pos++] = flag;
  pos = Put(kind, line, pos);
  pos = Put(target, line, pos);
  // The widths must add up to kWidth, since Put does not check bounds: 30 + 30 + 1 + 10 + 30 =
  // 101, and thru ends at 131.
  Put(thru, line, pos);
}

CallsRecord CallsRecord::Parse(std::string_view line) {
  // Padding first keeps index 60 and the later offsets inside the string when the line is short.
  std::string padded = Pad(line, kWidth);
  std::string_view v = padded;
  CallsRecord r;
  r.section.Assign(v.substr(0, 30));
  r.paragraph.Assign(v.substr(30, 30));
  r.flag = v[60];
  r.kind.Assign(v.substr(61, 10));
  r.target.Assign(v.substr(71, 30));
  r.thru.Assign(v.substr(101, 30));
  return r;
}

std::string CallsRecord::Dump() const {
  std::string out;
  out.append(section.trimmed()).append("|");
  out.append(paragraph.trimmed()).append("|");
  out.push_back(flag == ' ' ? '_' : flag);
  out.append("|").append(kind.trimmed());
  out.append("|").append(target.trimmed());
  out.append("|").append(thru.trimmed());
  return out;
}

}  // namespace kel
