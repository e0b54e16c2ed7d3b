#include "kel/run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "chart/svg_chart.h"
#include "kel/hash.h"
#include "kel/program.h"
#include "kel/site.h"
#include "kel/tree.h"
#include "platform/field.h"
#include "platform/text_file.h"

namespace kel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Bumped whenever an analysis or an output of the same input may differ: earlier results are
// then made again.
constexpr std::string_view kResultsVersion = "kel 1.0 results 1";

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *why = std::string("cannot open the source: ") + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *why = "cannot open the source: not a regular file";
    return false;
  }
  bytes->clear();
  bytes->reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = std::string("cannot read the source: ") + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes->append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool ReadTable(const std::string& path, TableText* table, std::string* why) {
  TextReader reader;
  OpenStatus status = reader.Open(path);
  if (status != OpenStatus::kOk) {
    *why = "cannot open the keyword table " + path + " (file status " +
           std::string(StatusCode(status)) + ")";
    return false;
  }
  table->name = path;
  std::string record;
  while (reader.ReadRecord(80, &record)) table->records.push_back(record);
  if (reader.failed()) {
    *why = "cannot read the keyword table " + path;
    return false;
  }
  return true;
}

std::string Join(const std::vector<std::string>& lines, bool crlf) {
  std::string out;
  for (const std::string& l : lines) {
    out.append(TrimRight(l));
    out.append(crlf ? "\r\n" : "\n");
  }
  return out;
}

std::vector<std::string> SplitText(std::string_view text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

// The name of a source's translated program in the output folder: the source's path with the
// extension .cob in place of its own; for a source that is a .cob already (whose merged source
// has its own name), NAME.translated.cob.
std::string TranslatedName(const std::string& rel) {
  size_t slash = rel.rfind('/');
  size_t dot = rel.rfind('.');
  std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                         ? rel
                         : rel.substr(0, dot);
  std::string ext = rel.substr(stem.size());
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return stem + (ext == ".cob" ? ".translated.cob" : ".cob");
}

// The identity of every source and copybook, so that no output is ever written over one.
class InputGuard {
 public:
  void Add(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) ids_.insert({st.st_dev, st.st_ino});
  }
  bool IsInput(const std::string& path) const {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && ids_.count({st.st_dev, st.st_ino}) > 0;
  }

 private:
  std::set<std::pair<dev_t, ino_t>> ids_;
};

bool IsHtml(const std::string& name) {
  return name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0;
}

// Writes `bytes` as they are to `path` when they differ from what is there; the file is put in
// place only when complete. False (with `*why`) when it cannot be written. With `expect_new`
// (no earlier run wrote it) the file is first put in place as a new one, which locks its folder
// once instead of thrice and leaves alone a file that is there after all; that one is then
// compared and replaced as any other.
bool WriteBytesIfChanged(const std::string& path, std::string_view bytes, const InputGuard& guard,
                         std::string* why, bool expect_new = false) {
  if (expect_new) {
    std::string ignored;
    NewFileStatus status = WriteNewFile(path, bytes, &ignored);
    if (status == NewFileStatus::kNoFolder) {
      std::error_code ec;
      fs::create_directories(fs::path(path).parent_path(), ec);
      status = WriteNewFile(path, bytes, &ignored);
    }
    // Otherwise the file is written below, which says why when it cannot be.
    if (status == NewFileStatus::kWritten) return true;
  }
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == bytes) return true;
    }
  }
  if (guard.IsInput(path)) {
    *why = "refused to write " + path + ": it is a source or copybook";
    return false;
  }
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  TextWriter writer;
  std::string reason;
  if (!writer.Open(path, &reason)) {
    *why = "cannot write " + path + ": " + reason;
    return false;
  }
  writer.Write(bytes);
  if (!writer.Commit(&reason)) {
    *why = "cannot write " + path + ": " + reason;
    return false;
  }
  return true;
}

// Writes `lines` (each without its trailing spaces, ended by CR LF with `crlf`, else LF) to
// `path` when they differ from what is there.
bool WriteIfChanged(const std::string& path, const std::vector<std::string>& lines, bool crlf,
                    const InputGuard& guard, std::string* why, bool expect_new = false) {
  return WriteBytesIfChanged(path, Join(lines, crlf), guard, why, expect_new);
}

