#include "translator/keywords.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/bytes.h"
#include "platform/field.h"
#include "platform/fixed_stack.h"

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

namespace {

// n characters (0 to 8) at `p`, padded with spaces, as the integer whose highest byte is the
// first character. Built in registers from loads that stay within the text: a copy into a
// space-filled buffer read back as integers stalls the processor on every word looked up (a
// wide load of narrow stores just made is not forwarded to it).
uint64_t KeyWord(const char* p, size_t n) {
  uint64_t v;  // the characters, the first in the lowest byte
  if (n >= 8) {
    v = LoadEight(p);
  } else if (n >= 4) {
    // Two loads of four that overlap: the bytes they share are the same characters.
    v = LoadFour(p) | LoadFour(p + n - 4) << (8 * (n - 4));
  } else if (n > 0) {
    v = uint64_t{static_cast<uint8_t>(p[0])} |
        uint64_t{static_cast<uint8_t>(p[n / 2])} << (8 * (n / 2)) |
        uint64_t{static_cast<uint8_t>(p[n - 1])} << (8 * (n - 1));
  } else {
    v = 0;
  }
  if (n < 8) v |= 0x2020202020202020ull << (8 * n);
  return __builtin_bswap64(v);
}

}  // namespace

KeywordTable::SearchKey KeywordTable::MakeKey(std::string_view text) {
  const size_t n = std::min<size_t>(text.size(), 30);
  SearchKey key;
  for (size_t i = 0; i < key.words.size(); ++i) {
    const size_t from = 8 * i;
    key.words[i] =
        from < n ? KeyWord(text.data() + from, std::min<size_t>(n - from, 8)) : KeyWord(nullptr, 0);
  }
  return key;
}

size_t KeywordTable::KeyIndex::Hash(const SearchKey& key) {
  uint64_t h = key.words[0] * 0x9E3779B97F4A7C15ull;
  h ^= key.words[1] * 0xC2B2AE3D27D4EB4Full;
  h ^= key.words[2] * 0x165667B19E3779F9ull;
  h ^= key.words[3] * 0x27D4EB2F165667C5ull;
  // The high bits: they depend on every character, the low ones only on the last of each word.
  h ^= h >> 32;
  return static_cast<size_t>((h * 0x9E3779B97F4A7C15ull) >> 40);
}

void KeywordTable::KeyIndex::Add(const SearchKey& key, std::string_view text) {
  size_t bit = FilterBit(TrimRight(text.substr(0, 30)));
  filter_[bit / 64] |= uint64_t{1} << (bit % 64);
  for (size_t i = Hash(key) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
    if (slots_[i] == 0) {
      // At most kCapacity keys: there is always room, and a number fits the slot.
      slots_[i] = static_cast<uint16_t>(++key_count_);
      keys_[key_count_] = key;
      return;
    }
    if (keys_[slots_[i]] == key) return;
  }
}

int KeywordTable::KeyIndex::Find(const KeywordTable& table, const SearchKey& key,
                                 Division division) {
  size_t i = Hash(key) & (kSlots - 1);
  while (slots_[i] != 0 && !(keys_[slots_[i]] == key)) i = (i + 1) & (kSlots - 1);
  if (slots_[i] == 0) return 0;  // no entry has this key
  int d;
  switch (division) {
    case Division::kNone:
      d = 0;
      break;
    case Division::kIdentification:
      d = 1;
      break;
    case Division::kEnvironment:
      d = 2;
      break;
    case Division::kData:
      d = 3;
      break;
    case Division::kProcedure:
      d = 4;
      break;
    default:
      return table.Find(key, division);  // no division the run sets: not kept
  }
  Answers& answers = answers_[slots_[i]];
  if (answers.stamp != stamp_) {
    answers.found.fill(-1);
    answers.stamp = stamp_;
  }
  if (answers.found[d] < 0) answers.found[d] = static_cast<int16_t>(table.Find(key, division));
  return answers.found[d];
}

int KeywordTable::NewEntry(std::string_view line) {
  if (count_ == kCapacity) {
    messages_.Issue(MessageCode::kTableFull);
    return 0;
  }
  std::string padded = Pad(line, kLineWidth);
  std::string_view l = padded;
  int number = ++count_;
  Entry& e = entries_[number];
  e = Entry{};
  e.context = l[0];
  e.key = MakeKey(l.substr(1, 30));
  // The caller links the entry into the tree right away: every answer kept is stale.
  index_.Add(e.key, l.substr(1, 30));
  index_.Invalidate();
  e.cls = static_cast<ItemClass>(l[31]);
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
  index_.Invalidate();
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

int KeywordTable::Find(const SearchKey& key, Division division) const {
  int at = root_;
  while (at != 0) {
    const Entry& e = entries_[at];
    if (key < e.key) {
      at = e.left;
    } else if (e.key < key || (e.context != Letter(division) && e.context != ' ')) {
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
  if (e.cls == ItemClass::kLevelNumber || e.cls == ItemClass::kVerb) item.type = ItemType::kWord;
}

void KeywordTable::Lookup(Item& item, Division division, const LookupOptions& options) {
  if (item.length > 30) {
    item.cls = ItemClass::kNone;
    return;
  }
  if (item.type == ItemType::kAreaAName) item.cls = ItemClass::kProcedureName;
  int found = index_.MayHold(item.text) ? index_.Find(*this, MakeKey(item.text), division) : 0;
  if (found != 0) {
    Apply(entries_[found], item, true, options.layout_step);
    return;
  }
  if (options.add_names > '1' &&
      (item.cls == ItemClass::kDataName || item.cls == ItemClass::kProcedureName)) {
    // The name is added with context space and keeps its class.
    std::string line(1, ' ');
    line.append(Pad(item.text, 30));
    line.push_back(Letter(item.cls));
    Define(line);
    return;
  }
  item.cls = ItemClass::kNone;
}

void KeywordTable::ClassifyOnly(Item& item, Division division, const LookupOptions& options) const {
  if (IsNeverClassified(item.type)) return;
  int found = item.length > 30 || !index_.MayHold(item.text)
                  ? 0
                  : index_.Find(*this, MakeKey(item.text), division);
  if (found == 0) {
    item.cls = ItemClass::kNone;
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
