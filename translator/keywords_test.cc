#include "translator/keywords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/field.h"
#include "translator/source_records.h"

namespace kel {
namespace {

// A table line: context, key, class, layout column, replacement length, replacement text.
std::string Entry(char context, std::string_view key, char cls, std::string_view layout = "",
                  std::string_view length = "", std::string_view replacement = "") {
  return std::string(1, context) + Pad(key, 30) + std::string(1, cls) + Pad(layout, 2) +
         Pad(length, 2) + std::string(replacement);
}

Item Word(std::string_view text, char type = 'W', int column = 12) {
  Item item;
  item.type = static_cast<ItemType>(type);
  item.SetText(text);
  item.length = static_cast<int>(text.size());
  item.column = column;
  return item;
}

struct Table {
  explicit Table(const std::vector<std::string>& lines) : messages(console), table(messages) {
    for (const std::string& line : lines) table.Insert(line);
    table.Balance();
  }
  // Full lookup of `text` in `division`: "class/indent/type/text/length".
  std::string Look(std::string_view text, char division = 'P', char type = 'W') {
    Item item = Word(text, type);
    table.Lookup(item, static_cast<Division>(division), options);
    return Describe(item);
  }
  std::string Only(std::string_view text, char division = 'P', char type = 'W') {
    Item item = Word(text, type);
    item.indent = 99;
    table.ClassifyOnly(item, static_cast<Division>(division), options);
    return Describe(item);
  }
  static std::string Describe(const Item& item) {
    return std::string(1, Letter(item.cls)) + "/" + std::to_string(item.indent) + "/" +
           std::string(1, Letter(item.type)) + "/" + std::string(TrimRight(item.text)) + "/" +
           std::to_string(item.length);
  }

  MemoryConsole console;
  Messages messages;
  KeywordTable table;
  LookupOptions options;
};

std::vector<std::string> Ascending(int n) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "K%04d", i);
    lines.push_back(Entry(' ', key, 'V', "12"));
  }
  return lines;
}

TEST(KeywordTable, AscendingFileGivesABalancedTree) {
  std::vector<std::string> lines = Ascending(600);
  Table t(lines);
  EXPECT_EQ(t.table.size(), 600);
  EXPECT_EQ(t.table.Height(), 10);
  for (const std::string& line : lines) {
    EXPECT_EQ(t.Look(TrimRight(line.substr(1, 30)))[0], 'V') << line;
  }
  EXPECT_EQ(t.console.output(), "");

  // Without the rebuild the loading tree is a list.
  MemoryConsole console;
  Messages messages(console);
  KeywordTable unbalanced(messages);
  for (const std::string& line : lines) unbalanced.Insert(line);
  EXPECT_EQ(unbalanced.Height(), 600);
}

TEST(KeywordTable, DescendingAndShortFilesBalanceToo) {
  std::vector<std::string> lines = Ascending(600);
  std::reverse(lines.begin(), lines.end());
  EXPECT_EQ(Table(lines).table.Height(), 10);
  EXPECT_EQ(Table(Ascending(7)).table.Height(), 3);
  EXPECT_EQ(Table(Ascending(1)).table.Height(), 1);
  Table empty({});
  EXPECT_EQ(empty.table.Height(), 0);
  EXPECT_EQ(empty.Look("MOVE"), " /0/W/MOVE/4");
}

TEST(KeywordTable, LinesPastTheLimitGive0101) {
  Table t(Ascending(602));
  EXPECT_EQ(t.table.size(), 600);
  EXPECT_EQ(t.console.output(),
            "** 0101 ERROR    at line          0  Too many entries in format table. Limit 600\n"
            "** 0101 ERROR    at line          0  Too many entries in format table. Limit 600\n");
  EXPECT_EQ(t.Look("K0600")[0], ' ');
  t.table.Define(Entry(' ', "NEW", 'J'));
  EXPECT_EQ(t.Look("NEW")[0], ' ');
}

