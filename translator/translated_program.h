// The translated program in one call: runs the translator over a source with the program's
// writer on its items, and writes the file. Takes source and table texts (or files); hands on
// the program's text. Tested by translated_program_test.cc (also through the compiler).
#ifndef KEL_TRANSLATOR_TRANSLATED_PROGRAM_H_
#define KEL_TRANSLATOR_TRANSLATED_PROGRAM_H_

#include <string>
#include <string_view>

#include "flow/sentence_block.h"
#include "platform/console.h"

namespace kel {

// Translates the COBOL source `source` (its text; lines end in LF or CR LF) with the keyword
// table whose text is `table`, and returns the translated program, each line ended by "\n".
// The translator's console lines (its numbered messages) go to `console`. When `flow` is not
// null it is given the sentence blocks as well (the flow analyser writing the calls file named
// `calls_name`).
std::string TranslateProgram(std::string_view source, std::string_view table, Console& console,
                             SentenceSink* flow = nullptr, std::string_view calls_name = "");

// Reads the source file and the table file, and writes the translated program to `out_path`
// (lines ending in CR LF, put in place only when complete). False, with `*reason`, when a file
// cannot be read or written.
[[nodiscard]] bool WriteTranslatedProgram(const std::string& source_path,
                                          const std::string& table_path,
                                          const std::string& out_path, Console& console,
                                          std::string* reason);

}  // namespace kel

#endif  // KEL_TRANSLATOR_TRANSLATED_PROGRAM_H_
