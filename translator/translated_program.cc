#include "translator/translated_program.h"

#include <utility>

#include "platform/text_file.h"
#include "translator/cobol_writer.h"
#include "translator/driver.h"
#include "translator/reader.h"

namespace kel {
namespace {

class NoFlow final : public SentenceSink {
 public:
  int Sentence(SentenceBlock& /*block*/) override { return 0; }
};

// One pass of the translator with the writer on its items.
void RunOnce(std::string_view source, std::string_view table, Console& console, SentenceSink& flow,
             std::string_view calls_name, CobolWriter& writer) {
  TextRecordSource records{std::string(source)};
  Translator translator(console, flow, records);
  translator.SetCallsFileName(calls_name);
  TextRecordSource table_lines{std::string(table)};
  translator.LoadTable(table_lines);
  translator.SetItemTap(&writer);
  translator.Run();
}

bool ReadWhole(const std::string& path, std::string* text, std::string* reason) {
  TextReader reader;
  OpenStatus status = reader.Open(path);
  if (status != OpenStatus::kOk) {
    *reason = "cannot open " + path + " (file status " + std::string(StatusCode(status)) + ")";
    return false;
  }
  std::string line;
  text->clear();
  while (reader.ReadLine(1 << 20, &line)) {
    text->append(line);
    text->push_back('\n');
  }
  if (reader.failed()) {
    *reason = "cannot read " + path;
    return false;
  }
  return true;
}

class ToString final : public TextSink {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

class ToFile final : public TextSink {
 public:
  explicit ToFile(TextWriter& file) : file_(file) {}
  void Write(std::string_view text) override { file_.Write(text); }

 private:
  TextWriter& file_;
};

// Writes the program to `out`, lines ended by CR LF with `crlf`, else by LF. `restart` is
// called before the program is written a second time.
template <typename Restart>
void Translate(std::string_view source, std::string_view table, Console& console,
               SentenceSink* flow, std::string_view calls_name, bool crlf, TextSink& out,
               Restart restart) {
  NoFlow no_flow;
  CobolWriter writer({}, crlf, &out);
  RunOnce(source, table, console, flow != nullptr ? *flow : no_flow, calls_name, writer);
  if (!writer.clashed()) return;
  // A label came out under a name the program uses itself, perhaps further on: written again,
  // every label keeps clear of the program's names. The messages were given the first time.
  restart();
  MemoryConsole quiet;
  CobolWriter again(writer.program_words(), crlf, &out);
  RunOnce(source, table, quiet, no_flow, "", again);
}

}  // namespace

std::string TranslateProgram(std::string_view source, std::string_view table, Console& console,
                             SentenceSink* flow, std::string_view calls_name) {
  ToString out;
  Translate(source, table, console, flow, calls_name, false, out, [&out] { out.text().clear(); });
  return std::move(out.text());
}

bool WriteTranslatedProgram(const std::string& source_path, const std::string& table_path,
                            const std::string& out_path, Console& console, std::string* reason) {
  std::string source;
  std::string table;
  if (!ReadWhole(source_path, &source, reason) || !ReadWhole(table_path, &table, reason)) {
    return false;
  }
  TextWriter out;
  if (!out.Open(out_path, reason)) return false;
  ToFile to_file(out);
  bool reopened = true;
  Translate(source, table, console, nullptr, "", true, to_file, [&] {
    out.Abandon();
    reopened = out.Open(out_path, reason);
  });
  return reopened && out.Commit(reason);
}

}  // namespace kel
