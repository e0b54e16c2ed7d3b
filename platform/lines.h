// Lines into and out of the stages: a LineSource hands lines over front to back, a LineSink takes
// them. The stages (the box generator, the merge, ...) read and write through these and open no
// file; the programs wrap their files (TextReaderLines, TextWriterLines), a caller that runs the
// stages in memory uses LinesIn and LinesOut. Tested by lines_test.cc and the stages' tests.
#ifndef KEL_PLATFORM_LINES_H_
#define KEL_PLATFORM_LINES_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/text_file.h"

namespace kel {

class LineSource {
 public:
  virtual ~LineSource() = default;
  // Reads the next line; returns false at the end of the input (`*line` may then be changed).
  virtual bool Read(std::string* line) = 0;
};

class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void Write(std::string_view line) = 0;
};

// The lines of a list, in order. The list must outlive the source.
class LinesIn final : public LineSource {
 public:
  explicit LinesIn(const std::vector<std::string>& lines) : lines_(lines) {}
  bool Read(std::string* line) override {
    if (next_ >= lines_.size()) return false;
    *line = lines_[next_++];
    return true;
  }
  size_t lines_read() const { return next_; }

 private:
  const std::vector<std::string>& lines_;
  size_t next_ = 0;
};

// Keeps every line written, as written.
class LinesOut final : public LineSink {
 public:
  void Write(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// The records of an open text file, each padded or cut to `width` characters (as
// TextReader::ReadRecord gives them). The reader tells afterwards whether it stopped on a failure.
class TextReaderLines final : public LineSource {
 public:
  TextReaderLines(TextReader& reader, size_t width) : reader_(reader), width_(width) {}
  bool Read(std::string* line) override { return reader_.ReadRecord(width_, line); }

 private:
  TextReader& reader_;
  size_t width_;
};

// Writes each line to an open text file (TextWriter::WriteLine).
class TextWriterLines final : public LineSink {
 public:
  explicit TextWriterLines(TextWriter& writer) : writer_(writer) {}
  void Write(std::string_view line) override { writer_.WriteLine(line); }

 private:
  TextWriter& writer_;
};

}  // namespace kel

#endif  // KEL_PLATFORM_LINES_H_
