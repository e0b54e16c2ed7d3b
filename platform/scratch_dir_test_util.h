// A temporary folder for the tests that read and write real files: made at construction, removed
// with everything in it at destruction; optionally the working folder meanwhile.
// Used by the file tests of every folder (text_file_test.cc, frame_test.cc, ...).
#ifndef KEL_PLATFORM_SCRATCH_DIR_TEST_UTIL_H_
#define KEL_PLATFORM_SCRATCH_DIR_TEST_UTIL_H_

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace kel {

class ScratchDir {
 public:
  // With `enter`, the folder is also the working folder until the object goes away, so the
  // programs under test can be given plain file names.
  explicit ScratchDir(bool enter = false) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kel-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    if (enter && !path_.empty()) {
      old_cwd_ = std::filesystem::current_path().string();
      std::filesystem::current_path(path_);
    }
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!old_cwd_.empty()) std::filesystem::current_path(old_cwd_, ignored);
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` in the folder; a name that starts with '/' is taken as it is.
  std::string Path(std::string_view name) const {
    if (!name.empty() && name[0] == '/') return std::string(name);
    return path_ + "/" + std::string(name);
  }
  // Writes `bytes` to `name`; returns its path.
  std::string Put(std::string_view name, std::string_view bytes) const {
    std::string p = Path(name);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // The bytes of `name`; empty when there is no such file.
  std::string Get(std::string_view name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // True when `name` exists (as anything: also a dangling name is reported as missing).
  bool Exists(std::string_view name) const {
    struct stat st;
    return ::stat(Path(name).c_str(), &st) == 0;
  }

 private:
  std::string path_;
  std::string old_cwd_;
};

}  // namespace kel

#endif  // KEL_PLATFORM_SCRATCH_DIR_TEST_UTIL_H_
