/*
 * Turns main's arguments into the text the programs work on, and answers the help and version
 * options. ArgumentLine gives the whole text and CommandTail a cut copy, so a check for overlong
 * values has to use the former.
 */
#include "platform/process.h"

namespace kel {

std::string ArgumentLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line.push_back(' ');
    line.append(argv[i]);
  }
  return line;
}

std::string CommandTail(int argc, const char* const* argv) {
  std::string tail = ArgumentLine(argc, argv);
  if (tail.size() > kCommandTailWidth) tail.resize(kCommandTailWidth);
  return tail;
}

bool AnswerHelpOrVersion(int argc, const char* const* argv, const ProgramHelp& help,
                         Console& console, std::string_view table_folder) {
  // argc counts the program name too, so 2 means exactly one argument; --help next to another
  // argument is not answered here.
  if (argc != 2) return false;
  const std::string_view arg = argv[1];
  if (arg == "--version") {
    console.WriteLine(std::string(help.name) + " " + std::string(help.version));
    return true;
  }
  if (arg != "--help" && arg != "-h") return false;
  console.Write(help.usage);
  if (!table_folder.empty()) {
    console.WriteLine("Installed keyword tables: " + std::string(table_folder));
  }
  return true;
}

std::string OverlongValueLine(std::string_view argument, size_t width) {
  return "ERROR - PARAMETER LONGER THAN " + std::to_string(width) +
         " CHARACTERS: " + std::string(argument);
}

}  // namespace kel
