#include "chart/text_chart.h"

#include <array>
#include <string>

#include "chart/chart_list.h"
#include "chart/chart_model.h"

// A step at level L (its depth plus 2; the title is level 1)
//   - sets the bar of level L, builds the line (the bars or spaces of levels 2 to L, then "__" and
//     the name, "__>> " for a GOTO) and clears the bar of level L when the step is the last of its
//     siblings, so its own line still shows the bar and the lines of its subtree do not;
//   - is written unless it is a duplicate; a duplicate still sets and clears its bar.
// An already-expanded step writes the bars of levels 2 to L as they are after the step before it,
// then "   *** Already expanded above". Lines are cut at column 132, so deep names lose their ends.

namespace kel {
namespace {

constexpr std::string_view kBar = "   |";
constexpr std::string_view kNoBar = "    ";
constexpr std::string_view kAlreadyExpanded = "   *** Already expanded above";

class TextList {
 public:
  TextList(const NameInterner& names, ChartOut& out, const ChartGraph* marks_from)
      : names_(names), out_(out), marks_from_(marks_from) {
    line_.reserve(kChartLineWidth + 40);
  }
  TextList(const TextList&) = delete;
  TextList& operator=(const TextList&) = delete;

  void Write(const ChartWalk& walk, std::string_view title) {
    out_.WriteLine(title);
    if (marks_from_ != nullptr && ShowsUndefined(walk)) out_.WriteLine(kUndefinedNote);
    for (const WalkStep& step : walk.steps) {
      const int level = step.depth + 2;
      if (step.mark == WalkMark::kAlreadyExpanded) {
        StartLine(level);
        line_.append(kAlreadyExpanded);
        Emit();
        continue;
      }
      bar_[level] = true;
      StartLine(level);
      line_.append(step.mark == WalkMark::kGoneTo ? "__>> " : "__");
      line_.append(names_.name(step.name));
      if (marks_from_ != nullptr && !marks_from_->Defined(step.name)) line_.append(kUndefinedMark);
      if (step.last) bar_[level] = false;
      if (step.mark != WalkMark::kDuplicate) Emit();
    }
  }

 private:
  // The bars or spaces of levels 2 to `level`.
  void StartLine(int level) {
    line_.clear();
    for (int k = 2; k <= level && line_.size() < kChartLineWidth; ++k) {
      line_.append(bar_[k] ? kBar : kNoBar);
    }
  }

  void Emit() {
    if (line_.size() > kChartLineWidth) line_.resize(kChartLineWidth);
    out_.WriteLine(line_);
  }

  bool ShowsUndefined(const ChartWalk& walk) const {
    for (const WalkStep& step : walk.steps) {
      if (step.mark != WalkMark::kDuplicate && step.mark != WalkMark::kAlreadyExpanded &&
          !marks_from_->Defined(step.name)) {
        return true;
      }
    }
    return false;
  }

  const NameInterner& names_;
  ChartOut& out_;
  const ChartGraph* marks_from_;
  std::array<bool, kChartDepthLimit + 1> bar_{};  // per level 1 to 100: draw the bar
  std::string line_;
};

class TextChart final : public ChartWriter {
 public:
  bool Write(const ChartModel& model, ChartOut& out, std::string*) const override {
    const ChartGraph* marks =
        model.graph.level() == ChartLevel::kParagraph ? &model.graph : nullptr;
    WriteTextList(model.top_down, model.names(), kTopDownTitle, out, marks);
    if (model.has_bottom_up) {
      out.WriteLine("");  // the separator line of 132 spaces
      WriteTextList(model.bottom_up, model.names(), kBottomUpTitle, out, marks);
    }
    return true;
  }
};

}  // namespace

void WriteTextList(const ChartWalk& walk, const NameInterner& names, std::string_view title,
                   ChartOut& out, const ChartGraph* marks_from) {
  TextList list(names, out, marks_from);
  list.Write(walk, title);
}

const ChartWriter& TextChartWriter() {
  static const TextChart writer;
  return writer;
}

}  // namespace kel
