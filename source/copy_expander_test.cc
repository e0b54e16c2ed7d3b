/*
 * Checks the COPY and REPLACE stage from source text to expanded text. Expand() chains the parts:
 * a text in memory goes through a FormatReader into the CopyExpander, which takes members from
 * MemoryLibrary and reports trouble to Problems, and the lines that come out are joined into one
 * string to compare. Reader and expander are given the same FormatState, so members are read in
 * the main source's format. The remaining tests call the helpers directly, the folder library on
 * real files in a scratch folder.
 */
#include "source/copy_expander.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "platform/scratch_dir_test_util.h"

namespace kel {
namespace {

// Members in memory, by exact name.
class MemoryLibrary final : public MemberLibrary {
 public:
  explicit MemoryLibrary(std::map<std::string, std::string> members)
      : members_(std::move(members)) {}
  // The map key is the name alone, or library/name when a library is given, so `"r.cpy" OF LIB`
  // looks up LIB/r.cpy. Letter case must match: `copy memb.` finds memb because the name arrives
  // as written.
  std::unique_ptr<PhysicalLines> Open(std::string_view name, std::string_view library,
                                      std::string* path) override {
    std::string key =
        library.empty() ? std::string(name) : std::string(library) + "/" + std::string(name);
    auto it = members_.find(key);
    if (it == members_.end()) return nullptr;
    *path = key;
    // Each call copies the text into a source with its own position, so one member can be opened
    // several times independently.
    return std::make_unique<TextPhysicalLines>(it->second);
  }

