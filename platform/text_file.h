// Sequential text files of fixed-width records, read and written line by line.
// Reading accepts LF, CR LF and CR line ends and a last line without an end; writing ends every
// line with CR LF (or LF) and drops trailing spaces. Outputs are put in place only when complete.
// Tested by text_file_test.cc.
#ifndef KEL_PLATFORM_TEXT_FILE_H_
#define KEL_PLATFORM_TEXT_FILE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kel {

// How opening an input ended.
enum class OpenStatus : char {
  kOk,
  kNotFound,
  kNoPermission,
  kOther,  // anything else: a folder, a pipe or a device, a failed read
};

// The two-character file status the console lines show, and the reason in words, of each
// OpenStatus in its order.
struct OpenStatusText {
  std::string_view code;
  std::string_view reason;
};
inline constexpr OpenStatusText kOpenStatusTexts[] = {
    {"00", "OPEN"},
    {"35", "NOT FOUND"},
    {"37", "NO PERMISSION"},
    {"30", "NOT A READABLE FILE"},
};
constexpr std::string_view StatusCode(OpenStatus status) {
  return kOpenStatusTexts[static_cast<size_t>(status)].code;
}
constexpr std::string_view StatusReason(OpenStatus status) {
  return kOpenStatusTexts[static_cast<size_t>(status)].reason;
}

// The name under which an input is found: `name` itself when it exists, else a file in the same
// folder whose name differs only in letter case, else `name` unchanged.
std::string ResolveInputName(const std::string& name);

// The first LF or CR among the `n` characters from `p`, or nullptr.
const char* FindFirstLineEnd(const char* p, size_t n);

// Every line view a reader gives is followed by at least this many bytes that may be read (their
// values are unspecified): scans of sixteen characters at a time need not stop at the line end.
inline constexpr size_t kLineSlack = 128;

// Reads a text file front to back in large blocks; never holds more than a buffer (and, for a
// line longer than the buffer, the part of it that is kept).
class TextReader {
 public:
  TextReader();
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens the file (see ResolveInputName) and returns how that ended: a folder, a pipe or a
  // device is not opened (kOther).
  OpenStatus Open(const std::string& name);
  // Reads the next line without its line end, cut to `width` characters and padded with spaces.
  // Returns false at the end of the file (or when a read fails: see failed()).
  bool ReadRecord(size_t width, std::string* record);
  // Reads the next line without its line end and without padding, cut to `limit` characters.
  bool ReadLine(size_t limit, std::string* line);
  // The same as a view into the reader's buffer, valid until the next read (followed by
  // kLineSlack readable bytes): no copy of the line.
  bool NextLine(size_t limit, std::string_view* line) {
    // The common case here: the line end is in the buffer, and not a CR that ends it. The marks
    // of the line ends, made for the whole buffer when it was read, give it: no search of the
    // line's characters.
    if (pos_ < marked_end_) {
      size_t word = pos_ / 64;
      uint64_t marks = line_ends_[word] & (~uint64_t{0} << (pos_ % 64));
      if (marks == 0) {
        // The line end is in a later word: the next one for a line that crosses 64 bytes.
        const size_t last_word = (end_ - 1) / 64;
        while (marks == 0 && word < last_word) marks = line_ends_[++word];
      }
      if (marks != 0) {
        const size_t stop = word * 64 + static_cast<size_t>(__builtin_ctzll(marks));
        const char* buf = buf_.get();
        if (buf[stop] == '\n' || stop + 1 < end_) {
          const size_t n = stop - pos_;
          *line = std::string_view(buf + pos_, n < limit ? n : limit);
          last_crlf_ = buf[stop] == '\r' && buf[stop + 1] == '\n';
          pos_ = stop + 1 + (last_crlf_ ? 1 : 0);
          return true;
        }
      }
    }
    return NextLineAfterRead(limit, line);
  }
  // For a reader that finds a line's end itself, in one pass with other work on its characters:
  // the unread bytes of the buffer, from the start of the next line (followed by kLineSlack
  // readable bytes), their number in `*avail` (0 when none are read yet: NextLine() reads on).
  // Skip() then takes the line: its characters and its line end, `n` bytes in all.
  const char* Unread(size_t* avail) const {
    *avail = end_ - pos_;
    return buf_.get() + pos_;
  }
  void Skip(size_t n, bool crlf) {
    pos_ += n;
    last_crlf_ = crlf;
  }
  // True when the line read last ended in CR LF.
  bool last_line_crlf() const { return last_crlf_; }
  // True when a read failed for a reason other than the end of the file.
  bool failed() const { return failed_; }
  // The path that was opened (after the letter-case fallback).
  const std::string& path() const { return path_; }
  void Close();