TEST(KeywordTable, Lookups) {
  Table t({Entry(' ', "MOVE", 'V', "12"), Entry(' ', "DOIT", 'J', "08", "", "PERFORM"),
           Entry(' ', "SHORT", 'J', "", "03", "ABCDEF"), Entry('P', "ONLYP", 'J', "12"),
           Entry(' ', "05", 'L', " 8"), Entry(' ', "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 'V'),
           Entry(' ', "FLAG", 'X', "1 ")});
  struct Case {
    std::string text;
    char division;
    char type;
    std::string result;
  };
  const std::vector<Case> cases = {
      // Class, indent and type from the entry; the text stays.
      {"MOVE", 'D', 'W', "V/12/W/MOVE/4"},
      {"MOVE", 'P', 'P', "V/12/W/MOVE/4"},
      // A replacement without its length: the length is its first word's.
      {"DOIT", 'P', 'W', "J/8/W/PERFORM/7"},
      {"SHORT", 'P', 'W', "J/0/W/ABCDEF/3"},
      // Context "P" only after the PROCEDURE DIVISION header.
      {"ONLYP", 'P', 'W', "J/12/W/ONLYP/5"},
      {"ONLYP", 'D', 'W', " /0/W/ONLYP/5"},
      {"ONLYP", ' ', 'W', " /0/W/ONLYP/5"},
      // Level numbers and verbs make area-A words ordinary words; other classes do not.
      {"05", 'D', 'P', "L/8/W/05/2"},
      {"FLAG", 'P', 'P', "X/10/P/FLAG/4"},
      // Not found: an area-A name loses its provisional class.
      {"PARA-1", 'P', 'P', " /0/P/PARA-1/6"},
      {"move", 'P', 'W', " /0/W/move/4"},
      // 30 characters are compared; a longer word is never found.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 'P', 'W', "V/0/W/ABCDEFGHIJKLMNOPQRSTUVWXYZ0123/30"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", 'P', 'W', " /0/W/ABCDEFGHIJKLMNOPQRSTUVWXYZ01234/31"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.Look(c.text, c.division, c.type), c.result)
        << c.text << " in division '" << c.division << "'";
  }
}

TEST(KeywordTable, ClassifyOnlyNeverReplaces) {
  Table t({Entry(' ', "DOIT", 'J', "08", "", "PERFORM"), Entry(' ', "MOVE", 'V', "12")});
  EXPECT_EQ(t.Only("DOIT"), "J/8/W/DOIT/4");
  EXPECT_EQ(t.Only("MOVE", 'P', 'P'), "V/12/W/MOVE/4");
  // Not found: blank class and indent 0; no provisional "P" class.
  EXPECT_EQ(t.Only("OTHER", 'P', 'P'), " /0/P/OTHER/5");
  // Separators, markers, comments and the end item are left as they are.
  for (char type : {'X', 'Z', '*', '$', ' ', '.', ',', ';'}) {
    EXPECT_EQ(t.Only("MOVE", 'P', type), std::string(" /99/") + type + "/MOVE/4") << type;
  }
}

TEST(KeywordTable, EqualKeysAreTriedAlongTheSearchPath) {
  // In file order the "D" entry is first; the balanced root is that first one, and the walk
  // goes on to the right when its context does not fit.
  Table t({Entry('D', "KEY", 'L'), Entry(' ', "KEY", 'V')});
  EXPECT_EQ(t.Look("KEY", 'D')[0], 'L');
  EXPECT_EQ(t.Look("KEY", 'P')[0], 'V');
}

TEST(KeywordTable, SourceEntriesShadowLoadedOnes) {
  Table t({Entry(' ', "ALPHA", 'V', "12"), Entry('P', "BETA", 'V', "12"),
           Entry(' ', "GAMMA", 'V', "12")});
  // Same key and context: the new entry is found from now on.
  t.table.Define(Entry('P', "BETA", 'J', "08", "", "PERFORM"));
  EXPECT_EQ(t.Look("BETA"), "J/8/W/PERFORM/7");
  // A new entry with context space takes the place of an entry of any context.
  t.table.Define(Entry(' ', "BETA", 'R', "05"));
  EXPECT_EQ(t.Look("BETA"), "R/5/W/BETA/4");
  // Another context: attached further right; the old entry still answers in its division.
  t.table.Define(Entry('D', "ALPHA", 'L', "08"));
  EXPECT_EQ(t.Look("ALPHA", 'P'), "V/12/W/ALPHA/5");
  EXPECT_EQ(t.Look("ALPHA", 'D'), "V/12/W/ALPHA/5");  // the context-space entry comes first
  t.table.Define(Entry(' ', "NEW", 'J'));
  EXPECT_EQ(t.Look("NEW")[0], 'J');
  EXPECT_EQ(t.table.size(), 7);

  Table empty({});
  empty.table.Define(Entry(' ', "ONLY", 'V'));
  EXPECT_EQ(empty.Look("ONLY")[0], 'V');
}

TEST(KeywordTable, AddsMissingNamesWhenAsked) {
  Table t({Entry(' ', "MOVE", 'V')});
  t.options.add_names = '2';
  Item name = Word("PARA-1", 'P', 8);
  t.table.Lookup(name, Division::kProcedure, t.options);
  EXPECT_EQ(Letter(name.cls), 'P');
  EXPECT_EQ(t.table.size(), 2);
  EXPECT_EQ(t.Look("PARA-1")[0], 'P');
  // A word without a provisional class is not added.
  t.Look("OTHER");
  EXPECT_EQ(t.table.size(), 2);
}

TEST(KeywordTable, LayoutStepZeroKeepsSourceColumns) {
  Table t({Entry(' ', "MOVE", 'V'), Entry(' ', "ADD", 'V', "12")});
  t.options.layout_step = '0';
  EXPECT_EQ(t.Look("MOVE"), "V/12/W/MOVE/4");  // the item's own column (12)
  Item add = Word("ADD", 'W', 40);
  t.table.Lookup(add, Division::kProcedure, t.options);
  EXPECT_EQ(add.indent, 12);
}

TEST(KeywordTable, WordLists) {
  auto is = [](bool (*test)(const Item&), std::string_view text) { return test(Word(text)); };
  EXPECT_TRUE(is(IsProcedureHeader, "IPROC"));
  EXPECT_FALSE(is(IsProcedureHeader, "PROCX"));
  EXPECT_FALSE(is(IsProcedureHeader, "proc"));
  EXPECT_TRUE(is(IsProcedureEnd, "RESET"));
  EXPECT_TRUE(is(IsStructureOpening, "SELECTCASE"));
  EXPECT_FALSE(is(IsStructureOpening, "ENDSEQ"));
  EXPECT_TRUE(is(IsPseudoIo, "RETURN"));
}

// The shipped tables: every structure word is a structure word, PLAIN differs only in UNTIL
// and RETURN, and the COBOL words of the other divisions are not taken as structure words.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(KeywordTable, ShippedTables) {
  std::vector<std::string> cob = ReadLines(std::string(KEL_TABLE_DIR) + "COBTABLE.TXT");
  std::vector<std::string> plain = ReadLines(std::string(KEL_TABLE_DIR) + "PLAIN.TBL");
  ASSERT_FALSE(cob.empty());
  Table c(cob);
  Table p(plain);
  EXPECT_EQ(c.console.output(), "");
  for (std::string_view word :
       {"PROC",       "IPROC",     "RPROC",  "EPROC",     "RESET",    "PSVNAME",
        "PSVTHREAD",  "PROCBEGIN", "WHILE",  "UNTIL",     "SEQUENCE", "SELECT",
        "SELECTCASE", "POSIT",     "ADMIT",  "ENDPOSIT",  "FI",       "QUIT",
        "BEGIN",      "CASE",      "UNLESS", "OTHERWISE", "ENDITER",  "ENDSEQ",
        "ENDSELECT",  "SREAD",     "SWRITE", "RCALL",     "RETURN"}) {
    EXPECT_EQ(c.Look(word)[0], 'J') << word;
  }
  for (std::string_view word : {"SELECT", "RESET", "SEQUENCE"}) {
    EXPECT_EQ(c.Look(word, 'E')[0], ' ') << word;
  }
  // Structure commands before the PROCEDURE DIVISION header are still seen.
  EXPECT_EQ(c.Look("PROC", ' ')[0], 'J');
  for (std::string_view word : {"MOVE", "PERFORM", "GO", "EXIT", "STOP", "GOBACK", "EXEC", "IF",
                                "EVALUATE", "CONTINUE", "SORT", "INITIALIZE"}) {
    EXPECT_EQ(c.Look(word)[0], 'V') << word;
  }
  EXPECT_EQ(c.Look("END-PERFORM")[0], 'R');
  EXPECT_EQ(c.Look("01", 'D', 'P'), "L/8/W/01/2");
  EXPECT_EQ(c.Look("05", 'D'), "L/12/W/05/2");
  EXPECT_EQ(c.Look("05", 'P')[0], ' ');

  EXPECT_EQ(p.Look("UNTIL")[0], ' ');
  EXPECT_EQ(p.Look("RETURN")[0], 'V');
  // PLAIN ends with the entry that switches real-world mode on; COBTABLE has none.
  ASSERT_EQ(cob.size() + 1, plain.size());
  EXPECT_TRUE(IsRealWorldEntry(plain.back()));
  for (const std::string& line : cob) EXPECT_FALSE(IsRealWorldEntry(line)) << line;
  for (size_t i = 0; i < cob.size(); ++i) {
    std::string key(TrimRight(cob[i].substr(1, 30)));
    if (key == "UNTIL" || key == "RETURN") continue;
    EXPECT_EQ(cob[i], plain[i]) << "line " << i + 1;
  }
}

