#include "boxes/frame.h"

#include <memory>
#include <string>

#include "boxes/box_writer.h"
#include "boxes/calls_table.h"
#include "calls/calls_record.h"
#include "platform/lines.h"
#include "platform/process.h"
#include "platform/text_file.h"

namespace kel {
namespace {

enum Param : size_t { kIn, kOut };

constexpr NameParam kParams[] = {
    NameParam("IN", FileRole::kInput, "TXT", "Input file is  ").Asked("Enter input file name"),
    NameParam("OUT", FileRole::kOutput, "BOX", "Output file is ")
        .BaseFrom(kIn)
        .Offered("Enter output box file name [", 60, true),
};
constexpr std::string_view kBanner[] = {" ", "KELFRAME: COBOL comment box generator V1.01", " "};

// Reads the whole calls file into `table`. Writes the error lines and returns false when the
// file cannot be opened or read.
bool ReadCallsFile(Shell& shell, CallTable* table) {
  TextReader reader;
  if (!shell.OpenInput(reader, kIn)) return false;
  TextReaderLines lines(reader, kCallsRecordWidth);
  ReadCalls(lines, table);
  if (reader.failed()) {
    // A read error ends the file early; boxes from part of it would look complete.
    shell.ShowReadFailure(kIn);
    return false;
  }
  return true;
}

// Reads the calls file into a table of section groups, or, when no record names a real
// section, of paragraph groups (a second reading of the file).
bool ReadCallsAtItsLevel(Shell& shell, std::unique_ptr<CallTable>* table) {
  *table = std::make_unique<CallTable>(BoxLevel::kSection);
  if (!ReadCallsFile(shell, table->get())) return false;
  if ((*table)->names_real_section()) return true;
  *table = std::make_unique<CallTable>(BoxLevel::kParagraph);
  return ReadCallsFile(shell, table->get());
}

bool WriteBoxFile(Shell& shell, const CallTable& table) {
  TextWriter writer;
  if (!shell.OpenOutput(writer, kOut)) return false;
  TextWriterLines lines(writer);
  WriteBoxes(table, lines);
  return shell.CommitOutput(writer, kOut);
}

// The calls file read into the call table, the box file written.
int FrameStages(Shell& shell) {
  std::unique_ptr<CallTable> calls;
  if (!ReadCallsAtItsLevel(shell, &calls)) return kExitFailed;
  if (!WriteBoxFile(shell, *calls)) return kExitFailed;
  return shell.Finished();
}

}  // namespace

const ProgramHelp kKelframeHelp = {
    "kelframe", "1.01",
    "Usage: kelframe [IN=]calls [OUT=]boxes\n"
    "Writes a COBOL comment box (CALLED BY / CALLS) for every section of a calls file.\n"
    "  IN   the calls file (extension .TXT when none is given)\n"
    "  OUT  the box file (default: the calls file's name with .BOX)\n"
    "Keys are case-blind; a comma leaves a positional parameter at its default.\n"};

const ProgramDecl kKelframeProgram = {kParams, kBanner, OutputGuard::kAfterBanner,
                                      "KELFRAME FINISHED OK", FrameStages};

}  // namespace kel