// What a program's results are made from, as a hash: the source, the run's options and tables,
// and the version of the results.
struct Job {
  const SourceFile* source = nullptr;
  ProgramEntry entry;
  bool reused = false;
  int64_t lines = 0;
  // Between the analysis and the writing of the outputs: the analysis and the source's bytes.
  std::unique_ptr<ProgramAnalysis> analysis;
  std::string bytes;
};

class Runner {
 public:
  Runner(const KelOptions& o, const std::string& table_dir, std::ostream& out, std::ostream& err,
         bool terminal)
      : o_(o), table_dir_(table_dir), out_(out), err_(err), terminal_(terminal && !o.quiet) {}

  int Run();

 private:
  bool LoadTables();
  void LoadState();
  // The two passes over the jobs: the analyses, then the outputs (their pictures laid out by the
  // layout servers). Between them the call graph is known, and it is laid out while the outputs
  // are written.
  enum class Pass { kAnalyse, kWrite };
  void RunPass(Pass pass);
  void Work(Pass pass);
  void Process(Job* job);
  void Analyse(Job* job, std::string bytes, uint64_t key);
  void WriteOutputs(Job* job);
  // The chart page the outputs will link to, as the formats asked for give it.
  std::string ExpectedChartPage(const std::string& rel) const;
  void Progress(bool last);
  bool WriteSite(const std::vector<ProgramEntry>& entries, const SystemGraph& graph,
                 const RunTotals& totals, const std::string* svg);
  std::string OutPath(const std::string& rel) const {
    return (fs::path(o_.out_dir) / rel).string();
  }

  const KelOptions& o_;
  std::string table_dir_;
  std::ostream& out_;
  std::ostream& err_;
  bool terminal_;

  TableText structured_;
  TableText plain_;
  TableText file_table_;
  AnalysisTables tables_;
  uint64_t options_key_ = 0;
  SourceTree tree_;
  InputGuard guard_;
  // From the previous run, by rel: the key of a program's results and the COPY members it read.
  struct OldEntry {
    uint64_t key = 0;
    std::vector<std::string> copybooks;
  };
  std::unordered_map<std::string, OldEntry> old_keys_;  // empty with --force
  std::set<std::string> old_names_;  // the programs the previous run wrote, --force or not
  std::vector<std::vector<std::string>> copybooks_;  // by job: the members read
  // The key of a program's results: its source's key with every COPY member's path and bytes
  // folded in (a member that cannot be read folds in as such).
  uint64_t WithCopybooks(uint64_t key, const std::vector<std::string>& copybooks);
  std::mutex member_mutex_;
  std::unordered_map<std::string, uint64_t> member_hashes_;  // read once per run
  uint64_t old_site_key_ = 0;

  std::vector<Job> jobs_;
  std::vector<uint64_t> keys_;
  std::vector<size_t> order_;  // the jobs by size, biggest first, so that no thread ends last alone
  std::atomic<size_t> next_{0};  // of the pass being run
  std::atomic<size_t> done_{0};
  std::atomic<int64_t> lines_done_{0};
  std::mutex mutex_;
  std::condition_variable finished_;
  Clock::time_point start_;
};

bool Runner::LoadTables() {
  std::string why;
  if (o_.table == "auto" || o_.table == "structured" || o_.table == "plain") {
    tables_.choice = o_.table == "auto"         ? TableChoice::kAuto
                     : o_.table == "structured" ? TableChoice::kStructured
                                                : TableChoice::kPlain;
    if (!ReadTable(table_dir_ + "COBTABLE.TXT", &structured_, &why) ||
        !ReadTable(table_dir_ + "PLAIN.TBL", &plain_, &why)) {
      err_ << "kel: " << why << "\n";
      return false;
    }
    tables_.structured = &structured_;
    tables_.plain = &plain_;
  } else {
    tables_.choice = TableChoice::kFile;
    if (!ReadTable(o_.table, &file_table_, &why)) {
      err_ << "kel: " << why << "\n";
      return false;
    }
    tables_.file = &file_table_;
  }
  std::string key(kResultsVersion);
  for (const TableText* t : {&structured_, &plain_, &file_table_}) {
    for (const std::string& r : t->records) key += r;
    key += '\x1f';
  }
  key += "|" + o_.table + "|" + o_.source_format + "|" + (o_.weave ? "weave" : "") + "|" +
         (o_.translate ? "translate" : "") + "|";
  for (const std::string& f : o_.formats) key += f + ",";
  for (const std::string& d : o_.copy_dirs) key += d + ":";
  key += "|";
  for (const std::string& d : o_.cobcpy_dirs) key += d + ":";
  tables_.source.copy_folders = o_.copy_dirs;
  tables_.source.format = o_.source_format == "fixed"      ? SourceFormat::kFixed
                          : o_.source_format == "free"     ? SourceFormat::kFree
                          : o_.source_format == "variable" ? SourceFormat::kVariable
                                                           : SourceFormat::kAuto;
  tables_.force_real_world = o_.source_format != "auto";
  tables_.translate = o_.translate;
  options_key_ = HashBytes(key);
  return true;
}

