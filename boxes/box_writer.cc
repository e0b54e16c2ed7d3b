#include "boxes/box_writer.h"

#include <utility>

#include "calls/calls_record.h"
#include "calls/calls_sink.h"
#include "platform/field.h"

namespace kel {
namespace {

// The column layout of a box. Columns 1-6 stay blank, so every line from the top rule to the
// bottom rule is a comment line (asterisk in column 7) that a compiler skips.
constexpr std::string_view kCalledByLabel = "      *  CALLED BY  :   ";
constexpr std::string_view kCallsLabel = "      *  CALLS      :   ";
constexpr std::string_view kMoreLabel = "      *                 ";
constexpr size_t kLabelWidth = 24;       // columns 1-24
constexpr size_t kHeaderIndent = 9;      // the header's name starts in column 10
constexpr size_t kRightEdgeColumn = 72;  // the closing asterisk of a list line
constexpr size_t kRuleIndent = 6;        // rules run from column 7 to column 72
constexpr size_t kRuleWidth = 66;

class BoxLines {
 public:
  explicit BoxLines(LineSink& out) : out_(out) {}

  void Separator() {
    line_.clear();
    Emit();
  }

  // The header kelweave pairs the box by: the name in the form of a section header, or at
  // paragraph level followed by PARAGRAPH., so that kelweave looks for paragraph headers.
  void Header(std::string_view name, BoxLevel level) {
    line_.assign(kHeaderIndent, ' ');
    AppendField(&line_, name, kCallsNameWidth);
    line_.append(level == BoxLevel::kParagraph ? " PARAGRAPH." : " SECTION.");
    Emit();
  }

  void Rule() {
    line_.assign(kRuleIndent, ' ');
    line_.append(kRuleWidth, '*');
    Emit();
  }

  void Middle() {
    line_.assign(kRuleIndent, ' ');
    line_.push_back('*');
    AppendField(&line_, "", kRightEdgeColumn - kRuleIndent - 2);
    line_.push_back('*');
    Emit();
  }

  // A list line: the label and a name in columns 25-54, closed in column 72.
  void Item(std::string_view label, std::string_view name) {
    line_.assign(label);
    AppendField(&line_, name, kCallsNameWidth);
    AppendField(&line_, "", kRightEdgeColumn - 1 - kLabelWidth - kCallsNameWidth);
    line_.push_back('*');
    Emit();
  }

 private:
  // Hands over the line built in line_, as a whole box-file line.
  void Emit() {
    line_.resize(kBoxLineWidth, ' ');
    out_.Write(line_);
  }

  LineSink& out_;
  std::string line_;
};

}  // namespace

void WriteBoxes(const CallTable& table, LineSink& out) {
  BoxLines box(out);
  size_t i = 0;
  while (i < table.size()) {
    const NameId section = table.entry(i).from;
    box.Separator();
    box.Header(table.name(section), table.level());
    box.Rule();

    std::string_view label = kCalledByLabel;
    for (uint32_t j = table.FirstCaller(section); j != kNoEntry; j = table.NextCaller(j)) {
      box.Item(label, table.name(table.entry(j).from));
      label = kMoreLabel;
    }
    if (label == kCalledByLabel) box.Item(label, "NONE");
    box.Middle();

    // The group's entries list what the section performs. ENTRY entries stand for paragraph
    // headers, not calls, so they are never listed, wherever they fall in the group.
    label = kCallsLabel;
    size_t j = i;
    for (; j < table.size() && table.entry(j).from == section; ++j) {
      const CallEntry& e = table.entry(j);
      if (e.kind != EntryKind::kPerform || e.duplicate) continue;
      box.Item(label, table.name(e.to));
      label = kMoreLabel;
    }
    if (label == kCallsLabel) box.Item(label, "NONE");
    box.Rule();
    i = j;
  }
}

std::vector<std::string> MakeBoxLines(const std::vector<std::string>& calls_lines) {
  LinesIn in(calls_lines);
  CallTable sections(BoxLevel::kSection);
  ReadCalls(in, &sections);
  LinesOut out;
  if (sections.names_real_section()) {
    WriteBoxes(sections, out);
  } else {
    // No real section: the boxes are the paragraphs', as kelframe writes them.
    LinesIn again(calls_lines);
    CallTable paragraphs(BoxLevel::kParagraph);
    ReadCalls(again, &paragraphs);
    WriteBoxes(paragraphs, out);
  }
  return std::move(out.lines);
}

std::vector<std::string> MakeBoxLines(const std::vector<CallsRecord>& records) {
  return MakeBoxLines(CallsLines(records));
}

}  // namespace kel
