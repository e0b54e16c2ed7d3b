#include "kel/program.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "boxes/box_writer.h"
#include "boxes/calls_table.h"
#include "calls/calls_sink.h"
#include "chart/call_graph.h"
#include "chart/chart_model.h"
#include "chart/chart_writer.h"
#include "chart/dot_chart.h"
#include "flow/flow_analyser.h"
#include "merge/box_merge.h"
#include "platform/console.h"
#include "platform/field.h"
#include "translator/cobol_writer.h"
#include "translator/driver.h"
#include "translator/reader.h"
#include "translator/source_records.h"

namespace kel {
namespace {

constexpr size_t kRecordWidth = 80;

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// The records the translator reads, kept with the line of the main source each comes from (a
// COPY member's records carry the line of their COPY statement), so that items can be placed.
class TrackedRecords final : public RecordSource {
 public:
  explicit TrackedRecords(RecordSource& inner) : inner_(inner) {}
  bool Read(std::string* record) override {
    if (!inner_.Read(record)) return false;
    records_.push_back(*record);
    int64_t line = inner_.line_number();
    lines_.push_back(line >= 0 ? line : static_cast<int64_t>(lines_.size()) + 1);
    return true;
  }
  int64_t line_number() const override { return inner_.line_number(); }
  const std::vector<std::string>& records() const { return records_; }
  // The main source's line of record `i` (0-based).
  int64_t line_of(size_t i) const { return i < lines_.size() ? lines_[i] : 0; }

 private:
  RecordSource& inner_;
  std::vector<std::string> records_;
  std::vector<int64_t> lines_;
};

class TableRecords final : public RecordSource {
 public:
  explicit TableRecords(const TableText& table) : table_(table) {}
  bool Read(std::string* record) override {
    if (next_ >= table_.records.size()) return false;
    *record = table_.records[next_++];
    return true;
  }

 private:
  const TableText& table_;
  size_t next_ = 0;
};

// Stands between the sentence collector and the flow analyser. It finds the source line of every
// item (by its text at its column, searching forward from the previous item), tags the calls
// records each sentence gives with a line, and notes the PROGRAM-IDs, the CALLs of other programs
// and the VALUE literals of data items (the targets of dynamic CALLs).
class ProgramScan final : public SentenceSink {
 public:
  ProgramScan(SentenceSink& next, const TrackedRecords& records,
              const std::vector<CallsRecord>& calls, ProgramAnalysis* out)
      : next_(next), lines_(records), calls_(calls), out_(out) {}

  int Sentence(SentenceBlock& block) override {
    FindLines(block);
    Scan(block);
    size_t before = calls_.size();
    int code = next_.Sentence(block);
    TagRecords(before);
    return code;
  }
  int Finish() override {
    int code = next_.Finish();
    words_.clear();
    TagRecords(calls_.size());
    return code;
  }

  // The value literal of each data item that has one.
  const std::unordered_map<std::string, std::string>& values() const { return values_; }
  // The names of the sections of the PROCEDURE DIVISION, from their headers: a section without
  // a paragraph and without a PERFORM or GO TO of its own has no calls record to show it.
  const std::unordered_set<std::string>& sections() const { return sections_; }

 private:
  // The source lines are searched at most this far ahead for an item; an item the translator
  // made itself (a structure command's generated code) is given the line of the item before.
  static constexpr size_t kSearchWindow = 64;

  void FindLines(const SentenceBlock& block) {
    item_lines_.assign(static_cast<size_t>(block.count), 0);
    for (int k = 0; k < block.count; ++k) {
      const BlockItem& item = block.items[static_cast<size_t>(k)];
      std::string_view text = item.text.trimmed();
      size_t col = item.column > 0 ? static_cast<size_t>(item.column - 1) : 0;
      size_t found = SIZE_MAX;
      if (!text.empty()) {
        // An item left of (or at) the previous one's column starts on a later line.
        size_t first = col < next_column_ ? cursor_ + 1 : cursor_;
        const std::vector<std::string>& records = lines_.records();
        size_t end = std::min(records.size(), first + kSearchWindow);
        for (size_t i = first; i < end; ++i) {
          std::string_view line = records[i];
          if (line.size() >= col + text.size() && line.substr(col, text.size()) == text) {
            found = i;
            break;
          }
        }
      }
      if (found != SIZE_MAX) {
        cursor_ = found;
        next_column_ = col + text.size();
      }
      item_lines_[static_cast<size_t>(k)] = lines_.line_of(cursor_);
    }
  }