void Runner::LoadState() {
  std::ifstream in(OutPath(kStateFileName), std::ios::binary);
  if (!in) return;
  json state = json::parse(in, nullptr, false);
  if (state.is_discarded() || !state.is_object() || state.value("version", "") != kResultsVersion) {
    return;
  }
  try {
    old_site_key_ = std::stoull(state.value("site", "0"), nullptr, 16);
    for (const auto& [rel, entry] : state.at("programs").items()) {
      OldEntry old;
      old.key = std::stoull(entry.at("key").get<std::string>(), nullptr, 16);
      old.copybooks = entry.value("copybooks", std::vector<std::string>{});
      old_names_.insert(rel);
      old_keys_.emplace(rel, std::move(old));
    }
  } catch (const std::exception&) {
    old_keys_.clear();
    old_site_key_ = 0;
  }
  if (o_.force) {
    // Every result is made again; only the names of what is there are kept.
    old_keys_.clear();
    old_site_key_ = 0;
  }
}

uint64_t Runner::WithCopybooks(uint64_t key, const std::vector<std::string>& copybooks) {
  for (const std::string& path : copybooks) {
    uint64_t member = 0;
    {
      std::lock_guard<std::mutex> lock(member_mutex_);
      auto it = member_hashes_.find(path);
      if (it != member_hashes_.end()) member = it->second;
    }
    if (member == 0) {
      std::string bytes;
      std::string why;
      member = ReadWholeFile(path, &bytes, &why) ? HashBytes(bytes, HashBytes(path)) : 1;
      std::lock_guard<std::mutex> lock(member_mutex_);
      member_hashes_.emplace(path, member);
    }
    key = Mix64(key ^ member);
  }
  return key;
}

void Runner::Progress(bool last) {
  if (!terminal_) return;
  size_t done = done_.load();
  double secs = std::chrono::duration<double>(Clock::now() - start_).count();
  int64_t lines = lines_done_.load();
  std::ostringstream line;
  line << "\rkel: " << done << "/" << jobs_.size() << " programs, "
       << static_cast<int64_t>(secs > 0 ? static_cast<double>(lines) / secs : 0) << " lines/s";
  if (!last && done > 0 && done < jobs_.size()) {
    double eta = secs / static_cast<double>(done) * static_cast<double>(jobs_.size() - done);
    line << ", ETA " << static_cast<int64_t>(eta + 0.5) << " s";
  }
  line << "\x1b[K";
  if (last) line << "\r\x1b[K";
  err_ << line.str() << std::flush;
}

void Runner::Work(Pass pass) {
  for (;;) {
    size_t n = next_.fetch_add(1);
    if (n >= jobs_.size()) break;
    size_t i = order_[n];
    if (pass == Pass::kAnalyse) {
      Process(&jobs_[i]);
    } else {
      WriteOutputs(&jobs_[i]);
      lines_done_ += jobs_[i].lines;
    }
    if (done_.fetch_add(1) + 1 == jobs_.size()) {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_.notify_all();
    }
  }
}

void Runner::RunPass(Pass pass) {
  next_ = 0;
  done_ = 0;
  const size_t workers = std::min(static_cast<size_t>(std::max(o_.jobs, 1)), jobs_.size());
  // With several workers, each is a thread of its own: this one only waits and shows the
  // progress, so that -j N keeps N threads busy.
  std::vector<std::thread> pool;
  if (workers > 1) {
    for (size_t i = 0; i < workers; ++i) pool.emplace_back([this, pass] { Work(pass); });
  }
  if (workers <= 1) {
    Work(pass);
  } else {
    std::unique_lock<std::mutex> lock(mutex_);
    while (done_.load() < jobs_.size()) {
      finished_.wait_for(lock, std::chrono::milliseconds(200));
      lock.unlock();
      if (pass == Pass::kWrite) Progress(false);
      lock.lock();
    }
  }
  for (std::thread& t : pool) t.join();
}

