#include "platform/text_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/bytes.h"
#if defined(KEL_HAVE_AVX2_PATH)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/field.h"

namespace kel {
namespace {

// The file-creation mask, read once: umask() can only be read by setting it, and setting it while
// other threads create files would give their files the wrong permissions.
mode_t ProcessUmask() {
  static const mode_t mask = [] {
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  return mask;
}

constexpr size_t kBufferSize = 1 << 16;
// Lines NextLine() finds by a search in the bytes read before it marks the line ends in them.
constexpr int kDirectFinds = 2;

bool Exists(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

OpenStatus StatusFor(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return OpenStatus::kNotFound;
    case EACCES:
    case EPERM:
      return OpenStatus::kNoPermission;
    default:
      return OpenStatus::kOther;
  }
}

// The first LF or CR among `n` characters, or nullptr. Eight characters at a time: a word with
// no character below 14 holds no line end (the common case), so only the others are looked into.
const char* FindLineEnd(const char* p, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen characters at a time: every line is read through here.
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; i + 16 <= n; i += 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    int mask =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)));
    if (mask != 0) return p + i + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (((w - 0x0E0E0E0E0E0E0E0Eull) & ~w & 0x8080808080808080ull) == 0) continue;
    for (size_t k = i; k < i + 8; ++k) {
      if (p[k] == '\n' || p[k] == '\r') return p + k;
    }
  }
  for (; i < n; ++i) {
    if (p[i] == '\n' || p[i] == '\r') return p + i;
  }
  return nullptr;
}

#if defined(KEL_HAVE_AVX2_PATH)
// The same, thirty-two characters at a time.
__attribute__((target("avx2"))) const char* FindLineEndAvx2(const char* p, size_t n) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(chunk, lf), _mm256_cmpeq_epi8(chunk, cr))));
    if (mask != 0) return p + i + __builtin_ctz(mask);
  }
  return FindLineEnd(p + i, n - i);
}
#endif

// One bit for each of the 64 characters from `p` that is a LF or a CR, the first character's
// in the lowest bit.
uint64_t LineEndMarks(const char* p) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  uint64_t marks = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr))));
    marks |= static_cast<uint64_t>(mask) << (16 * i);
  }
  return marks;
#else
  uint64_t marks = 0;
  for (int i = 0; i < 64; ++i) {
    if (p[i] == '\n' || p[i] == '\r') marks |= uint64_t{1} << i;
  }
  return marks;
#endif
}

void MarkLineEndsOf(const char* p, size_t n, uint64_t* marks) {
  for (size_t w = 0; w * 64 < n; ++w) marks[w] = LineEndMarks(p + w * 64);
}

#if defined(KEL_HAVE_AVX2_PATH)
__attribute__((target("avx2"))) void MarkLineEndsAvx2(const char* p, size_t n, uint64_t* marks) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  for (size_t w = 0; w * 64 < n; ++w) {
    const __m256i c0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + w * 64));
    const __m256i c1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + w * 64 + 32));
    const uint32_t m0 = static_cast<uint32_t>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(c0, lf), _mm256_cmpeq_epi8(c0, cr))));
    const uint32_t m1 = static_cast<uint32_t>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(c1, lf), _mm256_cmpeq_epi8(c1, cr))));
    marks[w] = static_cast<uint64_t>(m1) << 32 | m0;
  }
}
#endif

}  // namespace

const char* FindFirstLineEnd(const char* p, size_t n) {
#if defined(KEL_HAVE_AVX2_PATH)
  if (kHasAvx2) return FindLineEndAvx2(p, n);
#endif
  return FindLineEnd(p, n);
}

