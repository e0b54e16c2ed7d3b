#include "commline/commline.h"

#include <string>

namespace kel {
namespace {

constexpr int kTailWidth = 200;
constexpr int kValueWidth = 40;

// The scanner over the 200-character command line. Positions are 0-based here; the character
// past the buffer reads as a space.
class Scanner {
 public:
  Scanner(int count, const ParamTable& table, std::string_view tail)
      : count_(count), table_(table), line_(Pad(tail, kTailWidth)) {}

  // Fills the scan table; returns the number of entries used.
  int Scan() {
    for (;;) {
      if (pos_ >= kTailWidth || used_ > count_ || used_ >= kParamTableSize) return used_;
      while (pos_ < kTailWidth && line_[pos_] == ' ') ++pos_;
      if (pos_ >= kTailWidth - 1 || line_[pos_] == ';') return used_;
      Param& entry = scan_[used_++];
      ++index_;
      entry = index_ <= kParamTableSize ? table_[index_ - 1] : Param{};
      if (line_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (!ReadParameter(&entry)) return used_;
      ++pos_;  // the delimiter, or the character after the 40th
    }
  }

  const Param& entry(int i) const { return scan_[i]; }

 private:
  char At(int p) const { return p < kTailWidth ? line_[p] : ' '; }

  // Reads a value into `entry`; a '=' turns it into a keyword parameter. Returns false when a
  // ';' stopped the whole scan.
  bool ReadParameter(Param* entry) {
    std::string value;
    for (;;) {
      char c = At(pos_);
      if (c == ',' || c == ' ' || value.size() == kValueWidth) break;
      if (c == '=') return ReadKeyword(entry, value);
      if (c == ';') {
        entry->value.Assign(value);
        return false;
      }
      value.push_back(c);
      ++pos_;
    }
    entry->value.Assign(value);
    return true;
  }

  bool ReadKeyword(Param* entry, std::string_view name) {
    std::string key(name.substr(0, 8));
    for (char& c : key) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    entry->key.Assign(key);
    for (int i = 0; i < kParamTableSize; ++i) {
      if (table_[i].key == entry->key) {
        index_ = i + 1;
        break;
      }
    }
    ++pos_;  // the '='
    std::string value;
    for (;;) {
      char c = At(pos_);
      if (c == ',' || c == ' ' || value.size() == kValueWidth) break;
      if (c == ';') {
        entry->value.Assign(value);
        return false;
      }
      value.push_back(c);
      ++pos_;
    }
    entry->value.Assign(value);
    return true;
  }

  const int count_;
  const ParamTable& table_;
  const std::string line_;
  int pos_ = 0;
  int used_ = 0;
  int index_ = 0;  // the current positional index, 1-based
  std::array<Param, kParamTableSize> scan_;
};

}  // namespace

int Commline(int count, ParamTable& table, std::string_view command_tail, Console& console) {
  if (count < 0) count = 0;
  if (count >= kParamTableSize) count = kParamTableSize - 1;
  Scanner scanner(count, table, command_tail);
  int used = scanner.Scan();
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < used; ++j) {
      if (scanner.entry(j).key == table[i].key) {
        table[i].value = scanner.entry(j).value;
        break;
      }
    }
  }
  console.WriteLine("Parameter confirmation");
  for (int i = 0; i < count; ++i) {
    std::string line = "  ";
    line.append(table[i].key.view());
    line.push_back('=');
    line.append(table[i].value.view());
    console.WriteLine(line);
  }
  return 0;
}

}  // namespace kel