std::string Runner::ExpectedChartPage(const std::string& rel) const {
  std::string page;
  for (const std::string& format : o_.formats) {
    std::string name = rel + ".chart." + (format == "text" ? "txt" : format);
    if (page.empty() || format == "html" || (format == "svg" && !IsHtml(page))) page = name;
  }
  return page;
}

void Runner::Process(Job* job) {
  const SourceFile& src = *job->source;
  size_t index = static_cast<size_t>(job - jobs_.data());
  job->entry.rel = src.rel;
  job->entry.program_id = FileStem(src.path);
  std::string bytes;
  std::string why;
  if (!ReadWholeFile(src.path, &bytes, &why)) {
    job->entry.error = why;
    keys_[index] = 0;  // never taken as unchanged
    std::string ignored;
    WriteIfChanged(OutPath(src.rel + ".log"), {"kel: " + src.path + ": " + why}, false, guard_,
                   &ignored);
    return;
  }
  uint64_t key = HashBytes(bytes, options_key_);
  keys_[index] = key;
  job->lines = static_cast<int64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  auto old = old_keys_.find(src.rel);
  if (old != old_keys_.end() && old->second.key == WithCopybooks(key, old->second.copybooks)) {
    // The results of the previous run stand, if they are all still there.
    std::ifstream in(OutPath(src.rel + ".kel.json"), std::ios::binary);
    json j = in ? json::parse(in, nullptr, false) : json();
    ProgramEntry e;
    if (!j.is_discarded() && EntryFromJson(j, &e) && e.rel == src.rel) {
      bool all = true;
      for (const std::string& f : e.outputs) {
        std::error_code ec;
        if (!fs::exists(OutPath(f), ec)) all = false;
      }
      if (all) {
        job->entry = std::move(e);
        job->reused = true;
        copybooks_[index] = old->second.copybooks;
        keys_[index] = old->second.key;
        return;
      }
    }
  }
  Analyse(job, std::move(bytes), key);
}

void Runner::Analyse(Job* job, std::string bytes, uint64_t key) {
  const SourceFile& src = *job->source;
  job->analysis = std::make_unique<ProgramAnalysis>(AnalyseProgram(src.path, bytes, tables_));
  const ProgramAnalysis& a = *job->analysis;
  const size_t index = static_cast<size_t>(job - jobs_.data());
  copybooks_[index] = a.copybooks;
  keys_[index] = WithCopybooks(key, a.copybooks);
  job->lines = a.figures.lines;
  job->entry = EntryOf(src.rel, a);
  if (a.ok()) job->entry.chart_page = ExpectedChartPage(src.rel);
  job->bytes = std::move(bytes);
}

void Runner::WriteOutputs(Job* job) {
  if (!job->analysis) return;  // unchanged, or the source could not be read
  const SourceFile& src = *job->source;
  const ProgramAnalysis& a = *job->analysis;
  const std::string& bytes = job->bytes;
  ProgramEntry e = EntryOf(src.rel, a);
  std::string why;
  // A program no earlier run wrote into this folder finds none of its outputs there.
  const bool expect_new = old_names_.count(src.rel) == 0;
  auto write = [&](const std::string& name, const std::vector<std::string>& lines, bool crlf) {
    if (!WriteIfChanged(OutPath(name), lines, crlf, guard_, &why, expect_new)) {
      if (e.ok()) e.error = why;
      return;
    }
    e.outputs.push_back(name);
  };
  std::string log = "kel: " + src.path + " (" + (a.structured ? "structured" : "plain") +
                    " keyword table)\n" + a.log;
  if (!a.ok()) log += "kel: " + a.error + "\n";
  if (a.ok()) {
    write(src.rel + ".calls.txt", CallsLines(a), true);
    for (const std::string& format : o_.formats) {
      std::string chart;
      std::string chart_error;
      if (!ChartBytes(a, format, &chart, &chart_error)) {
        log += "kel: no " + format + " chart: " + chart_error + "\n";
        continue;
      }
      std::string name = src.rel + ".chart." + (format == "text" ? "txt" : format);
      if (!WriteBytesIfChanged(OutPath(name), chart, guard_, &why, expect_new)) {
        if (e.ok()) e.error = why;
        continue;
      }
      e.outputs.push_back(name);
      // The index links to the chart page of the richest format written.
      if (e.chart_page.empty() || format == "html" || (format == "svg" && !IsHtml(e.chart_page))) {
        e.chart_page = name;
      }
    }
    write(src.rel + ".boxes.txt", BoxLines(a), true);
    if (o_.translate) write(TranslatedName(src.rel), SplitText(a.translated), true);
    if (o_.weave) {
      std::vector<std::string> merged;
      bool crlf = false;
      std::string not_merged;
      if (MergedLines(a, bytes, &merged, &crlf, &not_merged)) {
        write(src.rel, merged, crlf);
      } else {
        log += "kel: no merged source: " + not_merged + "\n";
      }
    }
  }
  write(src.rel + ".log", SplitText(log), false);
  // The entry goes last: it tells the next run that every other output is complete.
  std::string entry_name = src.rel + ".kel.json";
  e.outputs.push_back(entry_name);
  if (!e.ok()) {
    // Results of a failed program are made again next time.
    keys_[static_cast<size_t>(job - jobs_.data())] = 0;
  }
  if (!WriteBytesIfChanged(OutPath(entry_name), EntryJson(e).dump(1) + "\n", guard_, &why,
                           expect_new)) {
    if (e.ok()) e.error = why;
    keys_[static_cast<size_t>(job - jobs_.data())] = 0;
  }
  job->entry = std::move(e);
  job->analysis.reset();
  std::string().swap(job->bytes);
}

