#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/field.h"
#include "platform/scratch_dir_test_util.h"

namespace kel {
namespace {

class TextFileTest : public ::testing::Test, public ScratchDir {};

TEST_F(TextFileTest, ReadsEveryLineEnd) {
  Put("a.txt", "AB\r\nCDEFG\nH\rI");
  TextReader r;
  ASSERT_EQ(r.Open(Path("a.txt")), OpenStatus::kOk);
  std::string rec;
  ASSERT_TRUE(r.ReadRecord(4, &rec));
  EXPECT_EQ(rec, "AB  ");
  EXPECT_TRUE(r.last_line_crlf());
  ASSERT_TRUE(r.ReadRecord(4, &rec));
  EXPECT_EQ(rec, "CDEF");
  EXPECT_FALSE(r.last_line_crlf());
  ASSERT_TRUE(r.ReadRecord(4, &rec));
  EXPECT_EQ(rec, "H   ");
  ASSERT_TRUE(r.ReadRecord(4, &rec));
  EXPECT_EQ(rec, "I   ");
  EXPECT_FALSE(r.ReadRecord(4, &rec));
  EXPECT_FALSE(r.failed());
}

TEST_F(TextFileTest, LineEndsAtEveryPositionAndControlCharacters) {
  // Line ends are searched for eight characters at a time: put them at every offset, beside
  // tabs, NULs and other characters below 14 that are not line ends.
  std::string text;
  std::vector<std::string> lines;
  for (int n = 0; n < 20; ++n) {
    std::string line(n, 'a');
    for (int k = 0; k < n; k += 3) line[k] = static_cast<char>(k % 14);  // \0 \t \v ...
    for (char& c : line) {
      if (c == '\n' || c == '\r') c = '\t';
    }
    lines.push_back(line);
    text += line + (n % 3 == 0 ? "\r\n" : n % 3 == 1 ? "\n" : "\r");
  }
  Put("c.txt", text);
  TextReader r;
  ASSERT_EQ(r.Open(Path("c.txt")), OpenStatus::kOk);
  std::string got;
  for (const std::string& line : lines) {
    ASSERT_TRUE(r.ReadLine(100, &got));
    EXPECT_EQ(got, line);
  }
  EXPECT_FALSE(r.ReadLine(100, &got));
}

TEST_F(TextFileTest, LongLinesAreCutWithoutHoldingThem) {
  Put("big.txt", std::string(3 << 20, 'x') + "\nNEXT");
  TextReader r;
  ASSERT_EQ(r.Open(Path("big.txt")), OpenStatus::kOk);
  std::string rec;
  ASSERT_TRUE(r.ReadRecord(80, &rec));
  EXPECT_EQ(rec, std::string(80, 'x'));
  ASSERT_TRUE(r.ReadRecord(80, &rec));
  EXPECT_EQ(TrimRight(rec), "NEXT");
}

TEST_F(TextFileTest, LinesAcrossTheBlocksTheFileIsReadIn) {
  // The file is read in blocks of 64 KiB: line ends (CR LF split between two blocks included)
  // and lines longer than a block at and around the boundary.
  constexpr size_t kBlock = 1 << 16;
  for (const char* end : {"\n", "\r", "\r\n"}) {
    for (size_t first : {kBlock - 3, kBlock - 2, kBlock - 1, kBlock, kBlock + 1, 2 * kBlock + 5}) {
      const std::string a(first, 'a');
      const std::string b(100, 'b');
      Put("block.txt", a + end + b + end + "c");
      TextReader r;
      ASSERT_EQ(r.Open(Path("block.txt")), OpenStatus::kOk);
      std::string_view line;
      ASSERT_TRUE(r.NextLine(kBlock * 4, &line));
      EXPECT_EQ(line, a) << first << " " << end;
      EXPECT_EQ(r.last_line_crlf(), std::string_view(end) == "\r\n");
      ASSERT_TRUE(r.NextLine(80, &line));
      EXPECT_EQ(line, b.substr(0, 80)) << first << " " << end;
      ASSERT_TRUE(r.NextLine(80, &line));
      EXPECT_EQ(line, "c");
      EXPECT_FALSE(r.NextLine(80, &line));
      EXPECT_FALSE(r.failed());
    }
  }
}

TEST_F(TextFileTest, RandomLinesOverManyBlocksAsASplitGivesThem) {
  // The line ends are marked for a whole block at a time, 64 characters to a mark word: random
  // lengths and line ends put them at every position of the words and of the blocks.
  uint32_t seed = 17;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  std::string text;
  std::vector<std::string> lines;
  std::vector<bool> crlf;
  while (text.size() < (5u << 16)) {
    std::string line(next(4) == 0 ? next(300) : next(90), 'x');
    for (char& c : line) c = static_cast<char>('A' + next(26));
    uint32_t end = next(3);
    // (A CR alone followed by an empty line that ends in LF reads as CR LF.)
    if (end == 0 && line.empty() && !crlf.empty() && text.back() == '\r') end = 1;
    text += line + (end == 0 ? "\n" : end == 1 ? "\r" : "\r\n");
    lines.push_back(line);
    crlf.push_back(end == 2);
  }
  Put("random.txt", text + "LAST");
  TextReader r;
  ASSERT_EQ(r.Open(Path("random.txt")), OpenStatus::kOk);
  std::string_view line;
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_TRUE(r.NextLine(250, &line)) << i;
    ASSERT_EQ(line, std::string_view(lines[i]).substr(0, 250)) << i;
    ASSERT_EQ(r.last_line_crlf(), crlf[i]) << i;
  }
  ASSERT_TRUE(r.NextLine(250, &line));
  EXPECT_EQ(line, "LAST");
  EXPECT_FALSE(r.NextLine(250, &line));
}

TEST_F(TextFileTest, OpenStatuses) {
  TextReader r;
  EXPECT_EQ(r.Open(Path("missing.txt")), OpenStatus::kNotFound);
  EXPECT_EQ(r.Open(path()), OpenStatus::kOther);
  Put("Mixed.Txt", "X");
  EXPECT_EQ(r.Open(Path("MIXED.TXT")), OpenStatus::kOk);
  EXPECT_EQ(r.path(), Path("Mixed.Txt"));
}

TEST_F(TextFileTest, WritesCompleteOutputsOnly) {
  Put("out.txt", "OLD\n");
  {
    TextWriter w;
    std::string reason;
    ASSERT_TRUE(w.Open(Path("out.txt"), &reason));
    w.WriteLine("NEW   ");
    EXPECT_EQ(Get("out.txt"), "OLD\n");  // not replaced before commit
    ASSERT_TRUE(w.Commit(&reason));
  }
  EXPECT_EQ(Get("out.txt"), "NEW\r\n");
  {
    // The file it replaces leaves nothing behind, and its permissions pass to the new one.
    ASSERT_EQ(::chmod(Path("out.txt").c_str(), 0640), 0);
    TextWriter w;
    std::string reason;
    ASSERT_TRUE(w.Open(Path("out.txt"), &reason));
    w.WriteLine("NEWER");
    ASSERT_TRUE(w.Commit(&reason));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path())) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"out.txt"});
    struct stat st;
    ASSERT_EQ(::stat(Path("out.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Get("out.txt"), "NEWER\r\n");
    ASSERT_TRUE(w.Open(Path("out.txt"), &reason));
    w.WriteLine("NEW");
    ASSERT_TRUE(w.Commit(&reason));
  }
  EXPECT_EQ(Get("out.txt"), "NEW\r\n");
  {
    // Bytes go out as they are, between lines too.
    TextWriter w;
    std::string reason;
    ASSERT_TRUE(w.Open(Path("raw.svg"), &reason));
    w.Write("<svg>  \n");
    w.WriteLine("LINE  ");
    w.Write("</svg>");
    ASSERT_TRUE(w.Commit(&reason));
  }
  EXPECT_EQ(Get("raw.svg"), "<svg>  \nLINE\r\n</svg>");
  {
    TextWriter w;
    std::string reason;
    ASSERT_TRUE(w.Open(Path("out.txt"), &reason));
    w.WriteLine("ABANDONED");
  }
  EXPECT_EQ(Get("out.txt"), "NEW\r\n");
  TextWriter full;
  std::string reason;
  ASSERT_TRUE(full.Open("/dev/full", &reason));
  full.WriteLine("X");
  EXPECT_FALSE(full.Commit(&reason));
  EXPECT_FALSE(reason.empty());
  TextWriter nodir;
  EXPECT_FALSE(nodir.Open(Path("no/such/dir.txt"), &reason));
}

TEST_F(TextFileTest, NewFilesNeverReplaceOne) {
  Put("old.txt", "OLD\n");
  ASSERT_EQ(::mkdir(Path("folder").c_str(), 0755), 0);
  struct Case {
    const char* name;
    NewFileStatus status;
    const char* content;  // of the name afterwards; nullptr: there is none
  } cases[] = {
      {"new.svg", NewFileStatus::kWritten, "<svg>  \n</svg>"},
      {"old.txt", NewFileStatus::kExists, "OLD\n"},
      {"folder", NewFileStatus::kExists, nullptr},
      {"no/such/folder.txt", NewFileStatus::kNoFolder, nullptr},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(WriteNewFile(Path(c.name), "<svg>  \n</svg>", &reason), c.status) << c.name;
    struct stat st;
    const bool file = ::stat(Path(c.name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    EXPECT_EQ(file, c.content != nullptr) << c.name;
    if (file) {
      EXPECT_EQ(Get(c.name), c.content) << c.name;
    }
  }
  // A new file has the permissions the umask leaves, as any other output; and no other file is
  // left in the folder.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st;
  ASSERT_EQ(::stat(Path("new.svg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path())) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder", "new.svg", "old.txt"}));
}

// Pieces of 64 KiB and more are written past the buffer: the bytes still come out in the order
// they were given, between buffered pieces and lines, and only at Commit().
TEST_F(TextFileTest, LargePiecesKeepTheirPlace) {
  const std::string big(std::string::size_type{1} << 16, 'B');
  const std::string bigger((std::string::size_type{1} << 18) + 5, 'C');
  struct Case {
    const char* what;
    std::vector<std::string> pieces;  // "\n" alone stands for WriteLine("L")
  };
  const std::vector<Case> cases = {
      {"a large piece alone", {big}},
      {"after a buffered piece and a line", {"head", "\n", bigger}},
      {"between buffered pieces", {"a", big, "b", bigger, "c"}},
      {"one after another", {bigger, big, "\n"}},
  };
  for (const Case& c : cases) {
    TextWriter w;
    std::string reason;
    ASSERT_TRUE(w.Open(Path("big.txt"), &reason));
    std::string expected;
    for (const std::string& piece : c.pieces) {
      if (piece == "\n") {
        w.WriteLine("L");
        expected += "L\r\n";
      } else {
        w.Write(piece);
        expected += piece;
      }
    }
    EXPECT_FALSE(Exists("big.txt")) << c.what;
    ASSERT_TRUE(w.Commit(&reason)) << c.what;
    EXPECT_TRUE(Get("big.txt") == expected) << c.what;
    ASSERT_EQ(::unlink(Path("big.txt").c_str()), 0);
  }
  TextWriter full;
  std::string reason;
  ASSERT_TRUE(full.Open("/dev/full", &reason));
  full.Write(bigger);
  EXPECT_FALSE(full.Commit(&reason));
}

TEST_F(TextFileTest, SameFileSeesThroughSpellings) {
  Put("src.cbl", "X");
  EXPECT_TRUE(SameFile(Path("src.cbl"), Path("src.cbl")));
  EXPECT_TRUE(SameFile(path() + "/./src.cbl", Path("src.cbl")));
  ::symlink(Path("src.cbl").c_str(), Path("link.cbl").c_str());
  EXPECT_TRUE(SameFile(Path("link.cbl"), Path("src.cbl")));
  EXPECT_FALSE(SameFile(Path("other.cbl"), Path("src.cbl")));
}

}  // namespace
}  // namespace kel