// The index answers every text as the tree does: each key of both shipped tables, in every
// division, and the near misses around each (other letter case, a character more or less, one
// character changed at the start, the middle or the end), before and after source entries
// shadow some of them.
TEST(KeywordTable, IndexAgreesWithTheTree) {
  std::vector<std::string> keys_of_both;
  for (const char* name : {"COBTABLE.TXT", "PLAIN.TBL"}) {
    for (const std::string& line : ReadLines(std::string(KEL_TABLE_DIR) + name)) {
      keys_of_both.push_back(std::string(TrimRight(Pad(line, 31).substr(1, 30))));
    }
  }
  // Keys of every length up to 30 whose first and last eight characters are alike, so that only
  // the middle tells them apart.
  std::vector<std::string> extra;
  for (int n = 0; n <= 30; ++n) {
    for (char middle : {'M', 'N'}) {
      std::string key(static_cast<size_t>(n), 'K');
      if (n > 0) key[static_cast<size_t>(n) / 2] = middle;
      extra.push_back(Entry(' ', key, 'V', "12"));
    }
  }
  auto texts_around = [](const std::string& key) {
    std::vector<std::string> texts = {key, key + " ", key + "  ", key + "X", "X" + key};
    if (!key.empty()) {
      texts.push_back(key.substr(0, key.size() - 1));
      texts.push_back(key.substr(1));
      for (size_t at : {size_t{0}, key.size() / 2, key.size() - 1}) {
        std::string changed = key;
        changed[at] = changed[at] == 'Q' ? 'R' : 'Q';
        texts.push_back(changed);
      }
    }
    std::string lower = key;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    texts.push_back(lower);
    return texts;
  };
  for (const char* name : {"COBTABLE.TXT", "PLAIN.TBL"}) {
    std::vector<std::string> lines = ReadLines(std::string(KEL_TABLE_DIR) + name);
    lines.insert(lines.end(), extra.begin(), extra.end());
    Table t(lines);
    std::vector<std::string> keys = keys_of_both;
    for (const std::string& line : extra)
      keys.push_back(std::string(TrimRight(line.substr(1, 30))));
    auto check = [&](std::string_view stage) {
      int found = 0;
      for (const std::string& key : keys) {
        for (const std::string& text : texts_around(key)) {
          for (char division : {' ', 'I', 'E', 'D', 'P'}) {
            const Division d = static_cast<Division>(division);
            const int tree = t.table.TreeEntry(text, d);
            // Asked twice: the answer kept must be the one the tree gave.
            EXPECT_EQ(t.table.IndexedEntry(text, d), tree)
                << name << " " << stage << " '" << text << "' in '" << division << "'";
            EXPECT_EQ(t.table.IndexedEntry(text, d), tree)
                << name << " " << stage << " '" << text << "' again in '" << division << "'";
            // A word as the tokenizer cuts it (no space, 1 to 30 characters, other characters
            // after it): the short-key probe and the kept answer give the tree's entry too.
            if (!text.empty() && text.size() <= 30 && text.find(' ') == std::string::npos) {
              std::array<char, 48> cut;
              cut.fill('K');
              std::memcpy(cut.data(), text.data(), text.size());
              const int by_cut = t.table.MayBeKey(cut.data(), text.size())
                                     ? t.table.FindCutWord(cut.data(), text.size(), d)
                                     : 0;
              EXPECT_EQ(by_cut, tree) << name << " " << stage << " cut '" << text << "'";
              const int kept = t.table.FindKeptCutWord(cut.data(), text.size(), d);
              if (kept >= 0) {
                EXPECT_EQ(kept, tree) << name << " " << stage << " kept '" << text << "'";
              }
            }
            if (tree != 0) ++found;
          }
        }
      }
      // The walk found entries for the keys themselves: the comparison is not of two empty
      // answers.
      EXPECT_GT(found, static_cast<int>(keys.size()));
    };
    check("as loaded");
    t.table.Define(Entry('P', "MOVE", 'J', "08", "", "PERFORM"));
    t.table.Define(Entry(' ', "IF", 'R', "05"));
    t.table.Define(Entry('D', "NEWWORD", 'V'));
    keys.push_back("NEWWORD");
    check("after source entries");
  }
}

}  // namespace
}  // namespace kel