 private:
  std::map<std::string, std::string> members_;
};

class Problems final : public CopyEvents {
 public:
  void Problem(CopyProblem problem, std::string_view name, int64_t line) override {
    // Indexed by the enumerator's value, so the order must follow CopyProblem. An empty name
    // leaves two spaces in the log, as the row without a full stop expects.
    static constexpr const char* kNames[] = {"missing", "cycle", "too deep", "unended"};
    log += std::string(kNames[static_cast<int>(problem)]) + " " + std::string(name) + " at " +
           std::to_string(line) + "\n";
  }
  std::string log;
};

// The expanded lines, trailing spaces cut, each with the main line read when it came out.
std::string Expand(const std::string& source, std::map<std::string, std::string> members,
                   std::string* problems = nullptr, SourceFormat format = SourceFormat::kFixed) {
  TextPhysicalLines lines(source);
  FormatState state;
  state.format = format;
  FormatReader main(lines, state);
  MemoryLibrary library(std::move(members));
  Problems events;
  CopyExpander expander(main, state, library, events);
  ProgramLine line;
  std::string out;
  while (expander.Next(&line)) {
    if (line.kind == ProgramLine::Kind::kComment) continue;
    std::string t = line.text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    out += std::to_string(expander.main_line()) + ":" + t + "\n";
  }
  if (problems != nullptr) *problems = events.log;
  return out;
}

TEST(CopyExpander, CopiesMembersInPlace) {
  struct Case {
    const char* name;
    const char* source;
    std::map<std::string, std::string> members;
    const char* expanded;
    const char* problems;
  };
  // The rows are read as fixed format. In the row with `01 A. COPY R. 01 B.` the statement is
  // taken out and `01 B.` still starts 14 characters into the text, where it stood before. In the
  // first REPLACING row (T) is replaced inside FLG-(T)-OK, while X as a whole word leaves XX and
  // X-1 alone.
  const Case cases[] = {
      {"member in place, words in upper case, literals kept",
       "       P1.\n           copy memb.\n           display 'Lower'.\n",
       {{"memb", "           perform q1.\n"}},
       "1:P1.\n2:    PERFORM Q1.\n3:    DISPLAY 'Lower'.\n",
       ""},
      {"text before and after the COPY statement stays in its columns",
       "       01 A. COPY R. 01 B.\n",
       {{"R", "           05 X PIC 9.\n"}},
       "1:01 A.\n1:    05 X PIC 9.\n1:              01 B.\n",
       ""},
      {"statement over lines, literal name, library",
       "           COPY \"r.cpy\"\n             OF LIB\n           .\n           GO TO X.\n",
       {{"LIB/r.cpy", "           PERFORM Y.\n"}},
       "3:    PERFORM Y.\n4:    GO TO X.\n",
       ""},
      {"REPLACING whole words and pseudo-text, parts of words with parentheses",
       "           COPY M REPLACING ==(T)== BY ==ACCT== X BY Y\n"
       "                            ==GO TO Z== BY ==GO TO W==.\n",
       {{"M", "           MOVE FLG-(T)-OK TO X. GO TO Z.\n           MOVE XX TO X-1.\n"}},
       "2:    MOVE FLG-ACCT-OK TO Y. GO TO W.\n2:    MOVE XX TO X-1.\n",
       ""},
      {"pseudo-text open at a line's end: a full stop inside it on the next line does not end "
       "the statement",
       "           COPY M REPLACING ==GO\n"
       "               TO Z. == BY ==STOP RUN==.\n",
       {{"M", "           GO TO Z.\n"}},
       "2:    STOP RUN\n",
       ""},
      {"LEADING and TRAILING",
       "           COPY M REPLACING LEADING ==AB-== BY ==CD-==\n"
       "                            TRAILING ==-IN== BY ==-OUT==.\n",
       {{"M", "           PERFORM AB-1 THRU P-IN. MOVE 'AB-1' TO XAB-1.\n"}},
       "2:    PERFORM CD-1 THRU P-OUT. MOVE 'AB-1' TO XAB-1.\n",
       ""},
      {"nested members",
       "           COPY A.\n",
       {{"A", "           COPY B.\n           PERFORM A1.\n"}, {"B", "           PERFORM B1.\n"}},
       "1:    PERFORM B1.\n1:    PERFORM A1.\n",
       ""},
      {"a cycle is cut",
       "           COPY A.\n           PERFORM M1.\n",
       {{"A", "           COPY B.\n"}, {"B", "           COPY A.\n           PERFORM B1.\n"}},
       "1:    PERFORM B1.\n2:    PERFORM M1.\n",
       "cycle A at 1\n"},
      {"a missing member is reported and left out",
       "       P1.\n           COPY NONE.\n           PERFORM X.\n",
       {},
       "1:P1.\n3:    PERFORM X.\n",
       "missing NONE at 2\n"},
      {"a statement without its full stop",
       "           COPY A\n",
       {{"A", "X\n"}},
       "",
       "unended  at 1\n"},
      {"REPLACE applies to what follows, up to REPLACE OFF",
       "           PERFORM A.\n           REPLACE ==A== BY ==B==.\n           PERFORM A.\n"
       "           REPLACE OFF.\n           PERFORM A.\n",
       {},
       "1:    PERFORM A.\n3:    PERFORM B.\n5:    PERFORM A.\n",
       ""},
      {"the statements in any letter case, wherever they stand in the line",
       "           display x                   copy a.\n"
       "           move 1 to y.  Replace ==y== by ==z==.\n           move 2 to y.\n",
       {{"a", "           perform a1.\n"}},
       "1:    DISPLAY X\n1:    PERFORM A1.\n2:    MOVE 1 TO Y.\n3:    MOVE 2 TO Z.\n",
       ""},
      {"COPY inside a literal or a longer word is no COPY",
       "           DISPLAY \"COPY X.\" COPY-1.\n           PERFORM COPY-TEST.\n",
       {},
       "1:    DISPLAY \"COPY X.\" COPY-1.\n2:    PERFORM COPY-TEST.\n",
       ""},
  };
  for (const Case& c : cases) {
    std::string problems;
    EXPECT_EQ(Expand(c.source, c.members, &problems), c.expanded) << c.name;
    EXPECT_EQ(problems, c.problems) << c.name;
  }
}

TEST(MayHoldStatementWord, FindsEitherWordInAnyCaseAnywhere) {
  // Random texts of every length up to 90, from the letters of both words in either case and a
  // few others, against a plain search of the folded text.
  const std::string alphabet = "COPYREPLACcopyreplac -.'";
  // The seed is fixed, so a failing text comes up again on the next run.
  std::mt19937 random(23);
  for (int round = 0; round < 20000; ++round) {
    const size_t n = random() % 91;
    std::string text;
    for (size_t i = 0; i < n; ++i) text.push_back(alphabet[random() % alphabet.size()]);
    // Now and then one of the words, so that both answers come often.
    if (n >= 7 && random() % 4 == 0) {
      // REPLACE has seven letters, so the test for n >= 7 keeps the modulus below at 1 or more;
      // with n = 7 that word can only go to position 0.
      const std::string word = random() % 2 ? "cOpY" : "RePlAcE";
      text.replace(random() % (n - word.size() + 1), word.size(), word);
    }
    std::string folded = text;
    for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool want =
        folded.find("COPY") != std::string::npos || folded.find("REPLACE") != std::string::npos;
    EXPECT_EQ(MayHoldStatementWord(text), want) << text;
  }
}

// A literal ends only at the quote character that opened it, and one left open keeps the rest of
// its line as it is. Bytes above 127 pass through unchanged.
TEST(FoldCase, UpperCaseOutsideLiteralsOnly) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"move a", "MOVE A"},
      {"move a to b-field-of-some-length", "MOVE A TO B-FIELD-OF-SOME-LENGTH"},
      {"display \"abc def ghi\" x", "DISPLAY \"abc def ghi\" X"},
      // Literals opening and closing at every distance from the eight-character steps.
      {"a\"bcdefghijklmnop\"qrstuvwxyz", "A\"bcdefghijklmnop\"QRSTUVWXYZ"},
      {"abcdefg\"h\"ijklmnopqrs", "ABCDEFG\"h\"IJKLMNOPQRS"},
      {"abcdefgh'ijk\"lm'nopqrstu'v", "ABCDEFGH'ijk\"lm'NOPQRSTU'v"},
      {"display 'it''s' and more words", "DISPLAY 'it''s' AND MORE WORDS"},
      {"x \"open to the end of the line", "X \"open to the end of the line"},
      {"\xe9t\xe9 caf\xe9 and more text", "\xe9T\xe9 CAF\xe9 AND MORE TEXT"},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    FoldCase(&text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST(CopyExpander, DeepNestingStopsAtTheLimit) {
  // Each member copies the next one; the chain is longer than the limit.
  std::map<std::string, std::string> members;
  // M0 copies M1, M1 copies M2 and so on. There are five members more than the limit, so it is the
  // limit and not a missing member that ends the chain. The PERFORM stands after the COPY, so it
  // shows that a member is read on once its nested one is done.
  for (int i = 0; i < kMaxCopyDepth + 5; ++i) {
    members["M" + std::to_string(i)] = "           COPY M" + std::to_string(i + 1) +
                                       ".\n           PERFORM P" + std::to_string(i) + ".\n";
  }
  std::string problems;
  std::string out = Expand("           COPY M0.\n", members, &problems);
  // M0 is the first level, so the member numbered kMaxCopyDepth - 1 is the last one opened and the
  // next one is reported, once.
  EXPECT_EQ(problems, "too deep M" + std::to_string(kMaxCopyDepth) + " at 1\n");
  EXPECT_NE(out.find("PERFORM P" + std::to_string(kMaxCopyDepth - 1) + "."), std::string::npos);
  EXPECT_EQ(out.find("PERFORM P" + std::to_string(kMaxCopyDepth) + "."), std::string::npos);
  EXPECT_NE(out.find("PERFORM P0."), std::string::npos);
}

TEST(CopyExpander, MembersOfFreeFormatFollowTheFormat) {
  // In fixed format these lines would begin in the sequence area; the member comes out whole only
  // because it is read as free format too.
  EXPECT_EQ(Expand("copy m.\nperform x.\n", {{"m", "perform y. *> note\n"}}, nullptr,
                   SourceFormat::kFree),
            "1:PERFORM Y.\n2:PERFORM X.\n");
}

TEST(FolderMemberLibrary, SearchesFoldersNamesAndExtensions) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path("a"));
  std::filesystem::create_directories(dir.Path("b/LIB"));
  dir.Put("a/REC.cpy", "A\n");
  dir.Put("b/rec2.CBL", "B\n");
  dir.Put("b/Mixed", "C\n");
  dir.Put("b/LIB/X.cob", "D\n");
  FolderMemberLibrary library({dir.path() + "/a", dir.path() + "/b/"});
  // The name rec finds REC.cpy, and REC2 finds rec2.CBL in the second folder: neither the exact
  // letter case nor the extension has to be given.
  const std::pair<const char*, const char*> cases[] = {
      {"rec", "a/REC.cpy"}, {"REC2", "b/rec2.CBL"}, {"Mixed", "b/Mixed"}};
  for (auto [name, file] : cases) {
    std::string path;
    auto lines = library.Open(name, "", &path);
    // ASSERT ends the test on null, since an empty path would make the subtraction below wrap
    // round and substr() throw.
    ASSERT_NE(lines, nullptr) << name;
    EXPECT_EQ(path.substr(path.size() - std::string(file).size()), file) << name;
  }
  std::string path;
  // X lies in b/LIB: it is found under the library name, and without one the subfolder is not
  // searched.
  EXPECT_NE(library.Open("X", "LIB", &path), nullptr);
  EXPECT_EQ(library.Open("X", "", &path), nullptr);
  // The reader's own letter-case fallback finds a name in any mixture of cases.
  EXPECT_NE(library.Open("MIXED", "", &path), nullptr);
  EXPECT_EQ(library.Open("a", "", &path), nullptr);  // a folder is no member
}

TEST(FolderMemberLibrary, SplitFolderList) {
  // The empty item between two colons is dropped, and a slash at the end is kept.
  EXPECT_EQ(SplitFolderList("a:b::c/"), (std::vector<std::string>{"a", "b", "c/"}));
  EXPECT_TRUE(SplitFolderList("").empty());
}

TEST(ApplyReplacements, FirstMatchWins) {
  std::vector<Replacement> list = {{Replacement::Mode::kWords, {"A", "B"}, "X"},
                                   {Replacement::Mode::kWords, {"A"}, "Y"}};
  // At the first A both entries fit, and the earlier one takes A and B together, giving X. The A
  // after TO has no B behind it, so the second entry gives Y. The quoted A is a literal and stays.
  std::string text = "MOVE A B TO A, \"A\" (A).";
  ApplyReplacements(list, &text);
  EXPECT_EQ(text, "MOVE X TO Y, \"A\" (Y).");
}

}  // namespace
}  // namespace kel
