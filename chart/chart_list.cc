#include "chart/chart_list.h"

#include <array>
#include <cassert>

#include "platform/fixed_stack.h"

// The walk is visit(anchor, level 1), where visiting entry e at level L
//   - records e's step (a duplicate too, so that the text list can keep its bars exactly);
//   - stops there for a GOTO or a duplicate;
//   - when e's first child has been marked expanded, records an already-expanded step instead of
//     the children; otherwise visits each child at level L + 1 and marks it expanded after its
//     subtree is walked. Below level 100 no level is opened: the children are neither walked nor
//     marked.
// A child is marked only once its whole subtree is walked, so a cycle is walked down to the depth
// limit. The recursion is kept on an explicit stack of at most 100 frames.

namespace kel {
namespace {

class Walker {
 public:
  explicit Walker(ChartTable& table) : table_(table) {}
  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  ChartWalk Run() {
    const int32_t anchor = table_.anchor();
    if (table_.entry(anchor).first_child != 0) {
      Descend({1, table_.entry(anchor).first_child});
    }
    while (!stack_.empty()) {
      Frame& frame = stack_.Top();
      if (frame.child == 0) {
        stack_.Pop();
        if (!stack_.empty()) NextChild(stack_.Top());
        continue;
      }
      const int level = frame.level + 1;
      const int32_t child = frame.child;
      if (Enter(child, level)) {
        Descend({level, table_.entry(child).first_child});
      } else {
        NextChild(frame);
      }
    }
    return std::move(walk_);
  }

 private:
  struct Frame {
    int level = 0;
    int32_t child = 0;  // the child being walked; 0 when all are done
  };

  // Records entry e's step at `level` (and the already-expanded step where it applies). Returns
  // true when e's children are to be walked next.
  bool Enter(int32_t e, int level) {
    const ChartEntry& entry = table_.entry(e);
    WalkStep step;
    step.name = entry.to;
    step.depth = static_cast<int16_t>(level - 2);
    step.last = entry.next_sibling == 0;
    switch (entry.kind) {
      case ChartEntryKind::kGoneTo:
        step.mark = WalkMark::kGoneTo;
        break;
      case ChartEntryKind::kDuplicate:
        step.mark = WalkMark::kDuplicate;
        break;
      case ChartEntryKind::kPerformed:
      case ChartEntryKind::kRoot:
      case ChartEntryKind::kAnchor:
        step.mark = WalkMark::kPerformed;
        break;
    }
    walk_.steps.push_back(step);
    if (step.mark != WalkMark::kPerformed) return false;
    const int32_t child = entry.first_child;
    if (child == 0) return false;
    if (table_.entry(child).expanded) {
      step.mark = WalkMark::kAlreadyExpanded;
      walk_.steps.push_back(step);
      return false;
    }
    return level < kChartDepthLimit;
  }

  // Enter() opens a level only below the depth limit, so the stack always has room.
  void Descend(const Frame& frame) {
    [[maybe_unused]] const bool pushed = stack_.Push(frame);
    assert(pushed);
  }

  // The child of `frame` is done: mark it and move to its next sibling.
  void NextChild(Frame& frame) {
    ChartEntry& child = table_.entry(frame.child);
    child.expanded = true;
    frame.child = child.next_sibling;
  }

  ChartTable& table_;
  FixedStack<Frame, kChartDepthLimit> stack_;
  ChartWalk walk_;
};

}  // namespace

ChartWalk WalkChart(ChartTable& table) {
  Walker walker(table);
  return walker.Run();
}

std::string ChartWalk::Dump(const NameInterner& names) const {
  std::string out;
  for (const WalkStep& s : steps) {
    static constexpr char kMarks[] = {'P', 'G', 'X', 'E'};
    out += std::to_string(s.depth) + " " + kMarks[static_cast<int>(s.mark)] + " " +
           std::string(names.name(s.name)) + (s.last ? " last\n" : "\n");
  }
  return out;
}

}  // namespace kel
