#include "translator/keywords.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/field.h"
#include "translator/fixed_stack.h"

namespace kel {
namespace {

// The first 30 characters of a text, space-filled.
std::array<char, 30> Field30(std::string_view text) {
  std::array<char, 30> field;
  field.fill(' ');
  std::memcpy(field.data(), text.data(), std::min(text.size(), field.size()));
  return field;
}

// Two digit characters; a space (or any other non-digit) counts as 0.
int TwoDigits(std::string_view s) {
  int v = 0;
  for (char c : s.substr(0, 2)) v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  return v;
}

bool Skipped(char type) {
  switch (type) {
    case 'X':
    case 'Z':
    case '*':
    case '$':
    case ' ':
    case '.':
    case ',':
    case ';':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsProcedureHeader(const Item& item) {
  return item.Is("PROC") || item.Is("IPROC") || item.Is("RPROC");
}

bool IsProcedureEnd(const Item& item) { return item.Is("EPROC") || item.Is("RESET"); }

bool IsStructureOpening(const Item& item) {
  return item.Is("UNTIL") || item.Is("WHILE") || item.Is("POSIT") || item.Is("SEQUENCE") ||
         item.Is("SELECTCASE") || item.Is("SELECT");
}

bool IsPseudoIo(const Item& item) {
  return item.Is("SREAD") || item.Is("RCALL") || item.Is("RETURN") || item.Is("SWRITE");
}

KeywordTable::KeywordTable(Messages& messages) : messages_(messages) {}

KeywordTable::SearchKey KeywordTable::MakeKey(std::string_view text) {
  std::array<char, 32> bytes;
  bytes.fill(' ');
  std::memcpy(bytes.data(), text.data(), std::min<size_t>(text.size(), 30));
  SearchKey key;
  for (size_t i = 0; i < key.words.size(); ++i) {
    uint64_t w;
    std::memcpy(&w, bytes.data() + 8 * i, 8);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    key.words[i] = w;
  }
  return key;
}

int KeywordTable::NewEntry(std::string_view line) {
  if (count_ == kCapacity) {
    messages_.Issue("0101");
    return 0;
  }
  std::string padded = Pad(line, kLineWidth);
  std::string_view l = padded;
  int number = ++count_;
  Entry& e = entries_[number];
  e = Entry{};
  e.context = l[0];
  e.key = MakeKey(l.substr(1, 30));
  e.cls = l[31];
  e.layout = TwoDigits(l.substr(32, 2));
  std::string_view replacement = l.substr(36, 30);
  e.replacement = Field30(replacement);
  if (!IsBlank(l.substr(34, 2))) {
    e.replacement_length = TwoDigits(l.substr(34, 2));
  } else if (!IsBlank(replacement)) {
    e.replacement_length = static_cast<int>(UpToFirstSpace(replacement).size());
  }
  return number;
}

void KeywordTable::Insert(std::string_view line) {
  int number = NewEntry(line);
  if (number == 0) return;
  if (root_ == 0) {
    root_ = number;
    return;
  }
  const SearchKey& key = entries_[number].key;
  int at = root_;
  for (;;) {
    Entry& e = entries_[at];
    // Smaller goes left; equal or greater goes right, so equal keys keep their file order.
    int& link = key < e.key ? e.left : e.right;
    if (link == 0) {
      link = number;
      return;
    }
    at = link;
  }
}

void KeywordTable::Balance() {
  if (count_ == 0) return;
  // In-order walk of the loading tree: the k-th entry visited becomes sorted position k.
  FixedStack<int, kCapacity> walk;
  int k = 0;
  int at = root_;
  while (at != 0 || !walk.empty()) {
    while (at != 0) {
      if (!walk.Push(at)) return;  // cannot happen: the tree has at most kCapacity levels
      at = entries_[at].left;
    }
    at = walk.Pop();
    entries_[++k].sorted = at;
    at = entries_[at].right;
  }
  // Rebuild: the entry at the middle position of each range, the halves below it.
  struct Range {
    int lo;
    int hi;
    int* link;
  };
  FixedStack<Range, kCapacity> ranges;
  if (!ranges.Push({1, count_, &root_})) return;
  while (!ranges.empty()) {
    Range r = ranges.Pop();
    if (r.lo > r.hi) {
      *r.link = 0;
      continue;
    }
    int m = (r.lo + r.hi) / 2;
    int number = entries_[m].sorted;
    *r.link = number;
    Entry& e = entries_[number];
    if (!ranges.Push({m + 1, r.hi, &e.right}) || !ranges.Push({r.lo, m - 1, &e.left})) return;
  }
}

void KeywordTable::Define(std::string_view line) {
  int number = NewEntry(line);
  if (number == 0) return;
  Entry& added = entries_[number];
  int* link = &root_;
  while (*link != 0) {
    Entry& e = entries_[*link];
    if (added.key < e.key) {
      link = &e.left;
    } else if (e.key < added.key || (added.context != e.context && added.context != ' ')) {
      link = &e.right;
    } else {
      // The new entry takes the matched one's place and keeps it on its right.
      added.left = e.left;
      added.right = *link;
      e.left = 0;
      *link = number;
      return;
    }
  }
  *link = number;
}

int KeywordTable::Find(const SearchKey& key, char division) const {
  int at = root_;
  while (at != 0) {
    const Entry& e = entries_[at];
    if (key < e.key) {
      at = e.left;
    } else if (e.key < key || (e.context != division && e.context != ' ')) {
      at = e.right;
    } else {
      return at;
    }
  }
  return 0;
}

void KeywordTable::Apply(const Entry& e, Item& item, bool replace, char layout_step) const {
  if (replace && e.replacement_length >= 0) {
    item.text.assign(e.replacement.data(), e.replacement.size());
    if (e.replacement_length > 30) item.text.resize(e.replacement_length, ' ');
    item.length = e.replacement_length;
  }
  item.indent = (layout_step == '0' && e.layout == 0) ? item.column : e.layout;
  item.cls = e.cls;
  if (e.cls == 'L' || e.cls == 'V') item.type = 'W';
}

void KeywordTable::Lookup(Item& item, char division, const LookupOptions& options) {
  if (item.length > 30) {
    item.cls = ' ';
    return;
  }
  if (item.type == 'P') item.cls = 'P';
  int found = Find(MakeKey(item.text), division);
  if (found != 0) {
    Apply(entries_[found], item, true, options.layout_step);
    return;
  }
  if (options.add_names > '1' && (item.cls == 'D' || item.cls == 'P')) {
    // The name is added with context space and keeps its class.
    std::string line(1, ' ');
    line.append(Pad(item.text, 30));
    line.push_back(item.cls);
    Define(line);
    return;
  }
  item.cls = ' ';
}

void KeywordTable::ClassifyOnly(Item& item, char division, const LookupOptions& options) const {
  if (Skipped(item.type)) return;
  int found = item.length > 30 ? 0 : Find(MakeKey(item.text), division);
  if (found == 0) {
    item.cls = ' ';
    item.indent = 0;
    return;
  }
  Apply(entries_[found], item, false, options.layout_step);
}

int KeywordTable::Height() const {
  struct Visit {
    int entry;
    int depth;
  };
  FixedStack<Visit, kCapacity> visits;
  int height = 0;
  if (root_ != 0 && !visits.Push({root_, 1})) return -1;
  while (!visits.empty()) {
    Visit v = visits.Pop();
    height = std::max(height, v.depth);
    const Entry& e = entries_[v.entry];
    for (int child : {e.left, e.right}) {
      if (child != 0 && !visits.Push({child, v.depth + 1})) return -1;
    }
  }
  return height;
}

}  // namespace kel
