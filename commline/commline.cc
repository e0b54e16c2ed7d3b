#include "commline/commline.h"

#include <string>
#include <vector>

namespace kel {
namespace {

constexpr int kTailWidth = 200;
constexpr int kValueWidth = 40;

bool EndsValue(char c) { return c == ',' || c == ' ' || c == ';'; }

// The scanner over the 200-character command line. Positions are 0-based here; the character
// past the buffer reads as a space. Given the whole command line as well, it notes the first
// parameter whose value it cut: at the 40th character, or at the end of the 200 characters.
class Scanner {
 public:
  Scanner(int count, const ParamTable& table, std::string_view tail, std::string_view whole = {})
      : count_(count), table_(table), line_(Pad(tail, kTailWidth)), whole_(whole) {}

  // Fills the scan table; returns the number of entries used.
  int Scan() {
    for (;;) {
      if (pos_ >= kTailWidth || used_ > count_ || used_ >= kParamTableSize) return used_;
      while (pos_ < kTailWidth && line_[pos_] == ' ') ++pos_;
      if (pos_ >= kTailWidth - 1 || line_[pos_] == ';') return used_;
      start_ = pos_;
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
  // The first cut parameter as written on the whole command line, up to its next space or
  // comma; empty when no value was cut.
  const std::string& cut() const { return cut_; }
  // The keys given that the program does not know, as written (in upper case), in order.
  const std::vector<std::string>& unknown() const { return unknown_; }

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
    NoteCut();
    entry->value.Assign(value);
    return true;
  }

  // A value read to its end stops at a delimiter of the whole line; one that stopped anywhere
  // else was cut, and the rest of it would name another file.
  void NoteCut() {
    if (!cut_.empty() || static_cast<size_t>(pos_) >= whole_.size()) return;
    if (EndsValue(whole_[pos_])) return;
    size_t end = whole_.find_first_of(" ,", pos_);
    cut_ = std::string(whole_.substr(start_, end == std::string_view::npos ? end : end - start_));
  }

  bool ReadKeyword(Param* entry, std::string_view name) {
    std::string key(name.substr(0, 8));
    for (char& c : key) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    entry->key.Assign(key);
    bool known = false;
    for (int i = 0; i < kParamTableSize; ++i) {
      if (table_[i].key == entry->key) {
        index_ = i + 1;
        known = i < count_;
        break;
      }
    }
    if (!known && !name.empty()) {
      std::string written(name);
      for (char& c : written) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      unknown_.push_back(written);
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
    NoteCut();
    entry->value.Assign(value);
    return true;
  }

  const int count_;
  const ParamTable& table_;
  const std::string line_;
  const std::string_view whole_;
  std::string cut_;
  std::vector<std::string> unknown_;
  int start_ = 0;  // where the parameter being read begins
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
  // A key the program does not know would silently leave its parameter at the default
  // (TABLE=PLAIN runs with the default table): each gets a line before the confirmation.
  for (const std::string& key : scanner.unknown()) {
    console.WriteLine("WARNING - UNKNOWN KEY " + key + " IGNORED");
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

std::string FindCutParameter(int count, std::string_view command_line) {
  if (count < 0) count = 0;
  if (count >= kParamTableSize) count = kParamTableSize - 1;
  ParamTable blank;
  Scanner scanner(count, blank, command_line.substr(0, kTailWidth), command_line);
  scanner.Scan();
  return scanner.cut();
}

bool ParametersFit(Console& console, int count, std::string_view command_line) {
  std::string cut = FindCutParameter(count, command_line);
  if (cut.empty()) return true;
  console.WriteLine("ERROR - PARAMETER LONGER THAN " + std::to_string(kValueWidth) +
                    " CHARACTERS: " + cut);
  return false;
}

}  // namespace kel