  // The words of the sentence: its items but the spaces between them, an item given twice (a
  // header's marked copy) once.
  void CollectWords(const SentenceBlock& block) {
    words_.clear();
    texts_.clear();
    for (int k = 0; k < block.count; ++k) {
      const BlockItem& item = block.items[static_cast<size_t>(k)];
      // Word breaks and comment lines (a blank line is the comment *BLANK) stand between the
      // words of a sentence: PROGRAM-ID. with its name after a comment line, CALL with its
      // target on the line after one.
      if (item.type == ' ' || item.type == '*' || item.text.blank()) continue;
      if (!words_.empty()) {
        const BlockItem& prev = block.items[static_cast<size_t>(words_.back())];
        if (prev.column == item.column && prev.text == item.text) continue;
      }
      words_.push_back(k);
      texts_.push_back(item.text.trimmed());
    }
  }
  std::string_view Word(const SentenceBlock&, size_t w) const { return texts_[w]; }
  int64_t WordLine(size_t w) const { return item_lines_[static_cast<size_t>(words_[w])]; }
  bool Is(const SentenceBlock& block, size_t w, std::string_view word) const {
    if (w >= words_.size()) return false;
    std::string_view t = Word(block, w);
    return t.size() == word.size() &&
           std::equal(t.begin(), t.end(), word.begin(), [](char a, char b) {
             return std::toupper(static_cast<unsigned char>(a)) == b;
           });
  }
  static bool IsLiteral(std::string_view t) {
    return t.size() >= 2 && (t.front() == '\'' || t.front() == '"');
  }
  static std::string Unquote(std::string_view t) {
    std::string_view inner = t.substr(1);
    if (!inner.empty() && inner.back() == t.front()) inner.remove_suffix(1);
    return Upper(TrimRight(inner));
  }
  static std::string NameOf(std::string_view t) { return IsLiteral(t) ? Unquote(t) : Upper(t); }

  void ProgramId(std::string id) {
    if (!id_seen_) {
      id_seen_ = true;
      out_->program_id = std::move(id);
    } else {
      out_->other_ids.push_back(std::move(id));
    }
  }