bool Runner::WriteSite(const std::vector<ProgramEntry>& entries, const SystemGraph& graph,
                       const RunTotals& totals, const std::string* svg) {
  std::string why;
  bool ok = true;
  auto put = [&](const std::string& name, std::string_view text) {
    if (!WriteBytesIfChanged(OutPath(name), text, guard_, &why)) {
      err_ << "kel: " << why << "\n";
      ok = false;
    }
  };
  // The texts are made side by side (the program waits for them alone at this point), then
  // written in their order.
  const std::string root_uri = "file://" + UriPath(tree_.root) + (tree_.root == "/" ? "" : "/");
  const bool has_svg = svg != nullptr;
  std::string summary, sarif, graph_json, index;
  {
    std::jthread make_summary([&] { summary = SummaryJson(entries, totals); });
    std::jthread make_sarif([&] { sarif = SarifJson(entries, root_uri); });
    std::jthread make_graph([&] { graph_json = CallGraphJson(graph); });
    index = IndexHtml(entries, graph, totals, has_svg);
  }
  put("summary.json", summary);
  put("kel.sarif", sarif);
  put("call-graph.json", graph_json);
  if (has_svg) put("call-graph.svg", *svg);
  // The index goes last: every file it links to is in place by then.
  put("index.html", index);
  return ok;
}

