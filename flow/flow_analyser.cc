#include "flow/flow_analyser.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes.h"
#include "platform/text_file.h"

namespace kel {

namespace {

constexpr std::string_view kNameTooLong = "name longer than 40 characters";
constexpr uint64_t kProcedur = flow_words_detail::Eight("PROCEDUR");
// The text of the full stop appended to a sentence.
const decltype(BlockItem::text) kStopText(".");

}  // namespace

bool FlowAnalyser::Output::Open(const std::string& name) {
  name_ = name;
  if (!sink_.Open(name)) {
    failed_ = true;
    return false;
  }
  return true;
}

void FlowAnalyser::Output::Put(const CallsRecord& record) {
  if (failed_) return;
  sink_.Put(record);
  if (sink_.failed()) failed_ = true;
}

bool FlowAnalyser::Output::Commit() {
  if (failed_) return false;
  if (!sink_.Close()) {
    failed_ = true;
    return false;
  }
  return true;
}

void FlowAnalyser::Output::Refuse(const std::string& name, std::string_view reason) {
  name_ = name;
  console_.WriteLine(OutputErrorLine(name, reason));
  failed_ = true;
}

FlowAnalyser::FlowAnalyser(Console& console, CallsSink& sink)
    : console_(console), output_(console, sink), scan_(console, output_) {}

FlowAnalyser::~FlowAnalyser() = default;

void FlowAnalyser::BodySentence() {
  FlowState& state = scan_.state();
  if (state.sentence_reachable && scan_.Passive()) {
    // What the scan and the end of this function do for a reachable sentence the scans only
    // step over.
    scan_.SetCursor(scan_.count() + 1);
    state.flow_flag = CallsFlag::kFallsThrough;
    return;
  }
  if (!state.sentence_reachable) {
    console_.Write("UNREACHABLE CODE FOUND IN PARAGRAPH ");
    console_.Write(state.paragraph.view());
    console_.Write("\n");
    scan_.Write(CallsKind::kDeadCode);
  }
  scan_.Scan();
  if (!state.sentence_reachable) {
    // The no-fall-through marker: nothing after this sentence is reached from it.
    state.flow_flag = CallsFlag::kNoFallThrough;
    scan_.Write(CallsKind::kMarker);
  } else {
    state.flow_flag = CallsFlag::kFallsThrough;
  }
}

void FlowAnalyser::Body() {
  // Most sentences hold no header: the pass that looks for one classifies all their items.
  const int k = scan_.Classify();
  if (k == 0) {
    BodySentence();
    return;
  }
  Header header = HeaderAt(k);
  switch (header.kind) {
    case Header::Kind::kEnd:
      Close();
      return;
    case Header::Kind::kSection:
      SectionHeader(header.name);
      break;
    case Header::Kind::kParagraph:
      scan_.state().paragraph = header.name;
      scan_.Write(CallsKind::kEntry);
      break;
    case Header::Kind::kNone:
      BodySentence();
      return;
    case Header::Kind::kProgram:
      ProgramBoundary();
      return;
    case Header::Kind::kDeclaratives:
      return;
  }
  scan_.state().sentence_reachable = true;
}

int FlowAnalyser::Sentence(SentenceBlock& block) {
  if (phase_ == Phase::kFinished) return code();
  // A sentence reaches the analysis with a full stop at its end: the collector leaves the stop
  // out, so one is appended after the last item (the count itself is left as it is). A block
  // of full capacity is part of a longer sentence and is analysed as it stands.
  const int capacity = std::max(block.capacity, 1);
  int count = std::clamp(block.count, 0, capacity);
  const size_t entries = block.items.size();
  if (static_cast<size_t>(count) > entries) count = static_cast<int>(entries);
  int analysed = count;
  if (count == capacity) {
    console_.WriteLine("Warning - overlength statementoutput may be incorrect");
  } else if (count == 0 || !IsFullStopText(block.items[count - 1])) {
    // The collector keeps an entry free after the last item; a block filled otherwise gets one.
    if (entries <= static_cast<size_t>(count)) block.items.resize(count + 1);
    BlockItem& stop = block.items[count];
    stop.text = kStopText;
    stop.type = '.';
    stop.length = 1;
    analysed = count + 1;
  }
  scan_.SetSentence(&block, analysed);
  // Most calls are sentences of the body.
  if (phase_ == Phase::kBody) [[likely]] {
    Body();
    if (output_.failed()) phase_ = Phase::kFinished;
    return code();
  }
  switch (phase_) {
    case Phase::kFirstCall:
      FirstCall(block);
      break;
    case Phase::kSeeking:
      Seeking();
      break;
    case Phase::kFirstBody:
      FirstBody();
      break;
    case Phase::kBody:
      Body();
      break;
    case Phase::kFinished:
      break;
  }
  if (output_.failed()) phase_ = Phase::kFinished;
  return code();
}

int FlowAnalyser::Finish() {
  if (phase_ != Phase::kFirstCall && phase_ != Phase::kFinished) Close();
  return code();
}

void FlowAnalyser::FirstCall(const SentenceBlock& block) {
  std::string name;
  if (!BindName(block, &name) || !output_.Open(name)) {
    phase_ = Phase::kFinished;
    return;
  }
  phase_ = Phase::kSeeking;
  Seeking();
}

bool FlowAnalyser::BindName(const SentenceBlock& block, std::string* name) {
  // The block holds the whole completed name, which is the name the translator confirmed.
  *name = std::string(block.file_name.trimmed());
  while (IsBlank(*name)) {
    console_.WriteLine("OUTPUT FILE NAME?");
    std::string answer;
    if (!console_.ReadLine(&answer)) {
      console_.WriteLine(kConsoleEndedLine);
      output_.MarkFailed();
      return false;
    }
    // Spaces typed before the name are not part of it. A typed name longer than a name field
    // is refused, as at every other prompt: cut, it would be the name of another file.
    answer.erase(0, std::min(answer.find_first_not_of(' '), answer.size()));
    *name = std::string(TrimRight(answer));
    if (name->size() > kNameWidth) {
      output_.Refuse(name->substr(0, kNameWidth), kNameTooLong);
      return false;
    }
  }
  return true;
}

void FlowAnalyser::Seeking() {
  bool end = false;
  if (ProcedureDivisionHeader(&end)) {
    phase_ = Phase::kFirstBody;
  } else if (end) {
    // No record can have been written: the (empty) file is put in place at once rather than
    // on a further call that may never come.
    Close();
  }
}

void FlowAnalyser::FirstBody() {
  Header header = ScanHeader();
  switch (header.kind) {
    case Header::Kind::kEnd:
      Close();
      return;
    case Header::Kind::kSection:
      SectionHeader(header.name);
      break;
    case Header::Kind::kParagraph:
      // A program without sections: its paragraphs are listed under an unnamed section.
      scan_.state().section.Assign("UNNAMED SECTION");
      scan_.state().paragraph = header.name;
      scan_.Write(CallsKind::kEntry);
      break;
    case Header::Kind::kNone:
      // The first sentence of code before the first paragraph of an unsectioned program is not
      // analysed in the plain mode. Modern programs often start their main line there, so with
      // COBOL-85 scope it is analysed as the sentences after it are, under blank names.
      if (scan_.options().cobol85_scope) {
        phase_ = Phase::kBody;
        BodySentence();
        return;
      }
      break;
    case Header::Kind::kProgram:
      ProgramBoundary();
      return;
    case Header::Kind::kDeclaratives:
      // The first section of the declaratives is the first header.
      return;
  }
  scan_.state().sentence_reachable = true;
  phase_ = Phase::kBody;
}

void FlowAnalyser::Close() {
  output_.Commit();
  phase_ = Phase::kFinished;
}

bool FlowAnalyser::ProcedureDivisionHeader(bool* end) const {
  // By pointer: every item of every sentence before the procedure division passes here.
  const BlockItem* const items = scan_.items();
  const BlockItem* const past = items + scan_.count();
  for (const BlockItem* item = items; item != past; ++item) {
    if (item->type == '$') {
      *end = true;
      return false;
    }
    // Most sentences before the procedure division are data descriptions: their items are
    // told from PROCEDURE by their first eight characters before the table is probed.
    if (LoadEight(item->text.view().data()) == kProcedur &&
        FlowTextOf(*item) == FlowText::kProcedure) {
      for (const BlockItem* next = item; next != past; ++next) {
        if (FlowTextOf(*next) == FlowText::kDivision) return true;
      }
      return false;
    }
  }
  return false;
}

FlowAnalyser::Header FlowAnalyser::ScanHeader() {
  // The header is the first area-A name of the sentence; the pass that finds it gives the items
  // before it their words for the scans.
  const int k = scan_.Classify();
  if (k == 0) return Header();
  return HeaderAt(k);
}

FlowAnalyser::Header FlowAnalyser::HeaderAt(int k) const {
  Header header;
  const BlockItem& item = scan_.At(k);
  if (item.type == '$') {
    header.kind = Header::Kind::kEnd;
    return header;
  }
  std::memcpy(&header.name[0], item.text.view().data(), Field<30>::size());
  header.kind = Header::Kind::kParagraph;
  // Reserved words in area A that are never procedure names: the divisions of a nested or
  // following program, END PROGRAM, and the bounds of the declaratives.
  const FlowText name = FlowTextOf(item);
  FlowText next = FlowText::kNone;  // of the next word item
  for (int j = k + 1; j <= scan_.count(); ++j) {
    if (scan_.At(j).type == 'W') {
      next = FlowTextOf(scan_.At(j));
      break;
    }
  }
  const bool division = next == FlowText::kDivision;
  if ((division && (name == FlowText::kIdentification || name == FlowText::kId ||
                    name == FlowText::kEnvironment || name == FlowText::kData)) ||
      (name == FlowText::kEnd && next == FlowText::kProgram)) {
    header.kind = Header::Kind::kProgram;
    return header;
  }
  if (name == FlowText::kDeclaratives ||
      (name == FlowText::kEnd && next == FlowText::kDeclaratives)) {
    header.kind = Header::Kind::kDeclaratives;
    return header;
  }
  for (int j = k + 1; j <= scan_.count(); ++j) {
    if (FlowTextOf(scan_.At(j)) == FlowText::kSection) {
      header.kind = Header::Kind::kSection;
      break;
    }
  }
  return header;
}

void FlowAnalyser::SectionHeader(const Field<30>& name) {
  scan_.state().section = name;
  scan_.state().paragraph.Assign("UNNAMED PARAGRAPH");
}

// A nested program (or the next program of the file) starts, or the current one ends: its
// procedure division is sought afresh, under its own names.
void FlowAnalyser::ProgramBoundary() {
  FlowState& state = scan_.state();
  state.section.Clear();
  state.paragraph.Clear();
  state.flow_flag = CallsFlag::kBlank;
  state.sentence_reachable = true;
  phase_ = Phase::kSeeking;
}

}  // namespace kel