 private:
  bool Fill();
  // Marks the line ends among the bytes read (up to end_) in line_ends_. Done for a buffer once
  // NextLine() has searched it for a few lines: a reader that takes most lines through Unread()
  // comes to NextLine() only now and then, and needs no marks.
  void MarkLineEnds();
  // NextLine() where the line end is not in the buffer yet (or may be CR LF split by its end).
  [[gnu::noinline]] bool NextLineAfterRead(size_t limit, std::string_view* line);
  // Moves the unread bytes to the front of the buffer and reads more after them; false when
  // the buffer is full of unread bytes.
  bool Append();
  // The rest of a line that does not fit in the buffer, taken piece by piece into long_.
  bool LongLine(size_t limit, std::string_view* line);

  int fd_ = -1;
  std::string path_;
  std::unique_ptr<char[]> buf_;  // kBufferSize bytes and kLineSlack more, zeroed
  // Bit i of word w set: byte 64 w + i of the buffer is a LF or a CR (none past end_).
  std::unique_ptr<uint64_t[]> line_ends_;
  std::string long_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  bool last_crlf_ = false;
  // end_ when line_ends_ holds the marks of the bytes read, else 0 (one test for NextLine()).
  size_t marked_end_ = 0;
  int direct_finds_ = 0;  // lines NextLine() found by a search since the bytes were read
};

// Writes a text file. A regular file (new or existing) is written to a temporary file beside it
// and replaces it only at Commit(), so a failed run never leaves a truncated output behind and an
// existing file survives until the new one is complete; a device such as /dev/full is written
// directly.
class TextWriter {
 public:
  enum class LineEnd { kCrLf, kLf };

  TextWriter();
  ~TextWriter();  // Abandons an output that was not committed.
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Creates the output. On failure returns false and sets `*reason`.
  bool Open(const std::string& name, std::string* reason);
  void set_line_end(LineEnd e) { line_end_ = e; }
  // Writes one line, trailing spaces dropped, followed by the line end.
  void WriteLine(std::string_view line);
  // Writes bytes as they are (outputs that are not made of lines, such as a picture). A piece
  // of 64 KiB or more is written without passing through the buffer.
  void Write(std::string_view bytes);
  // Flushes, closes and puts the file in place. On failure returns false and sets `*reason`.
  bool Commit(std::string* reason);
  // The same, but puts the file in place under `name`, a file in the same folder as the name
  // it was opened with, which is left as it was. (A device written directly has no such file:
  // this is Commit.)
  bool CommitAs(const std::string& name, std::string* reason);
  // Drops the output (the temporary file is removed; an existing file is left as it was).
  void Abandon();
  bool failed() const { return failed_; }
  bool is_open() const { return fd_ >= 0; }

 private:
  void FlushBuffer();
  // Writes all of `bytes` to the file, unless a write has failed.
  void WriteAll(std::string_view bytes);

  int fd_ = -1;
  std::string target_;
  std::string temp_;  // empty when writing directly
  std::string buf_;
  LineEnd line_end_ = LineEnd::kCrLf;
  bool failed_ = false;
  int error_ = 0;
};

// The console line for an output that could not be created or written.
std::string OutputErrorLine(std::string_view name, std::string_view reason);

// How putting a new file in place ended.
enum class NewFileStatus : char {
  kWritten,      // the file is there, complete
  kExists,       // the name is taken: nothing was written and what is there is left as it was
  kNoFolder,     // the folder of the name does not exist
  kUnsupported,  // the file system cannot make a file without a name: write it another way
  kFailed,       // it could not be written (see `*reason`)
};

// Writes `bytes` to a new file `name` that appears complete or not at all, and never in place of
// an existing file. The file is written without a name in its folder and is then given its name
// in one step, so a folder in which many threads write files is locked once per file instead of
// three times (the look-up, the temporary name, the rename). The permissions are those of a new
// file under the process's umask.
NewFileStatus WriteNewFile(const std::string& name, std::string_view bytes, std::string* reason);

// True when `output` names the same file as `input`: the same name, or the same file reached
// through another spelling (links, "./", folders, letter case on the input side).
bool SameFile(const std::string& output, const std::string& input);

// The line the programs show when the output guard refuses an output.
inline constexpr std::string_view kSameFileLine =
    "ERROR - OUTPUT FILENAME MUST NOT BE THE SAME AS INPUT";

}  // namespace kel

#endif  // KEL_PLATFORM_TEXT_FILE_H_
