// The console: whole lines out, whole lines in, prompts included.
// Standard-stream and in-memory consoles; programs take a Console& so tests can script the dialogue.
// Tested by console_test.cc and the end-to-end cases.
#ifndef KEL_PLATFORM_CONSOLE_H_
#define KEL_PLATFORM_CONSOLE_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace kel {

// The line every program shows when console input has ended while an answer was still needed.
inline constexpr std::string_view kConsoleEndedLine =
    "ERROR - CONSOLE INPUT ENDED BEFORE AN ANSWER WAS GIVEN";

class Console {
 public:
  virtual ~Console() = default;
  // Writes text without ending the line.
  virtual void Write(std::string_view text) = 0;
  // Writes one whole line.
  void WriteLine(std::string_view line) {
    Write(line);
    Write("\n");
  }
  // Reads one line without its line end (LF or CR LF). Output is flushed first.
  // Returns false when the input has ended.
  virtual bool ReadLine(std::string* line) = 0;
};

// Reads one line into a field of `width` characters: cut to `width`, padded with spaces.
// Returns false when the input has ended. `*cut` (optional) tells whether characters were lost.
bool ReadField(Console& console, size_t width, std::string* field, bool* cut = nullptr);

// Standard output and standard input, buffered; output is flushed before every read and at exit.
class StdConsole final : public Console {
 public:
  StdConsole();
  ~StdConsole() override;
  StdConsole(const StdConsole&) = delete;
  StdConsole& operator=(const StdConsole&) = delete;
  void Write(std::string_view text) override;
  bool ReadLine(std::string* line) override;
  void Flush();

 private:
  std::string buffer_;
};

// A console for tests: answers come from a fixed text, output is collected.
class MemoryConsole final : public Console {
 public:
  explicit MemoryConsole(std::string input = "") : input_(std::move(input)) {}
  void Write(std::string_view text) override { output_.append(text); }
  bool ReadLine(std::string* line) override;
  const std::string& output() const { return output_; }
  void clear_output() { output_.clear(); }

 private:
  std::string input_;
  size_t pos_ = 0;
  std::string output_;
};

}  // namespace kel

#endif  // KEL_PLATFORM_CONSOLE_H_
