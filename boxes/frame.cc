#include "boxes/frame.h"

#include <memory>
#include <string>

#include "boxes/box_writer.h"
#include "boxes/calls_table.h"
#include "calls/calls_record.h"
#include "commline/commline.h"
#include "platform/dialogue.h"
#include "platform/field.h"
#include "platform/file_name.h"
#include "platform/lines.h"
#include "platform/process.h"
#include "platform/text_file.h"

namespace kel {
namespace {

constexpr std::string_view kBanner = "KELFRAME: COBOL comment box generator V1.01";
constexpr size_t kPromptWidth = 60;

struct Names {
  std::string input;
  std::string output;
};

// The start-up dialogue: asks for a missing input name, completes both names (.TXT, .BOX, the
// output's base from the input) and offers the output name when none was given.
bool SettleNames(Console& console, const ParamTable& table, Names* names) {
  std::string input(table[0].value.view());
  while (IsBlank(input)) {
    console.WriteLine("Enter input file name");
    if (!ReadNameAnswer(console, &input)) return false;
  }
  NameParts in = SplitName(input);
  if (in.ext.empty()) in.ext = "TXT";

  // An output name's blank base becomes the input base, its blank extension BOX.
  auto output_parts = [&in](std::string_view name) {
    NameParts out = SplitName(name);
    if (out.base.empty()) out.base = in.base;
    if (out.ext.empty()) out.ext = "BOX";
    return out;
  };
  std::string_view given = table[1].value.view();
  NameParts out = output_parts(given);
  if (IsBlank(given)) {
    std::string prompt =
        "Enter output box file name [" + BuildName(out.base, out.ext, kPromptWidth) + "]";
    console.WriteLine(Pad(prompt, kPromptWidth));
    std::string answer;
    if (!ReadNameAnswer(console, &answer)) return false;
    if (!IsBlank(answer)) out = output_parts(answer);
  }
  names->input = BuildName(in.base, in.ext, kCompletedNameWidth);
  names->output = BuildName(out.base, out.ext, kCompletedNameWidth);
  return true;
}

// Reads the whole calls file into `table`. Writes the error lines and returns false when the
// file cannot be opened or read.
bool ReadCallsFile(Console& console, const std::string& name, CallTable* table) {
  TextReader reader;
  std::string status = reader.Open(name);
  if (status != kStatusOk) {
    console.WriteLine("FILE STATUS <" + status + "> OPENING INPUT FILE " + name);
    if (status == kStatusNotFound) console.WriteLine("SPECIFIED FILE DOES NOT EXIST");
    return false;
  }
  TextReaderLines lines(reader, kCallsRecordWidth);
  ReadCalls(lines, table);
  if (reader.failed()) {
    // A read error ends the file early; boxes from part of it would look complete.
    console.WriteLine("FILE STATUS <" + std::string(kStatusOther) + "> READING INPUT FILE " + name);
    return false;
  }
  return true;
}

// Reads the calls file into a table of section groups, or, when no record names a real
// section, of paragraph groups (a second reading of the file).
bool ReadCallsAtItsLevel(Console& console, const std::string& name,
                         std::unique_ptr<CallTable>* table) {
  *table = std::make_unique<CallTable>(BoxLevel::kSection);
  if (!ReadCallsFile(console, name, table->get())) return false;
  if ((*table)->names_real_section()) return true;
  *table = std::make_unique<CallTable>(BoxLevel::kParagraph);
  return ReadCallsFile(console, name, table->get());
}

bool WriteBoxFile(Console& console, const std::string& name, const CallTable& table) {
  TextWriter writer;
  std::string reason;
  if (!writer.Open(name, &reason)) {
    console.WriteLine(OutputErrorLine(name, reason));
    return false;
  }
  TextWriterLines lines(writer);
  WriteBoxes(table, lines);
  if (!writer.Commit(&reason)) {
    console.WriteLine(OutputErrorLine(name, reason));
    return false;
  }
  return true;
}

}  // namespace

int RunKelframe(Console& console, std::string_view command_tail) {
  ParamTable table;
  table[0].key.Assign("IN");
  table[1].key.Assign("OUT");
  Commline(2, table, command_tail, console);

  Names names;
  if (!SettleNames(console, table, &names)) return kExitFailed;
  console.WriteLine("Input file is  " + names.input);
  console.WriteLine("Output file is " + names.output);
  console.WriteLine(" ");
  console.WriteLine(kBanner);
  console.WriteLine(" ");
  if (SameFile(names.output, names.input)) {
    console.WriteLine(kSameFileLine);
    return kExitFailed;
  }

  std::unique_ptr<CallTable> calls;
  if (!ReadCallsAtItsLevel(console, names.input, &calls)) return kExitFailed;
  if (!WriteBoxFile(console, names.output, *calls)) return kExitFailed;
  console.WriteLine("KELFRAME FINISHED OK");
  return kExitOk;
}

}  // namespace kel
