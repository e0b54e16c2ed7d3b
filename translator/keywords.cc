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

void KeywordTable::KeyIndex::Add(std::string_view text) {
  text = TrimRight(text.substr(0, 30));
  const Probe probe = ProbeOf(text.data(), text.size());
  const uint8_t first = text.empty() ? ' ' : static_cast<uint8_t>(text.front());
  const uint8_t last = text.empty() ? ' ' : static_cast<uint8_t>(text.back());
  firsts_[first] |= uint32_t{1} << text.size();
  lasts_[last] |= uint32_t{1} << text.size();
  for (size_t i = Slot(probe);; i = (i + 1) & (kSlots - 1)) {
    if (slots_[i] == 0) {
      // At most kCapacity keys: there is always room, and a number fits the slot.
      slots_[i] = static_cast<uint16_t>(++key_count_);
      Key& key = keys_[key_count_];
      key.probe = probe;
      key.text = Field30(text);
      if (!text.empty() && text.size() <= 16) AddShort(key_count_, key.text.data(), text.size());
      return;
    }
    const Key& key = keys_[slots_[i]];
    if (key.probe == probe &&
        (probe.size <= 16 || std::memcmp(key.text.data(), text.data(), text.size()) == 0))
      return;
  }
}

void KeywordTable::KeyIndex::AddShort(int number, const char* text, size_t n) {
  const ShortKey key = ShortKeyOf(text, n);
  short_keys_[number] = key;
  size_t i = ShortSlot(key);
  while (short_slots_[i] != 0) i = (i + 1) & (kSlots - 1);
  short_slots_[i] = static_cast<uint16_t>(number);
}

int KeywordTable::KeyIndex::Ask(const KeywordTable& table, int number, std::string_view text,
                                Division division) {
  const int found = table.Find(MakeKey(text), division);
  const int d = DivisionSlot(division);
  if (d == kDivisions) return found;  // no division the run sets: not kept
  Answers& answers = answers_[number];
  if (answers.stamp != stamp_) {
    answers.found.fill(-1);
    answers.stamp = stamp_;
  }
  answers.found[d] = static_cast<int16_t>(found);
  return found;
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
  index_.Add(l.substr(1, 30));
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

void KeywordTable::AddName(const Item& item) {
  std::string line(1, ' ');
  line.append(Pad(item.text, 30));
  line.push_back(Letter(item.cls));
  Define(line);
}

void KeywordTable::ClassifyOnly(Item& item, Division division, const LookupOptions& options) const {
  if (IsNeverClassified(item.type)) return;
  int found = item.length > 30 ? 0 : index_.Find(*this, item.text, division);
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