  void Scan(const SentenceBlock& block) {
    CollectWords(block);
    const size_t n = words_.size();
    if (program_id_next_ && n > 0) ProgramId(NameOf(Word(block, 0)));
    program_id_next_ = false;
    NoteHeader(block);
    for (size_t w = 0; w < n; ++w) {
      // Only words that start with C, E, P or V can begin what is looked for here.
      char first = static_cast<char>(std::toupper(static_cast<unsigned char>(texts_[w].front())));
      if (first != 'C' && first != 'E' && first != 'P' && first != 'V') continue;
      if (Is(block, w, "PROGRAM-ID")) {
        // "PROGRAM-ID. NAME.": the period ends the sentence, the name starts the next one.
        if (w + 1 < n) {
          ProgramId(NameOf(Word(block, w + 1)));
        } else {
          program_id_next_ = true;
        }
      } else if (Is(block, w, "CALL") && w + 1 < n) {
        std::string_view t = Word(block, w + 1);
        ProgramCall call;
        call.line = WordLine(w);
        if (IsLiteral(t)) {
          call.target = Unquote(t);
        } else if (IsWordChar(t.front())) {
          call.identifier = Upper(t);
        } else {
          continue;
        }
        out_->calls.push_back(std::move(call));
      } else if (Is(block, w, "EXEC") && Is(block, w + 1, "CICS") &&
                 (Is(block, w + 2, "LINK") || Is(block, w + 2, "XCTL"))) {
        ScanCics(block, w + 2);
      } else if (Is(block, w, "VALUE") && w + 1 < n && n >= 2) {
        // "01 NAME PIC X(8) VALUE 'PROG'": a data item that starts with a level number.
        size_t v = Is(block, w + 1, "IS") ? w + 2 : w + 1;
        std::string_view level = Word(block, 0);
        if (v < n && IsLiteral(Word(block, v)) &&
            std::all_of(level.begin(), level.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
          values_.emplace(Upper(Word(block, 1)), Unquote(Word(block, v)));
        }
      }
    }
  }

  // The division headers and the section headers of the PROCEDURE DIVISION: the sentence's first
  // two words but comment lines.
  void NoteHeader(const SentenceBlock& block) {
    if (words_.size() < 2) return;
    if (Is(block, 1, "DIVISION")) {
      // A program's sections are those after PROCEDURE DIVISION, until the next program
      // (nested or following) starts.
      if (Is(block, 0, "PROCEDURE")) {
        in_procedure_ = true;
      } else if (Is(block, 0, "IDENTIFICATION") || Is(block, 0, "ID")) {
        in_procedure_ = false;
      }
    } else if (in_procedure_ && Is(block, 1, "SECTION")) {
      // No statement reads "NAME SECTION": the sentence is a section's header. The name is cut
      // to 30 characters as the records hold names, in upper case as the flow analyser folds
      // them in real-world mode.
      sections_.insert(Upper(Word(block, 0).substr(0, 30)));
    }
  }

  // EXEC CICS LINK|XCTL ... PROGRAM(name) ... END-EXEC: the name is a literal or an identifier.
  void ScanCics(const SentenceBlock& block, size_t verb) {
    ProgramCall call;
    call.via = Is(block, verb, "LINK") ? ProgramCall::Via::kCicsLink : ProgramCall::Via::kCicsXctl;
    call.line = WordLine(verb);
    for (size_t w = verb + 1; w + 2 < words_.size() && !Is(block, w, "END-EXEC"); ++w) {
      if (!Is(block, w, "PROGRAM") || !Is(block, w + 1, "(")) continue;
      std::string_view arg = Word(block, w + 2);
      if (IsLiteral(arg)) {
        call.target = Unquote(arg);
      } else if (IsWordChar(arg.front())) {
        call.identifier = Upper(arg);
      } else {
        return;
      }
      out_->calls.push_back(std::move(call));
      return;
    }
  }

  // The records the flow analyser gave for the last sentence: a PERFORM or GO TO gets the line
  // of its target's word in the sentence, every other record the line of the sentence's start.
  void TagRecords(size_t before) {
    size_t from_word = 0;
    while (out_->record_lines.size() < calls_.size()) {
      const CallsRecord& r = calls_[out_->record_lines.size()];
      int64_t line = pending_line_;
      if (out_->record_lines.size() >= before) {
        line = words_.empty() ? last_line_ : WordLine(0);
        std::string_view target = r.target.trimmed();
        if (!target.empty()) {
          // The target's words ("GO", "EXEC CICS XCTL") as consecutive words of the sentence.
          std::vector<std::string_view> parts;
          for (size_t b = 0; b < target.size();) {
            size_t e = target.find(' ', b);
            if (e == std::string_view::npos) e = target.size();
            if (e > b) parts.push_back(target.substr(b, e - b));
            b = e + 1;
          }
          for (size_t w = from_word; w + parts.size() <= words_.size(); ++w) {
            size_t n = 0;
            while (n < parts.size() && texts_[w + n] == parts[n]) ++n;
            if (n == parts.size()) {
              line = WordLine(w);
              from_word = w + 1;
              break;
            }
          }
        }
      }
      out_->record_lines.push_back(line);
    }
    if (!words_.empty()) {
      pending_line_ = WordLine(words_.size() - 1);
      last_line_ = pending_line_;
    }
  }

  SentenceSink& next_;
  const TrackedRecords& lines_;
  const std::vector<CallsRecord>& calls_;  // what the flow analyser has given so far
  ProgramAnalysis* out_;
  size_t cursor_ = 0;       // the line (0-based) of the last item found
  size_t next_column_ = 0;  // the column (0-based) after that item
  std::vector<int64_t> item_lines_;
  int64_t pending_line_ = 0;  // for records written before the first sentence is seen
  int64_t last_line_ = 0;
  std::unordered_map<std::string, std::string> values_;
  std::vector<int> words_;
  std::vector<std::string_view> texts_;  // the words' texts, without trailing spaces
  bool program_id_next_ = false;
  bool id_seen_ = false;       // the first PROGRAM-ID has been seen
  bool in_procedure_ = false;  // after a PROCEDURE DIVISION header
  std::unordered_set<std::string> sections_;
};

// The message lines of the log: "** CODE SEVERITY at line N text". N counts the records read,
// one ahead of the line in hand but on the last line; a message in `issued` (the translator's,
// in the order written) is put at the line it is about instead.
void CollectMessages(const std::string& log, const std::vector<IssuedMessage>& issued,
                     ProgramAnalysis* a) {
  size_t next_issued = 0;
  size_t pos = 0;
  while (pos < log.size()) {
    size_t end = log.find('\n', pos);
    if (end == std::string::npos) end = log.size();
    std::string_view line(log.data() + pos, end - pos);
    pos = end + 1;
    if (line.size() < 30 || line.substr(0, 3) != "** ") continue;
    size_t at = line.find(" at line ");
    if (at == std::string_view::npos || at + 9 + 10 > line.size()) continue;
    Finding f;
    f.kind = Finding::Kind::kMessage;
    f.code = std::string(line.substr(3, 4));
    f.severity = line[8];
    int64_t n = 0;
    for (char c : line.substr(at + 9, 10)) {
      if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
    }
    f.line = n;
    if (next_issued < issued.size() && issued[next_issued].text == line) {
      f.line = issued[next_issued++].source_line;
    }
    std::string_view text = line.substr(at + 9 + 10);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    f.text = std::string(text);
    if (f.severity == 'E') {
      ++a->figures.errors;
    } else if (f.severity == 'W') {
      ++a->figures.warnings;
    } else {
      ++a->figures.comments;
    }
    a->findings.push_back(std::move(f));
  }
}

// Figures, dead code and undefined targets from the calls records and the section headers of
// the source (`headers`: those no record shows are procedures all the same).
void CollectFlow(const std::unordered_set<std::string>& headers, ProgramAnalysis* a) {
  std::unordered_set<std::string> sections = headers;  // in upper case
  std::unordered_set<std::string> defined;
  for (const CallsRecord& r : a->records) {
    if (r.kind == CallsKind::kEntry) {
      ++a->figures.paragraphs;
      defined.insert(std::string(r.paragraph.trimmed()));
    }
    // The flow analyser lists the paragraphs of a program without sections under a section
    // of its own naming, which is not one of the program's.
    if (!r.section.blank() && r.section.trimmed() != "UNNAMED SECTION") {
      std::string s(r.section.trimmed());
      sections.insert(Upper(s));
      defined.insert(s);
    }
  }
  a->figures.sections = static_cast<int64_t>(sections.size());
  std::unordered_set<std::string> reported;
  for (size_t i = 0; i < a->records.size(); ++i) {
    const CallsRecord& r = a->records[i];
    const CallsKind kind = r.kind;
    int64_t line = i < a->record_lines.size() ? a->record_lines[i] : 0;
    if (kind == CallsKind::kPerform) ++a->figures.performs;
    if (kind == CallsKind::kGoto) ++a->figures.gotos;
    if (kind == CallsKind::kDeadCode) {
      ++a->figures.dead_code;
      Finding f;
      f.kind = Finding::Kind::kDeadCode;
      f.severity = 'W';
      std::string where(r.paragraph.blank() ? r.section.trimmed() : r.paragraph.trimmed());
      f.code = where;
      f.text = "Sentence in " + where + " can never be reached";
      f.line = line;
      a->findings.push_back(std::move(f));
    }
    if (kind != CallsKind::kPerform && kind != CallsKind::kGoto) continue;
    for (const Field<30>* name : {&r.target, &r.thru}) {
      std::string target(name->trimmed());
      if (target.empty() || defined.count(target) > 0 || headers.count(Upper(target)) > 0) {
        continue;
      }
      ++a->figures.undefined_targets;
      Finding f;
      f.kind = Finding::Kind::kUndefinedTarget;
      f.severity = 'E';
      f.code = target;
      f.text = std::string(kind == CallsKind::kPerform ? "PERFORM" : "GO TO") + " of " + target +
               ", which the program does not define";
      f.line = line;
      a->findings.push_back(std::move(f));
    }
  }
}

}  // namespace

std::string FileStem(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return Upper(name);
}

bool UsesProcedureHeaders(std::string_view source) {
  for (std::string_view line : SplitLines(source)) {
    if (line.size() < 11) continue;
    char indicator = line[6];
    if (indicator == '*' || indicator == '/') continue;
    std::string_view area_a = line.substr(7, 4);
    size_t start = area_a.find_first_not_of(' ');
    if (start == std::string_view::npos) continue;
    std::string_view rest = line.substr(7 + start);
    for (std::string_view word : {"PROC", "IPROC", "RPROC"}) {
      if (rest.size() >= word.size() && Upper(rest.substr(0, word.size())) == word &&
          (rest.size() == word.size() || !IsWordChar(rest[word.size()]))) {
        return true;
      }
    }
  }
  return false;
}

std::string_view ViaName(ProgramCall::Via via) {
  switch (via) {
    case ProgramCall::Via::kCall:
      return "CALL";
    case ProgramCall::Via::kCicsLink:
      return "EXEC CICS LINK";
    case ProgramCall::Via::kCicsXctl:
      return "EXEC CICS XCTL";
  }
  return "CALL";
}

std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      lines.push_back(bytes.substr(pos));
      break;
    }
    lines.push_back(bytes.substr(pos, end - pos));
    pos = end + 1;
    if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
  return lines;
}

