// Fixed-width text fields: left-justified, space-filled, of a stated width.
// Takes plain strings and hands back views; every column rule of the file formats goes through
// here. Tested by field_test.cc.
#ifndef KEL_PLATFORM_FIELD_H_
#define KEL_PLATFORM_FIELD_H_

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace kel {

// The text without its trailing spaces.
inline std::string_view TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// The text up to (not including) its first space.
inline std::string_view UpToFirstSpace(std::string_view s) {
  size_t n = s.find(' ');
  return n == std::string_view::npos ? s : s.substr(0, n);
}

// True when every character is a space (also for an empty text).
inline bool IsBlank(std::string_view s) { return TrimRight(s).empty(); }

// `s` cut to `width` characters or padded with spaces to it.
inline std::string Pad(std::string_view s, size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// Appends `s` cut or padded to `width` characters.
inline void AppendField(std::string* out, std::string_view s, size_t width) {
  std::string_view cut = s.substr(0, width);
  out->append(cut);
  out->append(width - cut.size(), ' ');
}

// A field of N characters.
template <size_t N>
class Field {
 public:
  Field() { data_.fill(' '); }
  explicit Field(std::string_view s) { Assign(s); }

  // Stores `s` cut to N characters and padded with spaces.
  void Assign(std::string_view s) {
    size_t n = s.size() < N ? s.size() : N;
    if (n > 0) std::memcpy(data_.data(), s.data(), n);
    std::memset(data_.data() + n, ' ', N - n);
  }
  void Clear() { data_.fill(' '); }

  std::string_view view() const { return std::string_view(data_.data(), N); }
  std::string_view trimmed() const { return TrimRight(view()); }
  std::string str() const { return std::string(view()); }
  bool blank() const { return IsBlank(view()); }
  static constexpr size_t size() { return N; }

  char& operator[](size_t i) { return data_[i]; }
  char operator[](size_t i) const { return data_[i]; }
  bool operator==(const Field& other) const = default;
  // Compares with a text as if that text were cut or padded to N characters (in place: this
  // runs for every record and line the programs read).
  bool operator==(std::string_view s) const {
    if (s.size() > N) s = s.substr(0, N);
    if (!s.empty() && std::memcmp(data_.data(), s.data(), s.size()) != 0) return false;
    for (size_t i = s.size(); i < N; ++i) {
      if (data_[i] != ' ') return false;
    }
    return true;
  }

 private:
  std::array<char, N> data_;
};

}  // namespace kel

#endif  // KEL_PLATFORM_FIELD_H_
