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
  std::string status = reader.Open(path);
  if (status != kStatusOk) {
    *reason = "cannot open " + path + " (file status " + status + ")";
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

}  // namespace

std::string TranslateProgram(std::string_view source, std::string_view table, Console& console,
                             SentenceSink* flow, std::string_view calls_name) {
  NoFlow no_flow;
  CobolWriter writer;
  RunOnce(source, table, console, flow != nullptr ? *flow : no_flow, calls_name, writer);
  if (!writer.clashed()) return writer.text();
  // A label came out under a name the program uses itself, perhaps further on: written again,
  // every label keeps clear of the program's names. The messages were given the first time.
  MemoryConsole quiet;
  CobolWriter again(writer.program_words());
  RunOnce(source, table, quiet, no_flow, "", again);
  return again.text();
}

bool WriteTranslatedProgram(const std::string& source_path, const std::string& table_path,
                            const std::string& out_path, Console& console, std::string* reason) {
  std::string source;
  std::string table;
  if (!ReadWhole(source_path, &source, reason) || !ReadWhole(table_path, &table, reason)) {
    return false;
  }
  std::string program = TranslateProgram(source, table, console);
  TextWriter out;
  if (!out.Open(out_path, reason)) return false;
  size_t pos = 0;
  while (pos < program.size()) {
    size_t end = program.find('\n', pos);
    out.WriteLine(std::string_view(program).substr(pos, end - pos));
    pos = end + 1;
  }
  return out.Commit(reason);
}

}  // namespace kel
