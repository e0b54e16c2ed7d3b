// The chart as one self-contained HTML page: the SVG picture, the top-down and bottom-up lists
// as collapsible trees, a search box that highlights a name in the picture and in both trees,
// and a panel that clicking a name opens with its CALLED BY and CALLS lists and its records.
// Styles, script and data stand in the page, so it opens without any network.
#include <string>
#include <vector>

#include "chart/call_graph.h"
#include "chart/chart_writer.h"
#include "chart/dot_chart.h"
#include "chart/markup.h"
#include "chart/svg_chart.h"

// The trees follow the walks of the text chart, with one change: a name met again below itself
// (a cycle of PERFORMs) is shown once more, marked as a cycle, and not opened again, so a cycle
// does not draw a staircase down to the depth limit.

namespace kel {
namespace {

// The class names here are the ones Tree::Item and the script set, so a rename has to happen in
// all three. The mark before a GO TO name is added by the goto rule and is not part of the
// element's text. The picture rules rely on Graphviz giving each node a group of class node with a
// polygon or path inside.
constexpr std::string_view kStyle = R"(
body { font: 14px/1.4 system-ui, sans-serif; margin: 0; color: #1a1a1a; }
header { display: flex; gap: 1em; align-items: center; padding: .6em 1em; background: #24344d;
  color: #fff; position: sticky; top: 0; z-index: 1; }
header h1 { font-size: 1.1em; margin: 0; font-weight: 600; }
header input { font: inherit; padding: .2em .5em; width: 16em; }
#found { font-size: .9em; opacity: .85; }
main { display: grid; grid-template-columns: minmax(0, 3fr) minmax(16em, 2fr); gap: 1em;
  padding: 1em; }
#picture { overflow: auto; border: 1px solid #d0d7de; border-radius: 6px; padding: .5em;
  max-height: 80vh; }
#picture.fit svg { max-width: 100%; height: auto; }
header button { font: inherit; padding: .2em .6em; }
#picture g.node { cursor: pointer; }
#picture g.node.hit polygon, #picture g.node.hit path { fill: #ffe066; }
#picture g.node.chosen polygon, #picture g.node.chosen path { stroke: #0b57d0;
  stroke-width: 3; }
.trees details > summary { font-weight: 600; cursor: pointer; margin: .3em 0; }
ul.tree, ul.tree ul { list-style: none; margin: 0; padding-left: 1.2em; }
ul.tree { padding-left: .2em; }
ul.tree li > details > summary { font-weight: normal; margin: 0; }
.name { cursor: pointer; border-radius: 3px; padding: 0 .15em; font-family: ui-monospace,
  monospace; }
.name.hit { background: #ffe066; }
.name.chosen { outline: 2px solid #0b57d0; }
.name.undefined { color: #b00020; font-style: italic; }
.goto::before { content: ">> "; color: #666; }
.note { color: #666; font-size: .85em; font-style: italic; }
#info { border: 1px solid #d0d7de; border-radius: 6px; padding: .5em 1em; margin-top: 1em; }
#info h2 { font-size: 1.1em; margin: .2em 0; font-family: ui-monospace, monospace; }
#info h3 { font-size: .9em; margin: .8em 0 .2em; }
#info ul, #info ol { margin: 0; padding-left: 1.4em; font-family: ui-monospace, monospace; }
)";

// Ties trees, picture and data together by node number: a tree name carries it in data-node, a
// picture group in its id, so n3 gives 3, and it indexes data.nodes. Typing marks the names that
// contain the text in any letter case and opens the branches around tree hits; a click fills the
// panel through show, as do the names listed inside the panel. It runs as soon as it is read, so
// the elements it looks up must stand before it in the page.
constexpr std::string_view kScript = R"(
(function () {
  const data = JSON.parse(document.getElementById('chart-data').textContent);
  const search = document.getElementById('search');
  const found = document.getElementById('found');
  const info = document.getElementById('info');
  const svgNodes = Array.from(document.querySelectorAll('#picture g.node'));
  const treeNames = Array.from(document.querySelectorAll('.trees .name'));
  const nodeOf = (el) => Number(el.dataset.node !== undefined ? el.dataset.node
                                                              : el.id.slice(1));
  function mark(cls, test) {
    let n = 0;
    for (const el of treeNames.concat(svgNodes)) {
      const on = test(nodeOf(el));
      el.classList.toggle(cls, on);
      if (on) n++;
    }
    return n;
  }
  function find() {
    const q = search.value.trim().toUpperCase();
    if (!q) { mark('hit', () => false); found.textContent = ''; return; }
    const hits = new Set();
    data.nodes.forEach((node, i) => { if (node.name.toUpperCase().includes(q)) hits.add(i); });
    mark('hit', (i) => hits.has(i));
    for (const el of treeNames) {
      if (!el.classList.contains('hit')) continue;
      for (let d = el.closest('details'); d; d = d.parentElement.closest('details')) d.open = true;
    }
    found.textContent = hits.size === 1 ? '1 name' : hits.size + ' names';
  }
  function fill(id, items) {
    const list = document.getElementById(id);
    list.replaceChildren();
    if (items.length === 0) {
      const li = document.createElement('li');
      li.textContent = 'NONE';
      list.appendChild(li);
    }
    for (const item of items) {
      const li = document.createElement('li');
      if (item.node !== undefined) {
        const span = document.createElement('span');
        span.className = 'name';
        span.dataset.node = item.node;
        span.textContent = item.text;
        span.addEventListener('click', () => show(item.node));
        li.appendChild(span);
      } else {
        li.textContent = item.text;
      }
      list.appendChild(li);
    }
  }
  function show(i) {
    const node = data.nodes[i];
    document.getElementById('info-name').textContent = node.name;
    document.getElementById('info-kind').textContent = node.note;
    fill('called-by', node.called_by.map((c) => ({node: c[0], text: c[1]})));
    fill('calls', node.calls.map((c) => ({node: c[0], text: c[1]})));
    fill('records', node.records.map((r) => ({text: r})));
    info.hidden = false;
    mark('chosen', (j) => j === i);
  }
  search.addEventListener('input', find);
  // A large graph is drawn at its own size and scrolls; the button fits it to the width instead.
  const fit = document.getElementById('fit');
  fit.addEventListener('click', () => {
    const on = document.getElementById('picture').classList.toggle('fit');
    fit.textContent = on ? 'Actual size' : 'Fit to width';
  });
  // A name opens its panel; the triangle beside it opens and closes its subtree.
  for (const el of treeNames) {
    el.addEventListener('click', (event) => { event.preventDefault(); show(nodeOf(el)); });
  }
  for (const el of svgNodes) el.addEventListener('click', () => show(nodeOf(el)));
})();
)";

// One name of a tree and what hangs under it.
struct TreeItem {
  int32_t node = -1;
  bool gone_to = false;
  bool expanded_above = false;
  // Set when an item above it on the same path has the same node; its own subtree is then left
  // out.
  bool cycle = false;
  // Indexes into Tree's items_ rather than pointers, which would break when that vector grows.
  std::vector<int32_t> children;
};

// Rebuilds a tree from a walk, which lists its steps in order with a depth for each, and prints it
// as nested lists. Items live in items_ and refer to each other by index; roots_ holds those at
// depth 0. The graph is kept by reference and must outlive the tree.
class Tree {
 public:
  Tree(const CallGraph& graph, const ChartWalk& walk) : graph_(graph) {
    std::vector<int32_t> open;  // the items on the path to the current depth
    int skip_below = -1;        // steps deeper than this stand under a cycle: left out
    for (const WalkStep& step : walk.steps) {
      const int depth = step.depth;
      // With a cycle found at depth 3, steps at 4 and deeper are passed over; the next step at 3
      // or less ends the skipping and is handled normally.
      if (skip_below >= 0 && depth > skip_below) continue;
      skip_below = -1;
      if (step.mark == WalkMark::kDuplicate) continue;
      if (step.mark == WalkMark::kAlreadyExpanded) {
        if (static_cast<size_t>(depth) < open.size()) items_[open[depth]].expanded_above = true;
        continue;
      }
      const int32_t node =
          step.mark == WalkMark::kGoneTo ? graph.TargetOf(step.name) : graph.NodeOf(step.name);
      // A negative node means the name has none. A depth beyond the path's length has no parent to
      // hang from, while a depth equal to it is one level below the last item.
      if (node < 0 || static_cast<size_t>(depth) > open.size()) continue;
      // Keeps just the ancestors: after a path of four items, a step at depth 2 keeps those at 0
      // and 1 and becomes open[2] itself.
      open.resize(depth);
      TreeItem item;
      item.node = node;
      item.gone_to = step.mark == WalkMark::kGoneTo;
      // Only the items above are compared, so a name that recurs in another branch is not a cycle.
      for (int32_t up : open) item.cycle = item.cycle || items_[up].node == node;
      if (item.cycle) skip_below = depth;
      // Taken before the push so that it names the new item. The parent's child list is reached
      // only after the push, as growth of items_ moves the items.
      const int32_t index = static_cast<int32_t>(items_.size());
      items_.push_back(item);
      (open.empty() ? roots_ : items_[open.back()].children).push_back(index);
      open.push_back(index);
    }
  }

  std::string Html(std::string_view id) const {
    std::string html = "<ul class=\"tree\" id=\"" + std::string(id) + "\">\n";
    for (int32_t r : roots_) Item(r, &html);
    return html + "</ul>\n";
  }

 private:
  // Writes an item and, by recursion, all below it. A leaf is a plain list entry without a
  // triangle; an item with children is a details element, open at first, with the name as its
  // summary.
  void Item(int32_t index, std::string* html) const {
    const TreeItem& item = items_[index];
    const CallNode& node = graph_.nodes()[item.node];
    std::string name = "<span class=\"name" + std::string(item.gone_to ? " goto" : "") +
                       (node.kind == NodeKind::kUndefined ? " undefined" : "") + "\" data-node=\"" +
                       std::to_string(item.node) + "\">" + XmlText(graph_.Label(node)) + "</span>";
    if (item.cycle) name += " <span class=\"note\">(cycle: performed again above)</span>";
    if (item.expanded_above) name += " <span class=\"note\">(already expanded above)</span>";
    if (item.children.empty()) {
      *html += "<li>" + name + "</li>\n";
      return;
    }
    *html += "<li><details open><summary>" + name + "</summary><ul>\n";
    for (int32_t c : item.children) Item(c, html);
    *html += "</ul></details></li>\n";
  }

  const CallGraph& graph_;
  std::vector<TreeItem> items_;
  std::vector<int32_t> roots_;
};

// The page's data: per node its name, a note, the CALLED BY and CALLS lists (node and text) and
// the texts of its records.
std::string Data(const CallGraph& graph) {
  const ChartGraph& g = graph.model().graph;
  std::string json = "{\"nodes\":[";
  // The script uses a node's position in this array as its number, so every node is written, in
  // order, even one without calls or records.
  for (size_t n = 0; n < graph.nodes().size(); ++n) {
    const CallNode& node = graph.nodes()[n];
    std::string note(NodeKindName(node.kind));
    if (node.kind == NodeKind::kUndefined) note = "not defined in the program";
    if (node.dead_code) note += ", holds dead code";
    json += n ? ",\n" : "\n";
    json += "{\"name\":" + JsonString(graph.Label(node)) + ",\"note\":" + JsonString(note);
    // Builds one side of a node's calls as pairs of node number and text. For MAIN performing READ
    // THRU READ-EXIT the calls side reads "PERFORM READ THRU READ-EXIT"; for a conditional PERFORM
    // of MAIN in CHECK the called-by side reads "CHECK (CONDITIONAL)".
    auto edges = [&](const std::vector<int32_t>& list, bool out) {
      std::string items = "[";
      // Tracks the comma by what was written, not by list position, since repeated edges are
      // passed over.
      bool first = true;
      for (int32_t e : list) {
        const CallEdge& edge = graph.edges()[e];
        if (edge.repeated) continue;
        const int32_t other = out ? edge.to : edge.from;
        std::string text = std::string(edge.kind == CallsKind::kGoto ? "GO TO " : "PERFORM ") +
                           std::string(graph.Label(graph.nodes()[other]));
        if (!out)
          text = std::string(graph.Label(graph.nodes()[other])) +
                 (edge.kind == CallsKind::kGoto ? " (GO TO)" : "");
        if (out && edge.thru != kNoName) text += " THRU " + std::string(g.names().name(edge.thru));
        if (edge.flag == 'C') text += " (CONDITIONAL)";
        items += (first ? "[" : ",[") + std::to_string(other) + "," + JsonString(text) + "]";
        first = false;
      }
      return items + "]";
    };
    json += ",\"called_by\":" + edges(node.called_by, false);
    json += ",\"calls\":" + edges(node.calls, true);
    json += ",\"records\":[";
    for (size_t i = 0; i < node.records.size(); ++i) {
      const ChartRecord& r = g.records()[node.records[i]];
      std::string text = RecordText(g, r);
      // A section's records can come from several paragraphs, so each is prefixed with its
      // paragraph; the prefix is left out when it is blank or is the node's own name.
      if (r.paragraph != g.blank() && r.paragraph != node.name) {
        text = std::string(g.names().name(r.paragraph)) + ": " + text;
      }
      json += (i ? "," : "") + JsonString(text);
    }
    json += "]}";
  }
  return json + "\n]}";
}

class HtmlChart final : public ChartWriter {
 public:
  bool Write(const ChartModel& model, ChartOut& out, std::string* error) const override {
    const CallGraph graph(model);
    std::string svg;
    // Drawing comes first because it is the step that can fail; nothing has reached out by then,
    // and SvgOf has put the reason in error.
    if (!SvgOf(DotOf(graph), &svg, error)) return false;
    // Drops the XML declaration and whatever else stands before the svg element, which has no
    // place inside an HTML body.
    const size_t start = svg.find("<svg");
    if (start != std::string::npos) svg.erase(0, start);
    // Escaped because it goes into both the title and the heading; PROG.CBL gives "Structure chart
    // of PROG.CBL", and an empty title leaves the first two words.
    const std::string title =
        "Structure chart" + (model.title.empty() ? "" : " of " + XmlText(model.title));
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<title>" + title + "</title>\n<style>" + std::string(kStyle) + "</style>\n</head>\n";
    page += "<body>\n<header><h1>" + title + "</h1>";
    page +=
        "<input id=\"search\" type=\"search\" placeholder=\"Find a name\" "
        "aria-label=\"Find a name\"><span id=\"found\"></span>"
        "<button id=\"fit\" type=\"button\">Fit to width</button></header>\n<main>\n";
    page += "<section id=\"picture\">\n" + svg + "</section>\n";
    page += "<section class=\"trees\">\n";
    page += "<details open><summary>Top-down (calls to)</summary>\n" +
            Tree(graph, model.top_down).Html("top-down") + "</details>\n";
    page += "<details open><summary>Bottom-up (called by)</summary>\n";
    page += model.has_bottom_up ? Tree(graph, model.bottom_up).Html("bottom-up")
                                : "<p class=\"note\">The calls file could not be read again.</p>\n";
    page += "</details>\n";
    // Hidden until show fills it after the first click on a name.
    page += "<aside id=\"info\" hidden>\n<h2 id=\"info-name\"></h2><p id=\"info-kind\"></p>\n";
    page += "<h3>CALLED BY</h3><ul id=\"called-by\"></ul>\n<h3>CALLS</h3><ul id=\"calls\"></ul>\n";
    page += "<h3>RECORDS</h3><ol id=\"records\"></ol>\n</aside>\n</section>\n</main>\n";
    // The type keeps the browser from running this element as code; the script after it parses the
    // text.
    page += "<script id=\"chart-data\" type=\"application/json\">" + Data(graph) + "</script>\n";
    page += "<script>" + std::string(kScript) + "</script>\n</body>\n</html>\n";
    out.Write(page);
    return true;
  }
};

}  // namespace

const ChartWriter& HtmlChartWriter() {
  static const HtmlChart writer;
  return writer;
}

}  // namespace kel