bool LooksBinary(std::string_view bytes) {
  std::string_view head = bytes.substr(0, 8192);
  size_t control = 0;
  for (char ch : head) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == 0) return true;
    if (c < 32 && c != '\t' && c != '\n' && c != '\r' && c != '\f') ++control;
  }
  return control * 10 > head.size();
}

namespace {

class NoSentences final : public SentenceSink {
 public:
  int Sentence(SentenceBlock& /*block*/) override { return 0; }
};

// The translated program once more, its labels clear of the program's own names (`avoid`),
// from a second pass of the translator over the source, without the flow analysis.
std::string TranslateAgain(const std::string& path, const TableText& table, bool real_world,
                           const SourceOptions& options, std::unordered_set<std::string> avoid) {
  MemoryConsole console;
  NoSentences no_flow;
  SourceRecords source(console);
  Translator translator(console, no_flow, source);
  TableRecords table_records(table);
  translator.LoadTable(table_records);
  translator.SetRealWorld(real_world);
  if (source.Open(path, real_world, options) != OpenStatus::kOk) return "";
  CobolWriter writer(std::move(avoid));
  translator.SetItemTap(&writer);
  translator.Run();
  return std::string(writer.text());
}

}  // namespace

ProgramAnalysis AnalyseProgram(const std::string& path, std::string_view bytes,
                               const AnalysisTables& tables) {
  ProgramAnalysis a;
  a.program_id = FileStem(path);  // until the source names it
  if (LooksBinary(bytes)) {
    a.error = "not a COBOL source: the file holds binary data";
    return a;
  }
  const TableText* table = tables.file;
  switch (tables.choice) {
    case TableChoice::kAuto:
      a.structured = UsesProcedureHeaders(bytes);
      table = a.structured ? tables.structured : tables.plain;
      break;
    case TableChoice::kStructured:
      a.structured = true;
      table = tables.structured;
      break;
    case TableChoice::kPlain:
      table = tables.plain;
      break;
    case TableChoice::kFile:
      break;
  }
  if (table == nullptr) {
    a.error = "no keyword table";
    return a;
  }
  a.figures.lines = static_cast<int64_t>(SplitLines(bytes).size());

  MemoryConsole console;
  std::vector<IssuedMessage> issued;
  CallsRecordList calls;
  FlowAnalyser flow(console, calls);
  SourceRecords source(console);
  TrackedRecords records(source);
  ProgramScan scan(flow, records, calls.records(), &a);
  {
    Translator translator(console, scan, records);
    TableRecords table_records(*table);
    translator.LoadTable(table_records);
    // Real-world mode (formats, COPY, letter case) as kelpra takes it from the table, and also
    // when a source format is asked for.
    a.real_world = translator.table_asks_real_world() || tables.force_real_world;
    translator.SetRealWorld(a.real_world);
    if (a.real_world) flow.SetOptions(FlowOptions::RealWorld());
    translator.SetCallsFileName("CALLS");
    OpenStatus status = source.Open(path, a.real_world, tables.source);
    if (status != OpenStatus::kOk) {
      a.error = "cannot open the source (file status " + std::string(StatusCode(status)) + ")";
      return a;
    }
    CobolWriter writer;
    if (tables.translate) translator.SetItemTap(&writer);
    translator.NoteIssuedMessages(&issued);
    translator.Run();
    if (tables.translate) {
      a.translated = writer.clashed() ? TranslateAgain(path, *table, a.real_world, tables.source,
                                                       writer.program_words())
                                      : std::string(writer.text());
    }
    bool failed = translator.sink_failed();
    if (scan.Finish() != 0) failed = true;
    if (source.failed()) {
      a.error = "cannot read the source to its end";
    } else if (failed) {
      a.error = "the flow analysis failed (see the log)";
    }
  }
  a.copybooks = source.members_read();
  a.records = std::move(calls.records());
  a.log = console.output();
  for (ProgramCall& call : a.calls) {
    if (!call.dynamic()) continue;
    auto it = scan.values().find(call.identifier);
    if (it != scan.values().end()) call.target = it->second;
  }
  CollectMessages(a.log, issued, &a);
  CollectFlow(scan.sections(), &a);
  std::stable_sort(a.findings.begin(), a.findings.end(),
                   [](const Finding& x, const Finding& y) { return x.line < y.line; });
  return a;
}

