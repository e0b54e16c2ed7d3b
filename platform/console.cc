/*
 * Moves console text through a write buffer and reads answers line by line, from standard input or
 * a fixed text. ReadField sits on top and gives fixed-width fields.
 */
#include "platform/console.h"

#include <unistd.h>

#include <cerrno>

#include "platform/field.h"

namespace kel {

bool ReadField(Console& console, size_t width, std::string* field, bool* cut) {
  std::string line;
  if (!console.ReadLine(&line)) return false;
  // Measured before the resize and without trailing spaces, so losing only spaces is no cut.
  if (cut != nullptr) *cut = TrimRight(line).size() > width;
  line.resize(width, ' ');
  *field = std::move(line);
  return true;
}

StdConsole::StdConsole() { buffer_.reserve(1 << 16); }

StdConsole::~StdConsole() { Flush(); }

void StdConsole::Write(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= (1 << 16)) Flush();
}

void StdConsole::Flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = ::write(STDOUT_FILENO, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // The unwritten rest is dropped by the clear below.
    if (n <= 0) break;  // Nowhere left to write the console to.
    done += static_cast<size_t>(n);
  }
  buffer_.clear();
}

bool StdConsole::ReadLine(std::string* line) {
  Flush();
  line->clear();
  bool any = false;
  char c;
  for (;;) {
    // One character at a time, so input beyond this line stays unread in the descriptor.
    ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    any = true;
    if (c == '\n') break;
    line->push_back(c);
  }
  // Tells the end of input from an empty line; a last line without LF still counts.
  if (!any) return false;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

bool MemoryConsole::ReadLine(std::string* line) {
  if (pos_ >= input_.size()) return false;
  size_t end = input_.find('\n', pos_);
  if (end == std::string::npos) end = input_.size();
  *line = input_.substr(pos_, end - pos_);
  pos_ = end + 1;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

}  // namespace kel