std::string ResolveInputName(const std::string& name) {
  if (name.empty() || Exists(name)) return name;
  size_t slash = name.rfind('/');
  std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return name;
  std::string found;
  while (struct dirent* e = ::readdir(d)) {
    if (EqualIgnoringCase(e->d_name, leaf)) {
      found = slash == std::string::npos ? std::string(e->d_name) : dir + e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found.empty() ? name : found;
}

TextReader::TextReader() = default;

TextReader::~TextReader() { Close(); }

OpenStatus TextReader::Open(const std::string& name) {
  Close();
  path_ = ResolveInputName(name);
  // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; only regular files
  // are read: a folder, a pipe or a device (which may never end) is refused.
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return StatusFor(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return OpenStatus::kOther;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  if (buf_ == nullptr) {
    buf_.reset(new char[kBufferSize + kLineSlack]());
    line_ends_.reset(new uint64_t[kBufferSize / 64]());
  }
  pos_ = end_ = 0;
  eof_ = failed_ = last_crlf_ = false;
  marked_end_ = 0;
  direct_finds_ = 0;
  return OpenStatus::kOk;
}

void TextReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TextReader::Fill() {
  if (eof_ || fd_ < 0) return false;
  for (;;) {
    ssize_t n = ::read(fd_, buf_.get(), kBufferSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed_ = true;
    if (n <= 0) {
      eof_ = true;
      return false;
    }
    pos_ = 0;
    end_ = static_cast<size_t>(n);
    marked_end_ = 0;
    direct_finds_ = 0;
    return true;
  }
}

void TextReader::MarkLineEnds() {
  // The marks are made 64 characters at a time (the buffer's slack covers the last group); the
  // characters past end_ are no line ends.
  static_assert(kBufferSize % 64 == 0 && kLineSlack >= 64);
#if defined(KEL_HAVE_AVX2_PATH)
  if (kHasAvx2) {
    MarkLineEndsAvx2(buf_.get(), end_, line_ends_.get());
  } else {
    MarkLineEndsOf(buf_.get(), end_, line_ends_.get());
  }
#else
  MarkLineEndsOf(buf_.get(), end_, line_ends_.get());
#endif
  if (end_ % 64 != 0) line_ends_[end_ / 64] &= (uint64_t{1} << (end_ % 64)) - 1;
  marked_end_ = end_;
}

bool TextReader::Append() {
  if (pos_ > 0) {
    std::memmove(buf_.get(), buf_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (end_ == kBufferSize) return false;
  for (;;) {
    ssize_t n = ::read(fd_, buf_.get() + end_, kBufferSize - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed_ = true;
    if (n <= 0) {
      eof_ = true;
    } else {
      end_ += static_cast<size_t>(n);
    }
    marked_end_ = 0;
    direct_finds_ = 0;
    return true;
  }
}

bool TextReader::NextLineAfterRead(size_t limit, std::string_view* line) {
  last_crlf_ = false;
  size_t searched = 0;  // the unread bytes known to hold no line end
  for (;;) {
    const char* start = buf_.get() + pos_;
    const size_t avail = end_ - pos_;
    const char* stop = FindFirstLineEnd(start + searched, avail - searched);
    if (stop != nullptr) {
      const size_t n = static_cast<size_t>(stop - start);
      // A CR that ends the bytes read so far may be the first half of CR LF: read on first.
      if (*stop == '\n' || n + 1 < avail || eof_) {
        *line = std::string_view(start, std::min(n, limit));
        pos_ += n + 1;
        if (*stop == '\r' && pos_ < end_ && buf_[pos_] == '\n') {
          ++pos_;
          last_crlf_ = true;
        }
        // A reader that takes its lines through here gets the marks for the rest of the bytes.
        if (marked_end_ != end_ && ++direct_finds_ >= kDirectFinds) MarkLineEnds();
        return true;
      }
      searched = n;
    } else if (eof_) {
      if (avail == 0) return false;
      *line = std::string_view(start, std::min(avail, limit));  // the last line has no end
      pos_ = end_;
      return true;
    } else {
      searched = avail;
    }
    if (fd_ < 0) {
      eof_ = true;
      continue;
    }
    if (!Append()) return LongLine(limit, line);
  }
}

bool TextReader::LongLine(size_t limit, std::string_view* line) {
  long_.clear();
  for (;;) {
    const char* start = buf_.get() + pos_;
    const size_t avail = end_ - pos_;
    const char* stop = FindLineEnd(start, avail);
    const size_t take = stop == nullptr ? avail : static_cast<size_t>(stop - start);
    if (long_.size() < limit) long_.append(start, std::min(take, limit - long_.size()));
    pos_ += take;
    if (stop != nullptr) {
      char c = buf_[pos_++];
      if (c == '\r') {
        // CR LF is one line end; a CR alone ends the line as well.
        if (pos_ >= end_) Fill();
        if (pos_ < end_ && buf_[pos_] == '\n') {
          ++pos_;
          last_crlf_ = true;
        }
      }
      break;
    }
    if (!Fill()) break;  // last line without a line end
  }
  const size_t n = long_.size();
  long_.resize(n + kLineSlack, '\0');
  *line = std::string_view(long_.data(), n);
  return true;
}

bool TextReader::ReadLine(size_t limit, std::string* line) {
  std::string_view view;
  if (!NextLine(limit, &view)) {
    line->clear();
    return false;
  }
  line->assign(view);
  return true;
}

bool TextReader::ReadRecord(size_t width, std::string* record) {
  std::string_view view;
  if (!NextLine(width, &view)) {
    record->clear();
    return false;
  }
  // The record usually has its width already from the one before: no allocation, and for the
  // 80-column record a copy of fixed length (a few vector moves; the view is followed by
  // kLineSlack readable bytes, and what the copy takes past the line is overwritten).
  constexpr size_t kCommonWidth = 80;
  static_assert(kCommonWidth <= kLineSlack);
  record->resize(width);
  char* out = record->data();
  if (width == kCommonWidth) {
    std::memcpy(out, view.data(), kCommonWidth);
  } else if (!view.empty()) {
    std::memcpy(out, view.data(), view.size());
  }
  if (view.size() < width) std::memset(out + view.size(), ' ', width - view.size());
  return true;
}

namespace {

// Puts the finished file `temp` in place of `target`, which then always names a complete file:
// the old one, until the names swap in one step, then the new one. Where `target` exists, the
// two names are exchanged and the old file, now under the temporary name, is removed. A plain
// rename over an existing file would do the same for readers, but some file systems (ext4, with
// its default options) take a rename that replaces a file as the cue to send the new file's
// blocks to the disk at once, which costs the writer about as much again as writing the file
// and makes it wait for the disk (about 5 ms for a file of 4 MB); no output here is synced
// to the disk, so that wait buys nothing. False, with errno set, when it could not be done.
bool PutInPlace(const std::string& temp, const std::string& target) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(temp.c_str());
    return true;
  }
  // No file to exchange with (ENOENT), or a file system or kernel without the exchange.
  return ::rename(temp.c_str(), target.c_str()) == 0;
}

}  // namespace

TextWriter::TextWriter() = default;

TextWriter::~TextWriter() { Abandon(); }

bool TextWriter::Open(const std::string& name, std::string* reason) {
  Abandon();
  target_ = name;
  failed_ = false;
  error_ = 0;
  struct stat st;
  bool exists = ::stat(name.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    *reason = std::strerror(EISDIR);
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or pipe: write to it directly.
    fd_ = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) {
      *reason = std::strerror(errno);
      return false;
    }
    temp_.clear();
    return true;
  }
  if (exists && ::access(name.c_str(), W_OK) != 0) {
    *reason = std::strerror(errno);
    return false;
  }
  temp_ = name + ".kel-XXXXXX";
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) {
    *reason = std::strerror(errno);
    temp_.clear();
    return false;
  }
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    mode = 0666 & ~ProcessUmask();
  }
  ::fchmod(fd_, mode);
  buf_.clear();
  buf_.reserve(kBufferSize + 256);
  return true;
}

void TextWriter::WriteLine(std::string_view line) {
  if (fd_ < 0) return;
  buf_.append(TrimRight(line));
  if (line_end_ == LineEnd::kCrLf) buf_.push_back('\r');
  buf_.push_back('\n');
  if (buf_.size() >= kBufferSize) FlushBuffer();
}

void TextWriter::Write(std::string_view bytes) {
  if (fd_ < 0) return;
  if (bytes.size() >= kBufferSize) {
    // A large piece goes to the file as it stands, after what the buffer holds: copying it
    // into the buffer first would only add a pass over it.
    FlushBuffer();
    WriteAll(bytes);
    return;
  }
  buf_.append(bytes);
  if (buf_.size() >= kBufferSize) FlushBuffer();
}

void TextWriter::FlushBuffer() {
  WriteAll(buf_);
  buf_.clear();
}

void TextWriter::WriteAll(std::string_view bytes) {
  size_t done = 0;
  while (!failed_ && done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      error_ = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
}

bool TextWriter::Commit(std::string* reason) {
  if (fd_ < 0) {
    *reason = "not open";
    return false;
  }
  FlushBuffer();
  if (!failed_ && ::close(fd_) != 0) {
    failed_ = true;
    error_ = errno;
  } else if (failed_) {
    ::close(fd_);
  }
  fd_ = -1;
  if (!failed_ && !temp_.empty() && !PutInPlace(temp_, target_)) {
    failed_ = true;
    error_ = errno;
  }
  if (failed_) {
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    *reason = std::strerror(error_);
    return false;
  }
  temp_.clear();
  return true;
}

bool TextWriter::CommitAs(const std::string& name, std::string* reason) {
  if (!temp_.empty()) target_ = name;
  return Commit(reason);
}

void TextWriter::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  buf_.clear();
}

std::string OutputErrorLine(std::string_view name, std::string_view reason) {
  return "ERROR - CANNOT WRITE OUTPUT FILE " + std::string(name) + " (" + std::string(reason) + ")";
}

NewFileStatus WriteNewFile(const std::string& name, std::string_view bytes, std::string* reason) {
  const size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == ENOENT) return NewFileStatus::kNoFolder;
    // Older kernels (EISDIR) and file systems without unnamed files (EOPNOTSUPP).
    if (errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL) {
      return NewFileStatus::kUnsupported;
    }
    *reason = std::strerror(errno);
    return NewFileStatus::kFailed;
  }
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *reason = std::strerror(n < 0 ? errno : ENOSPC);
      ::close(fd);  // the unnamed file goes with its last descriptor
      return NewFileStatus::kFailed;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  // An unnamed file is named through its descriptor's entry in /proc, which needs no privilege;
  // without /proc the descriptor itself is named, which needs one.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  int linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
  if (linked != 0 && errno == ENOENT && Exists(folder)) {
    linked = ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
  }
  const int error = linked == 0 ? 0 : errno;
  if (::close(fd) != 0 && linked == 0) {
    // The file has its name but may not hold all of its bytes.
    *reason = std::strerror(errno);
    ::unlink(name.c_str());
    return NewFileStatus::kFailed;
  }
  if (linked == 0) return NewFileStatus::kWritten;
  switch (error) {
    case EEXIST:
      return NewFileStatus::kExists;
    case ENOENT:
      return Exists(folder) ? NewFileStatus::kUnsupported : NewFileStatus::kNoFolder;
    case EPERM:
    case EOPNOTSUPP:
      return NewFileStatus::kUnsupported;
    default:
      *reason = std::strerror(error);
      return NewFileStatus::kFailed;
  }
}

bool SameFile(const std::string& output, const std::string& input) {
  if (output == input) return true;
  std::string resolved = ResolveInputName(input);
  if (output == resolved) return true;
  struct stat a, b;
  if (::stat(output.c_str(), &a) != 0 || ::stat(resolved.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace kel