std::vector<std::string> CallsLines(const ProgramAnalysis& a) {
  std::vector<std::string> out;
  out.reserve(a.records.size());
  CallsRecord::Line line;
  for (const CallsRecord& r : a.records) {
    r.Format(&line);
    out.emplace_back(TrimRight(std::string_view(line.data(), line.size())));
  }
  return out;
}

std::string ChartDot(const ProgramAnalysis& a) {
  std::unique_ptr<ChartModel> model = BuildChartModel(CallsLines(a), a.program_id);
  return DotOf(CallGraph(*model));
}

bool ChartBytes(const ProgramAnalysis& a, std::string_view format, std::string* bytes,
                std::string* error) {
  const ChartFormat* f = FindChartFormat(format);
  if (f == nullptr) {
    *error = "no chart format " + std::string(format);
    return false;
  }
  std::unique_ptr<ChartModel> model = BuildChartModel(CallsLines(a), a.program_id);
  StringChartOut out;
  if (!f->writer().Write(*model, out, error)) return false;
  *bytes = out.text();
  return true;
}

std::vector<std::string> BoxLines(const ProgramAnalysis& a) { return MakeBoxLines(CallsLines(a)); }

bool MergedLines(const ProgramAnalysis& a, std::string_view source, std::vector<std::string>* out,
                 bool* crlf, std::string* why) {
  std::vector<std::string_view> split = SplitLines(source);
  std::vector<std::string> records;
  records.reserve(split.size());
  for (std::string_view line : split) records.push_back(Pad(line, kMergeLineWidth));
  size_t first_end = source.find_first_of("\r\n");
  *crlf = first_end != std::string_view::npos && source.substr(first_end, 2) == "\r\n";
  out->clear();
  switch (MergeBoxes(BoxLines(a), records, out)) {
    case MergeEnd::kComplete:
      return true;
    case MergeEnd::kNoProcedureDivision:
      *why = "no PROCEDURE DIVISION header";
      break;
    case MergeEnd::kNoSection:
      *why = "the procedure division has no section";
      break;
    case MergeEnd::kNoBoxHeader:
      *why = "no comment box to merge";
      break;
    case MergeEnd::kOldBoxOpen:
      *why = "an old comment box is not closed";
      break;
    case MergeEnd::kNameMismatch:
      *why = "a comment box names a section the source lacks";
      break;
  }
  return false;
}

}  // namespace kel
