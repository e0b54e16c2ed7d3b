// Fuzz target for the command line: arguments -> cut-value check -> command tail ->
// COMMLINE. The first byte picks the parameter count, the rest are the arguments, split at NUL
// bytes (an argument never holds one). In memory only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "commline/commline.h"
#include "platform/console.h"
#include "platform/process.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int count = data[0] % kel::kParamTableSize;
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<std::string> words = {"prog"};
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('\0', start);
    if (end == std::string::npos) end = rest.size();
    words.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  const int argc = static_cast<int>(argv.size());

  // A parameter refused as cut is a piece of the whole argument line.
  const std::string line = kel::ArgumentLine(argc, argv.data());
  std::string cut = kel::FindCutParameter(count, line);
  Check(cut.empty() || line.find(cut) != std::string::npos);
  std::string tail = kel::CommandTail(argc, argv.data());
  Check(tail.size() <= kel::kCommandTailWidth);

  static const char* const kKeys[] = {"IN", "OUT", "TAB", "SRC", "A", "B", "C", "D", "E", "F",
                                      "G",  "H",   "I",   "J",   "K", "L", "M", "N", "O", "P"};
  kel::ParamTable table;
  for (int i = 0; i < count; ++i) {
    table[i].key.Assign(kKeys[i]);
    table[i].value.Assign(i == 2 ? "COBTABLE.TXT" : "");
  }
  const kel::ParamTable before = table;
  kel::MemoryConsole console;
  Check(kel::Commline(count, table, tail, console) == 0);

  // Keys stay; each value is its default or a run of characters taken from the tail.
  const std::string_view scanned = std::string_view(tail).substr(0, 200);
  for (int i = 0; i < kel::kParamTableSize; ++i) {
    Check(table[i].key == before[i].key);
    if (i >= count) {
      Check(table[i].value == before[i].value);
      continue;
    }
    std::string_view v = table[i].value.trimmed();
    Check(table[i].value == before[i].value || scanned.find(v) != std::string_view::npos);
  }
  // The confirmation: a title line and one line of 51 characters per parameter (a value may
  // hold a line feed of its own, so the lines are measured, not split). Before it, only the
  // warnings of unknown keys.
  const std::string& out = console.output();
  const size_t confirmation = 23 + static_cast<size_t>(count) * 52;
  Check(out.size() >= confirmation);
  const std::string_view warnings = std::string_view(out).substr(0, out.size() - confirmation);
  Check(warnings.empty() ||
        (warnings.rfind("WARNING - UNKNOWN KEY ", 0) == 0 && warnings.size() >= 9 &&
         warnings.substr(warnings.size() - 9) == " IGNORED\n"));
  const std::string_view confirm = std::string_view(out).substr(warnings.size());
  Check(confirm.compare(0, 23, "Parameter confirmation\n") == 0);
  for (int i = 0; i < count; ++i) Check(confirm[23 + i * 52 + 51] == '\n');
  return 0;
}
