#include "chart/chart_list.h"

#include <array>
#include <cassert>
#include <string>

// The walk is visit(anchor, level 1), where visiting entry e at level L
//   - sets the bar of level L, builds e's line (the bars or spaces of levels 2 to L, then "__"
//     and the to-name, "__>> " for a GOTO) and clears the bar of level L when e is the last of
//     its siblings, so e's own line still shows it and the lines of its subtree do not;
//   - writes the line unless e is a duplicate; stops there for a GOTO or a duplicate;
//   - when e's first child has been marked expanded, writes "*** Already expanded above" instead
//     of the children; otherwise visits each child at level L + 1 and marks it expanded after its
//     subtree is written. Below level 100 no level is opened: the children are neither written
//     nor marked.
// A child is marked only once its whole subtree is written, so a cycle is drawn down to the depth
// limit. The recursion is kept on an explicit stack of at most 100 frames.

namespace kel {
namespace {

constexpr std::string_view kBar = "   |";
constexpr std::string_view kNoBar = "    ";
constexpr std::string_view kAlreadyExpanded = "   *** Already expanded above";

// A stack of at most N items.
template <typename T, size_t N>
class FixedStack {
 public:
  bool empty() const { return size_ == 0; }
  void push(const T& item) {
    assert(size_ < N);
    items_[size_++] = item;
  }
  void pop() { --size_; }
  T& top() { return items_[size_ - 1]; }

 private:
  std::array<T, N> items_{};
  size_t size_ = 0;
};

class Walker {
 public:
  Walker(ChartTable& table, std::string_view title, const ChartSink& sink)
      : table_(table), title_(title), sink_(sink) {
    line_.reserve(kChartLineWidth + 40);
  }
  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  void Run() {
    const int32_t anchor = table_.anchor();
    if (Enter(anchor, 1)) stack_.push({1, table_.entry(anchor).first_child});
    while (!stack_.empty()) {
      Frame& frame = stack_.top();
      if (frame.child == 0) {
        stack_.pop();
        if (!stack_.empty()) NextChild(stack_.top());
        continue;
      }
      const int level = frame.level + 1;
      const int32_t child = frame.child;
      if (Enter(child, level)) {
        stack_.push({level, table_.entry(child).first_child});
      } else {
        NextChild(frame);
      }
    }
  }

 private:
  struct Frame {
    int level = 0;
    int32_t child = 0;  // the child being walked; 0 when all are done
  };

  // Writes entry e's line at `level` (and the already-expanded line where it applies). Returns
  // true when e's children are to be walked next.
  bool Enter(int32_t e, int level) {
    const ChartEntry& entry = table_.entry(e);
    bar_[level] = true;
    if (level == 1) {
      line_.assign(title_);
    } else {
      StartLine(level);
      line_.append(entry.kind == ChartEntryKind::kGoneTo ? "__>> " : "__");
      line_.append(table_.name(entry.to));
    }
    if (entry.next_sibling == 0) bar_[level] = false;
    if (entry.kind != ChartEntryKind::kDuplicate) Emit();
    if (entry.kind == ChartEntryKind::kGoneTo || entry.kind == ChartEntryKind::kDuplicate)
      return false;
    const int32_t child = entry.first_child;
    if (child == 0) return false;
    if (table_.entry(child).expanded) {
      StartLine(level);
      line_.append(kAlreadyExpanded);
      Emit();
      return false;
    }
    return level < kChartDepthLimit;
  }

  // The child of `frame` is done: mark it and move to its next sibling.
  void NextChild(Frame& frame) {
    ChartEntry& child = table_.entry(frame.child);
    child.expanded = true;
    frame.child = child.next_sibling;
  }

  // The bars or spaces of levels 2 to `level`.
  void StartLine(int level) {
    line_.clear();
    for (int k = 2; k <= level && line_.size() < kChartLineWidth; ++k) {
      line_.append(bar_[k] ? kBar : kNoBar);
    }
  }

  void Emit() {
    if (line_.size() > kChartLineWidth) line_.resize(kChartLineWidth);
    sink_(line_);
  }

  ChartTable& table_;
  const std::string_view title_;
  const ChartSink& sink_;
  std::array<bool, kChartDepthLimit + 1> bar_{};  // per level 1 to 100: draw the bar
  FixedStack<Frame, kChartDepthLimit> stack_;
  std::string line_;
};

}  // namespace

void WalkChart(ChartTable& table, std::string_view title, const ChartSink& sink) {
  Walker walker(table, title, sink);
  walker.Run();
}

}  // namespace kel