int Runner::Run() {
  start_ = Clock::now();
  // The layout servers are forked first, while this process is small and runs no other thread.
  struct Servers {
    explicit Servers(int count) {
      if (count > 0) StartLayoutServers(count);
    }
    ~Servers() { StopLayoutServers(); }
  };
  // The call graph is drawn in every format set, the charts in svg and html; one server more
  // than threads draws the call graph beside them.
  Servers servers(std::max(o_.jobs, 1) + 1);
  std::vector<std::string> copy_dirs = o_.copy_dirs;
  copy_dirs.insert(copy_dirs.end(), o_.cobcpy_dirs.begin(), o_.cobcpy_dirs.end());
  tree_ = FindSources(o_.paths, o_.out_dir, o_.extensions, copy_dirs);
  if (!tree_.error.empty()) {
    err_ << "kel: " << tree_.error << "\n";
    return kKelBadCommandLine;
  }
  if (!LoadTables()) return kKelBadCommandLine;
  std::error_code ec;
  fs::create_directories(o_.out_dir, ec);
  if (ec || !fs::is_directory(o_.out_dir)) {
    err_ << "kel: cannot make the output folder " << o_.out_dir << ": " << ec.message() << "\n";
    return kKelProgramFailed;
  }
  for (const SourceFile& s : tree_.sources) guard_.Add(s.path);
  LoadState();

  jobs_.resize(tree_.sources.size());
  keys_.assign(jobs_.size(), 0);
  copybooks_.assign(jobs_.size(), {});
  std::vector<uintmax_t> sizes(jobs_.size(), 0);
  for (size_t i = 0; i < jobs_.size(); ++i) {
    jobs_[i].source = &tree_.sources[i];
    std::error_code size_ec;
    uintmax_t size = fs::file_size(tree_.sources[i].path, size_ec);
    sizes[i] = size_ec ? 0 : size;
    order_.push_back(i);
  }
  std::stable_sort(order_.begin(), order_.end(),
                   [&sizes](size_t a, size_t b) { return sizes[a] > sizes[b]; });
  RunPass(Pass::kAnalyse);

  // The call graph as the analyses foretell it, laid out by a server while the outputs are
  // written; it is drawn again at the end only if a chart that could not be written changed it.
  auto site_needed = [&] {
    std::string key(kResultsVersion);
    bool failed = false;
    for (size_t i = 0; i < jobs_.size(); ++i) {
      std::ostringstream hex;
      hex << std::hex << keys_[i];
      key += jobs_[i].entry.rel + "=" + hex.str() + ";";
      if (!jobs_[i].entry.ok()) failed = true;
    }
    std::error_code there_ec;
    return HashBytes(key, options_key_) != old_site_key_ || failed ||
           !fs::exists(OutPath("index.html"), there_ec);
  };
  std::string early_dot;
  std::string svg;
  std::string svg_why;
  bool svg_ok = false;
  std::thread early;
  if (site_needed()) {
    std::vector<ProgramEntry> expected;
    expected.reserve(jobs_.size());
    for (const Job& job : jobs_) expected.push_back(job.entry);
    early_dot = CallGraphDot(BuildCallGraph(expected), expected);
    early = std::thread([&] { svg_ok = SvgOf(early_dot, &svg, &svg_why); });
  }
  RunPass(Pass::kWrite);
  Progress(true);
  if (early.joinable()) early.join();

  RunTotals totals;
  std::vector<ProgramEntry> entries;
  entries.reserve(jobs_.size());
  std::string site_key(kResultsVersion);
  json state_programs = json::object();
  for (size_t i = 0; i < jobs_.size(); ++i) {
    Job& job = jobs_[i];
    ++totals.programs;
    if (!job.entry.ok()) ++totals.failed;
    if (job.reused) ++totals.unchanged;
    totals.lines += job.entry.figures.lines;
    std::ostringstream hex;
    hex << std::hex << keys_[i];
    site_key += job.entry.rel + "=" + hex.str() + ";";
    if (keys_[i] != 0) {
      state_programs[job.entry.rel] = json{{"key", hex.str()}, {"copybooks", copybooks_[i]}};
    }
    entries.push_back(std::move(job.entry));  // the jobs are done with
  }
  uint64_t site = HashBytes(site_key, options_key_);
  bool site_ok = true;
  bool site_there = fs::exists(OutPath("index.html"), ec);
  if (site != old_site_key_ || !site_there || totals.failed > 0) {
    totals.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    const SystemGraph graph = BuildCallGraph(entries);
    std::string dot = CallGraphDot(graph, entries);
    if (dot != early_dot) svg_ok = SvgOf(dot, &svg, &svg_why);
    if (!svg_ok) err_ << "kel: no call-graph.svg: " << svg_why << "\n";
    site_ok = WriteSite(entries, graph, totals, svg_ok ? &svg : nullptr);
  }
  std::ostringstream site_hex;
  site_hex << std::hex << site;
  json state{{"version", kResultsVersion},
             {"site", site_ok ? site_hex.str() : "0"},
             {"programs", std::move(state_programs)}};
  std::string why;
  if (!WriteBytesIfChanged(OutPath(kStateFileName), state.dump() + "\n", guard_, &why)) {
    err_ << "kel: " << why << "\n";
  }

  bool warned = false;
  for (const ProgramEntry& e : entries) {
    const ProgramFigures& f = e.figures;
    if (f.errors + f.warnings + f.dead_code + f.undefined_targets > 0) warned = true;
  }
  totals.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  if (!o_.quiet) {
    std::ostringstream line;
    line << "kel: " << totals.programs << " programs, " << totals.failed << " failed, "
         << totals.unchanged << " unchanged; " << totals.lines << " lines in " << std::fixed
         << std::setprecision(2) << totals.seconds << " s; see "
         << (fs::path(o_.out_dir) / "index.html").string() << "\n";
    out_ << line.str() << std::flush;
  }
  if (totals.failed > 0 || !site_ok) return kKelProgramFailed;
  if (o_.fail_on_warning && warned) return kKelProgramFailed;
  return kKelOk;
}

}  // namespace

int RunKel(const KelOptions& options, const std::string& table_dir, std::ostream& out,
           std::ostream& err, bool terminal) {
  Runner runner(options, table_dir, out, err, terminal);
  return runner.Run();
}

}  // namespace kel
