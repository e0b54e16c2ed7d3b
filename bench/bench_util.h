// What the in-process benchmarks share: calls records built through the calls record's own
// formatter, and input folders written once per run and removed at exit.
// Used by the *_bench.cc files of this folder.
#ifndef KEL_BENCH_BENCH_UTIL_H_
#define KEL_BENCH_BENCH_UTIL_H_

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "calls/calls_record.h"
#include "platform/field.h"

namespace kel {

// One calls-file line, without its trailing spaces.
inline std::string CallsText(std::string_view section, std::string_view paragraph,
                             std::string_view flag, std::string_view kind,
                             std::string_view target) {
  CallsRecord record;
  record.section.Assign(section);
  record.paragraph.Assign(paragraph);
  record.flag = flag.empty() ? CallsFlag::kBlank : static_cast<CallsFlag>(flag[0]);
  record.kind = CallsKindOf(kind);
  record.target.Assign(target);
  CallsRecord::Line line;
  record.Format(&line);
  return std::string(CallsRecord::Trimmed(line));
}

// Writes `lines` to `path`, each ended by CR LF.
inline void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& l : lines) out << l << "\r\n";
}

// A temporary folder for the input of size `size`, filled by `fill(folder)` on the first call
// only (the inputs are large; every benchmark of a run shares them), removed at exit.
inline const std::string& InputFolder(int64_t size,
                                      const std::function<void(const std::string&)>& fill) {
  static std::map<int64_t, std::string> folders;
  std::string& dir = folders[size];
  if (dir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kel-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    fill(dir);
    static bool cleanup_registered = false;
    if (!cleanup_registered) {
      cleanup_registered = true;
      std::atexit([] {
        std::error_code ignored;
        for (auto& [n, folder] : folders) std::filesystem::remove_all(folder, ignored);
      });
    }
  }
  return dir;
}

}  // namespace kel

#endif  // KEL_BENCH_BENCH_UTIL_H_
