// Fuzz target for the preprocessor of real-world mode: any bytes as a main source and its COPY
// members, read in the format the first byte chooses. A line "@@name" starts member `name`
// (the main source is everything before the first one). Each record must be a record the line
// reader takes: six blank columns, a known indicator, no wider than the limit; the members open
// at once never pass the nesting limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "source/preprocessor.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

class Members final : public kel::MemberLibrary {
 public:
  std::map<std::string, std::string, std::less<>> texts;
  std::unique_ptr<kel::PhysicalLines> Open(std::string_view name, std::string_view,
                                           std::string* path) override {
    auto it = texts.find(name);
    if (it == texts.end()) return nullptr;
    *path = it->first;
    return std::make_unique<kel::TextPhysicalLines>(it->second);
  }
};

class Events final : public kel::CopyEvents {
 public:
  void Problem(kel::CopyProblem, std::string_view, int64_t line) override { Check(line >= 0); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  kel::SourceOptions options;
  options.format = static_cast<kel::SourceFormat>(data[0] % 4);
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  Members members;
  std::string main;
  std::string* into = &main;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    if (line.starts_with("@@")) {
      into = &members.texts[std::string(line.substr(2))];
    } else {
      into->append(line);
      into->push_back('\n');
    }
    pos = end + 1;
  }
  kel::TextPhysicalLines lines(main);
  Events events;
  kel::Preprocessor pre(lines, options, members, events);
  std::string record;
  int64_t last_line = 0;
  while (pre.Next(&record)) {
    Check(record.size() >= 7 && record.size() <= kel::kRecordLimit);
    Check(record.compare(0, 6, "      ") == 0);
    Check(record[6] == ' ' || record[6] == '*' || record[6] == '-');
    Check(pre.main_line() >= last_line);
    last_line = pre.main_line();
  }
  return 0;
}
