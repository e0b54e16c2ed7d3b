/*
 * Turns the entries of a run's programs into the code-base view: the call graph as JSON and DOT, a
 * summary, a SARIF log and a searchable HTML index. An analysis becomes a ProgramEntry, which can
 * be stored as JSON and read back, so programs that were not analysed again join the view on equal
 * terms. The graph is built from the entries first and then handed to its JSON, DOT and HTML
 * writers. The functions keep no shared state and touch no files; they return text in the order of
 * the entries given, so the same input gives the same text.
 */
#include "kel/site.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "kel/options.h"

namespace kel {
namespace {

using nlohmann::json;

// These names are stored in a program's JSON and read back by KindFromName, so the two must change
// together. There is no default case, which lets compilers warn when an enumerator is not handled;
// the last return serves values outside the enumeration.
std::string_view FindingKindName(Finding::Kind k) {
  switch (k) {
    case Finding::Kind::kMessage:
      return "message";
    case Finding::Kind::kDeadCode:
      return "dead-code";
    case Finding::Kind::kUndefinedTarget:
      return "undefined-target";
  }
  return "message";
}

// Letters other than E and W become "note", which EntryFromJson turns into 'C' on the way back.
std::string_view LevelName(char severity) {
  return severity == 'E' ? "error" : severity == 'W' ? "warning" : "note";
}

// Shared by the stored entry, the summary's entries and its totals. FiguresFromJson requires each
// of these keys, so renaming one makes entries stored earlier unreadable.
json FiguresJson(const ProgramFigures& f) {
  return json{
      {"lines", f.lines},
      {"sections", f.sections},
      {"paragraphs", f.paragraphs},
      {"performs", f.performs},
      {"gotos", f.gotos},
      {"dead_code", f.dead_code},
      {"undefined_targets", f.undefined_targets},
      {"messages", {{"error", f.errors}, {"warning", f.warnings}, {"comment", f.comments}}}};
}

// Returns true or throws: at() and get() raise a json exception on a missing key or a wrong type,
// which EntryFromJson catches. By then `f` may be partly filled.
bool FiguresFromJson(const json& j, ProgramFigures* f) {
  f->lines = j.at("lines").get<int64_t>();
  f->sections = j.at("sections").get<int64_t>();
  f->paragraphs = j.at("paragraphs").get<int64_t>();
  f->performs = j.at("performs").get<int64_t>();
  f->gotos = j.at("gotos").get<int64_t>();
  f->dead_code = j.at("dead_code").get<int64_t>();
  f->undefined_targets = j.at("undefined_targets").get<int64_t>();
  const json& m = j.at("messages");
  f->errors = m.at("error").get<int64_t>();
  f->warnings = m.at("warning").get<int64_t>();
  f->comments = m.at("comment").get<int64_t>();
  return true;
}

// Compares with ViaName's own output, so the spelling is kept in one place. A name that is not
// known is taken as a plain CALL.
ProgramCall::Via ViaFromName(const std::string& s) {
  if (s == ViaName(ProgramCall::Via::kCicsLink)) return ProgramCall::Via::kCicsLink;
  if (s == ViaName(ProgramCall::Via::kCicsXctl)) return ProgramCall::Via::kCicsXctl;
  return ProgramCall::Via::kCall;
}

// The reverse of FindingKindName; an unknown name becomes a message.
Finding::Kind KindFromName(const std::string& s) {
  if (s == "dead-code") return Finding::Kind::kDeadCode;
  if (s == "undefined-target") return Finding::Kind::kUndefinedTarget;
  return Finding::Kind::kMessage;
}

// Messages have one rule per code, for example code 0131 gives KEL0131, while the other two kinds
// have one rule each. SarifJson uses the id both in the results and as the key of its rule table,
// so the two agree.
std::string RuleId(const Finding& f) {
  switch (f.kind) {
    case Finding::Kind::kMessage:
      return "KEL" + f.code;
    case Finding::Kind::kDeadCode:
      return "dead-code";
    case Finding::Kind::kUndefinedTarget:
      return "undefined-target";
  }
  return "KEL";
}

}  // namespace

// Copies what the analysis knows. `outputs` and `chart_page` keep their initial values, since they
// depend on what is written for the program; the caller fills them in.
ProgramEntry EntryOf(const std::string& rel, const ProgramAnalysis& a) {
  ProgramEntry e;
  e.rel = rel;
  e.error = a.error;
  e.program_id = a.program_id;
  e.other_ids = a.other_ids;
  e.structured = a.structured;
  e.figures = a.figures;
  e.calls = a.calls;
  e.findings = a.findings;
  e.copybooks = a.copybooks;
  return e;
}

// Writes the form that EntryFromJson reads. Three keys are left out when they have nothing to say:
// a call's identifier, the error and the other program ids. The reader gives defaults for just
// these three and requires the rest.
json EntryJson(const ProgramEntry& e) {
  json calls = json::array();
  for (const ProgramCall& c : e.calls) {
    json j{{"via", ViaName(c.via)}, {"line", c.line}};
    j["target"] = c.target;
    // A dynamic call may have an empty target, when the program it reaches is not known; the
    // identifier is then what names it.
    if (c.dynamic()) j["identifier"] = c.identifier;
    calls.push_back(std::move(j));
  }
  json findings = json::array();
  for (const Finding& f : e.findings) {
    findings.push_back(json{{"kind", FindingKindName(f.kind)},
                            {"code", f.code},
                            {"level", LevelName(f.severity)},
                            {"text", f.text},
                            {"line", f.line}});
  }
  json j{{"file", e.rel},
         {"status", e.ok() ? "ok" : "failed"},
         {"program_id", e.program_id},
         {"table", e.structured ? "structured" : "plain"},
         {"figures", FiguresJson(e.figures)},
         {"calls", std::move(calls)},
         {"findings", std::move(findings)},
         {"copybooks", e.copybooks},
         {"outputs", e.outputs},
         {"chart_page", e.chart_page}};
  if (!e.ok()) j["error"] = e.error;
  if (!e.other_ids.empty()) j["other_program_ids"] = e.other_ids;
  return j;
}

// Returns false when a key is missing or has the wrong type. `e` may then be partly overwritten,
// so the caller must not use it.
bool EntryFromJson(const json& j, ProgramEntry* e) {
  try {
    e->rel = j.at("file").get<std::string>();
    e->error = j.value("error", "");
    // A failed status without a message still needs error text, because the status itself is not
    // stored in the entry; the error is what carries it.
    if (j.at("status") != "ok" && e->error.empty()) e->error = "failed";
    e->program_id = j.at("program_id").get<std::string>();
    e->other_ids = j.value("other_program_ids", std::vector<std::string>{});
    e->structured = j.at("table") == "structured";
    FiguresFromJson(j.at("figures"), &e->figures);
    // Cleared because the loop appends: an entry that is reused would otherwise keep its old
    // calls. The findings below are treated the same way.
    e->calls.clear();
    for (const json& c : j.at("calls")) {
      ProgramCall call;
      call.via = ViaFromName(c.at("via").get<std::string>());
      call.line = c.at("line").get<int64_t>();
      call.target = c.at("target").get<std::string>();
      call.identifier = c.value("identifier", "");
      e->calls.push_back(std::move(call));
    }
    e->findings.clear();
    for (const json& f : j.at("findings")) {
      Finding x;
      x.kind = KindFromName(f.at("kind").get<std::string>());
      x.code = f.at("code").get<std::string>();
      std::string level = f.at("level").get<std::string>();
      // Undoes LevelName, with 'C' for "note" and for levels not known here.
      x.severity = level == "error" ? 'E' : level == "warning" ? 'W' : 'C';
      x.text = f.at("text").get<std::string>();
      x.line = f.at("line").get<int64_t>();
      e->findings.push_back(std::move(x));
    }
    e->copybooks = j.at("copybooks").get<std::vector<std::string>>();
    e->outputs = j.at("outputs").get<std::vector<std::string>>();
    e->chart_page = j.at("chart_page").get<std::string>();
  } catch (const json::exception&) {
    return false;
  }
  return true;
}

// Works in two passes. The first gives each program its node, so that a call can reach a program
// that comes later in the list; the second adds the edges, and nodes for the targets that no
// program matched.
SystemGraph BuildCallGraph(const std::vector<ProgramEntry>& programs) {
  SystemGraph g;
  std::map<std::string, size_t> by_name;  // program ids, "?identifier" for unknown dynamic ones
  for (const ProgramEntry& p : programs) {
    // A failed program without an id has no name to show. The second pass must skip by the same
    // test, or `from` would no longer match the node numbers.
    if (!p.ok() && p.program_id.empty()) continue;
    size_t id = g.nodes.size();
    g.nodes.push_back({p.program_id, p.rel, true, false});
    by_name.emplace(p.program_id, id);  // a name seen twice keeps its first file
    // A source file with several programs has one node, and calls of its further ids lead there.
    // emplace does not overwrite, so an id already taken by an earlier file stays with that file.
    for (const std::string& other : p.other_ids) by_name.emplace(other, id);
  }
  std::map<std::tuple<size_t, size_t, std::string, bool, std::string>, size_t> edges;
  // The first pass added one node for each program it did not skip, in list order, so counting
  // those programs again gives each caller's node number.
  size_t from = 0;
  for (const ProgramEntry& p : programs) {
    if (!p.ok() && p.program_id.empty()) continue;
    for (const ProgramCall& c : p.calls) {
      // The "?" keeps a data item apart from a program of the same name. Programs that call
      // through the same identifier with an unknown target share one node.
      std::string key = c.target.empty() ? "?" + c.identifier : c.target;
      auto it = by_name.find(key);
      if (it == by_name.end()) {
        bool unknown = c.target.empty();
        // The index is taken before the node is appended, so it is the position the new node is
        // about to get. Later calls with the same key find it here.
        it = by_name.emplace(key, g.nodes.size()).first;
        g.nodes.push_back({unknown ? c.identifier : c.target, "", false, unknown});
      }
      std::string via(ViaName(c.via));
      // As with the nodes, g.edges.size() is the index the new edge will have. If the key exists,
      // nothing is inserted and e.first leads to the earlier edge, so the line is added there.
      auto e =
          edges.try_emplace({from, it->second, via, c.dynamic(), c.identifier}, g.edges.size());
      if (e.second) g.edges.push_back({from, it->second, via, c.dynamic(), c.identifier, {}});
      g.edges[e.first->second].lines.push_back(c.line);
    }
    ++from;
  }
  return g;
}

// Edges give their ends by name instead of node number, so the file can be read without counting.
// A program outside the code base has no "file" key.
std::string CallGraphJson(const SystemGraph& g) {
  json nodes = json::array();
  for (const SystemGraph::Node& n : g.nodes) {
    json j{{"name", n.name}, {"in_code_base", n.in_code_base}};
    if (n.in_code_base) j["file"] = n.rel;
    if (n.dynamic) j["unknown_dynamic_target"] = true;
    nodes.push_back(std::move(j));
  }
  json edges = json::array();
  for (const SystemGraph::Edge& e : g.edges) {
    json j{{"from", g.nodes[e.from].name},
           {"to", g.nodes[e.to].name},
           {"via", e.via},
           {"dynamic", e.dynamic},
           {"lines", e.lines}};
    if (!e.identifier.empty()) j["identifier"] = e.identifier;
    edges.push_back(std::move(j));
  }
  return json{{"programs", std::move(nodes)}, {"calls", std::move(edges)}}.dump(1) + "\n";
}

namespace {

// Makes a DOT string. Quotes would end it, and Graphviz gives meaning to sequences such as \N in a
// label, so both characters get a backslash: A"B becomes "A\"B". Line breaks are dropped.
std::string DotQuote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    if (c == '\n' || c == '\r') continue;
    out.push_back(c);
  }
  return out + "\"";
}

}  // namespace

// Draws the graph for Graphviz. Nodes are named n0, n1 and so on after their index in `g`, so
// program names need no cleaning to serve as ids and the edges can refer to them directly.
// `programs` is needed for the chart pages, which the graph does not hold.
std::string CallGraphDot(const SystemGraph& g, const std::vector<ProgramEntry>& programs) {
  std::map<std::string, const ProgramEntry*> by_rel;
  for (const ProgramEntry& p : programs) by_rel.emplace(p.rel, &p);
  std::vector<bool> linked(g.nodes.size(), false);
  // Marks both ends, so a program that is only called counts as linked, and so does one that calls
  // itself.
  for (const SystemGraph::Edge& e : g.edges) linked[e.from] = linked[e.to] = true;
  std::ostringstream dot;
  dot << "digraph calls {\n"
         "  graph [rankdir=LR, nslimit=1, mclimit=0.2, fontname=\"Helvetica\", fontsize=12];\n"
         "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#eef3fb\", "
         "fontname=\"Helvetica\", fontsize=11];\n"
         "  edge [fontname=\"Helvetica\", fontsize=9];\n";
  size_t alone = 0;
  for (size_t i = 0; i < g.nodes.size(); ++i) {
    const SystemGraph::Node& n = g.nodes[i];
    if (!n.in_code_base) continue;
    // Programs without calls in either direction are counted but not drawn. Targets outside the
    // code base need no such test, since they exist only because some call created them.
    if (!linked[i]) {
      ++alone;
      continue;
    }
    dot << "  n" << i << " [label=" << DotQuote(n.name);
    auto it = by_rel.find(n.rel);
    // A program without a chart page is drawn without a link. The page's path is first encoded as
    // a URI and then quoted for DOT.
    if (it != by_rel.end() && !it->second->chart_page.empty()) {
      dot << ", URL=" << DotQuote(UriPath(it->second->chart_page));
    }
    dot << ", tooltip=" << DotQuote(n.rel) << "];\n";
  }
  // Graphviz draws a box around a subgraph only if its name starts with "cluster", so the prefix
  // has to stay.
  dot << "  subgraph cluster_outside {\n"
         "    label=\"not in the code base\"; style=dashed; color=\"#888888\";\n";
  for (size_t i = 0; i < g.nodes.size(); ++i) {
    const SystemGraph::Node& n = g.nodes[i];
    if (n.in_code_base) continue;
    // A target known only by its data item is marked "(dynamic)" with a dashed outline, so it is
    // not taken for a program of that name.
    dot << "    n" << i << " [label=" << DotQuote(n.dynamic ? n.name + " (dynamic)" : n.name)
        << ", fillcolor=\"" << (n.dynamic ? "#fff4e0" : "#f0f0f0") << "\", style=\"filled"
        << (n.dynamic ? ",dashed" : "") << "\"];\n";
  }
  dot << "  }\n";
  for (const SystemGraph::Edge& e : g.edges) {
    dot << "  n" << e.from << " -> n" << e.to;
    // A plain CALL needs no label. Other texts lose their first ten characters, and must be at
    // least that long, because substr throws when the start lies past the end.
    std::string label = e.via == "CALL" ? "" : e.via.substr(10);  // LINK or XCTL
    // The label is thus empty, "dynamic", "LINK" or "LINK dynamic", for example; the space is
    // added only between two words.
    if (e.dynamic) label += std::string(label.empty() ? "" : " ") + "dynamic";
    dot << " [tooltip=" << DotQuote(e.via + (e.dynamic ? " " + e.identifier : ""));
    if (!label.empty()) dot << ", label=" << DotQuote(label);
    if (e.dynamic) dot << ", style=dashed";
    dot << "];\n";
  }
  // Written after the cluster, because a subgraph opened later would inherit labelloc. The note
  // tells the reader why the drawing has fewer programs than the index.
  if (alone > 0) {
    dot << "  label="
        << DotQuote(std::to_string(alone) +
                    " programs that CALL no program and are CALLed by none are "
                    "listed in the index only")
        << "; labelloc=b;\n";
  }
  dot << "}\n";
  return dot.str();
}

// The figures are added up here from the entries, while the counts of programs and failures come
// from `totals`; the caller must pass both from the same run.
std::string SummaryJson(const std::vector<ProgramEntry>& programs, const RunTotals& totals) {
  ProgramFigures sum;
  json list = json::array();
  for (const ProgramEntry& p : programs) {
    const ProgramFigures& f = p.figures;
    sum.lines += f.lines;
    sum.sections += f.sections;
    sum.paragraphs += f.paragraphs;
    sum.performs += f.performs;
    sum.gotos += f.gotos;
    sum.dead_code += f.dead_code;
    sum.undefined_targets += f.undefined_targets;
    sum.errors += f.errors;
    sum.warnings += f.warnings;
    sum.comments += f.comments;
    // Shorter than the stored entry: "calls" is a count here and a list there, and the findings
    // are left to the SARIF file.
    json j{{"file", p.rel},
           {"program_id", p.program_id},
           {"status", p.ok() ? "ok" : "failed"},
           {"table", p.structured ? "structured" : "plain"},
           {"figures", FiguresJson(f)},
           {"calls", p.calls.size()},
           {"chart_page", p.chart_page}};
    if (!p.ok()) j["error"] = p.error;
    list.push_back(std::move(j));
  }
  json s{{"tool", {{"name", "kel"}, {"version", kKelVersion}}},
         {"programs", totals.programs},
         {"failed", totals.failed},
         {"totals", FiguresJson(sum)},
         {"entries", std::move(list)}};
  return s.dump(1) + "\n";
}

// Writes one SARIF run. The results are made first, collecting on the way the rules they use, so
// the rule list holds just the rules that occur in this run.
std::string SarifJson(const std::vector<ProgramEntry>& programs, const std::string& root_uri) {
  // Being ordered by id, the list does not depend on the order in which rules were met. emplace
  // keeps the first description, so a message rule is described by the text of its first
  // occurrence.
  std::map<std::string, std::string> rules;  // id -> description
  json results = json::array();
  auto location = [](const std::string& rel, int64_t line) {
    json physical{{"artifactLocation", {{"uri", UriPath(rel)}, {"uriBaseId", "SRCROOT"}}}};
    // SARIF counts lines from 1. A line of 0 means the whole file, so the region is left out.
    if (line > 0) physical["region"] = {{"startLine", line}};
    // The array is asked for by name because a braced list alone can be read by the library as an
    // object or a copy of its element, and "locations" must be an array even with one entry.
    return json::array({json{{"physicalLocation", std::move(physical)}}});
  };
  for (const ProgramEntry& p : programs) {
    // There is no continue after this block: a failed program's findings, if it has some, are
    // reported after the failure.
    if (!p.ok()) {
      rules.emplace("program-failed", "The program could not be analysed");
      results.push_back(json{{"ruleId", "program-failed"},
                             {"level", "error"},
                             {"message", {{"text", p.error}}},
                             {"locations", location(p.rel, 0)}});
    }
    for (const Finding& f : p.findings) {
      std::string id = RuleId(f);
      switch (f.kind) {
        case Finding::Kind::kMessage:
          rules.emplace(id, f.text);
          break;
        case Finding::Kind::kDeadCode:
          rules.emplace(id, "A sentence that control never reaches");
          break;
        case Finding::Kind::kUndefinedTarget:
          rules.emplace(id, "A PERFORM or GO TO of a procedure the program does not define");
          break;
      }
      results.push_back(json{{"ruleId", id},
                             {"level", LevelName(f.severity)},
                             {"message", {{"text", f.text}}},
                             {"locations", location(p.rel, f.line)}});
    }
  }
  json rule_list = json::array();
  for (const auto& [id, text] : rules) {
    rule_list.push_back(json{{"id", id}, {"shortDescription", {{"text", text}}}});
  }
  json run{
      {"tool",
       {{"driver", {{"name", "kel"}, {"version", kKelVersion}, {"rules", std::move(rule_list)}}}}},
      {"originalUriBaseIds", {{"SRCROOT", {{"uri", root_uri}}}}},
      {"results", std::move(results)}};
  json sarif{{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
             {"version", "2.1.0"},
             {"runs", json::array({std::move(run)})}};
  return sarif.dump(1) + "\n";
}

// Suits both element text and quoted attribute values, as both kinds of quote are replaced. The
// text is read once, character by character, so the & of an entity just written is not escaped
// again: a<b gives a&lt;b.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// Percent-encodes a path byte by byte and keeps the slashes, so the folders survive. A space
// (0x20) becomes %20 and a two-byte UTF-8 letter becomes two such groups. A % is encoded as well,
// so a path must pass through here just once.
std::string UriPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : path) {
    // char may be signed. A byte from 0x80 up would then be negative, which isalnum does not
    // accept and which would index outside kHex.
    unsigned char c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

namespace {

// The raw string passes the backslashes of \25B2 and \25BC on to CSS, which turns them into the
// sort arrows. The ids and classes used here are those that IndexHtml writes, and aria-sort is set
// by the script.
constexpr std::string_view kIndexStyle = R"(
body{font-family:Helvetica,Arial,sans-serif;margin:1.5em;color:#222}
h1{font-size:1.4em;margin:0 0 .3em}
p.totals{margin:.2em 0 1em;color:#444}
input#filter{font-size:1em;padding:.3em .5em;width:22em;margin-bottom:.8em}
table{border-collapse:collapse;font-size:.9em}
th,td{border:1px solid #ccc;padding:.25em .5em}
th{background:#eef3fb;cursor:pointer;user-select:none;white-space:nowrap}
th[aria-sort=ascending]::after{content:" \25B2"}
th[aria-sort=descending]::after{content:" \25BC"}
td.n{text-align:right;font-variant-numeric:tabular-nums}
tr.failed td{background:#fdecea}
td.error{color:#a00}
)";

// Filters rows by their whole text, ignoring case, and sorts on a click: ascending first, then
// alternating. A heading with class n is compared as numbers, so 9 comes before 10; a cell's
// data-v, if present, is used in place of its text. The inner function gives each heading its own
// c, as a var is shared by all turns of the loop. The final update() makes the count right when
// the page loads. The code must not contain a closing parenthesis followed by a double quote,
// which would end the raw string.
constexpr std::string_view kIndexScript = R"(
(function(){
  var table=document.getElementById('programs');
  var body=table.tBodies[0];
  var filter=document.getElementById('filter');
  var shown=document.getElementById('shown');
  function update(){
    var q=filter.value.toLowerCase(),n=0;
    for(var i=0;i<body.rows.length;i++){
      var r=body.rows[i],hit=r.textContent.toLowerCase().indexOf(q)>=0;
      r.hidden=!hit;if(hit)n++;
    }
    shown.textContent=n;
  }
  filter.addEventListener('input',update);
  var heads=table.tHead.rows[0].cells;
  for(var c=0;c<heads.length;c++)(function(c){
    heads[c].addEventListener('click',function(){
      var asc=heads[c].getAttribute('aria-sort')!=='ascending';
      for(var k=0;k<heads.length;k++)heads[k].removeAttribute('aria-sort');
      heads[c].setAttribute('aria-sort',asc?'ascending':'descending');
      var rows=Array.prototype.slice.call(body.rows);
      var num=heads[c].classList.contains('n');
      rows.sort(function(a,b){
        var x=a.cells[c].getAttribute('data-v')||a.cells[c].textContent;
        var y=b.cells[c].getAttribute('data-v')||b.cells[c].textContent;
        var d=num?(parseFloat(x)-parseFloat(y)):x.localeCompare(y);
        return asc?d:-d;
      });
      rows.forEach(function(r){body.appendChild(r);});
    });
  })(c);
  update();
})();
)";

}  // namespace

// Builds a page that stands alone, with style and script inside it; its links are relative to the
// output folder. Names, paths and errors come from the sources and pass through HtmlEscape, while
// numbers are written as they are.
std::string IndexHtml(const std::vector<ProgramEntry>& programs, const SystemGraph& graph,
                      const RunTotals& totals, bool has_svg) {
  std::ostringstream h;
  size_t outside = 0;
  // Counts data items with an unknown target as programs outside the code base, since they have
  // nodes of their own.
  for (const SystemGraph::Node& n : graph.nodes) outside += n.in_code_base ? 0 : 1;
  h << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       "<title>kel: "
    << totals.programs << " programs</title>\n<style>" << kIndexStyle
    << "</style>\n</head>\n<body>\n";
  h << "<h1>" << totals.programs << " COBOL programs</h1>\n";
  // The number of calls here is the number of edges, in which repeated calls are merged. The Calls
  // column counts call statements, so its sum can be larger.
  h << "<p class=\"totals\">" << totals.lines << " lines, " << totals.failed
    << " failed. The system call graph: " << graph.edges.size() << " calls between programs, "
    << outside << " programs called that are not in the code base. ";
  // The link is left out when there is no drawing, so that it does not lead nowhere; the JSON form
  // is linked in either case.
  if (has_svg) h << "<a id=\"call-graph\" href=\"call-graph.svg\">call-graph.svg</a>, ";
  h << "<a href=\"call-graph.json\">call-graph.json</a>; "
       "<a href=\"summary.json\">summary.json</a>; <a href=\"kel.sarif\">kel.sarif</a>.</p>\n";
  h << "<input id=\"filter\" type=\"search\" placeholder=\"Search programs\" "
       "aria-label=\"Search programs\"> <span id=\"shown\">"
    << programs.size() << "</span> shown\n";
  // The headings must keep the order of the values written per row below: two texts, eleven
  // numbers, then the status. Class n on a heading is what makes the script sort that column by
  // number.
  h << "<table id=\"programs\">\n<thead><tr><th>Program</th><th>File</th>"
       "<th class=\"n\">Lines</th><th class=\"n\">Sections</th><th class=\"n\">Paragraphs</th>"
       "<th class=\"n\">PERFORMs</th><th class=\"n\">GO TOs</th><th class=\"n\">Dead code</th>"
       "<th class=\"n\">Undefined targets</th><th class=\"n\">Errors</th>"
       "<th class=\"n\">Warnings</th><th class=\"n\">Comments</th><th class=\"n\">Calls</th>"
       "<th>Status</th></tr></thead>\n<tbody>\n";
  for (const ProgramEntry& p : programs) {
    const ProgramFigures& f = p.figures;
    h << "<tr" << (p.ok() ? "" : " class=\"failed\"") << "><td>";
    if (!p.chart_page.empty()) {
      // Two steps in this order: the path becomes a URI, and the URI is then escaped for the
      // attribute. "sub dir/prog b.cob.chart.html" gives "sub%20dir/prog%20b.cob.chart.html".
      h << "<a href=\"" << HtmlEscape(UriPath(p.chart_page)) << "\">" << HtmlEscape(p.program_id)
        << "</a>";
    } else {
      h << HtmlEscape(p.program_id);
    }
    h << "</td><td>" << HtmlEscape(p.rel) << "</td>";
    // The values must have one type to form a braced list, hence the cast of the size. Their order
    // is that of the eleven numeric headings.
    for (int64_t v :
         {f.lines, f.sections, f.paragraphs, f.performs, f.gotos, f.dead_code, f.undefined_targets,
          f.errors, f.warnings, f.comments, static_cast<int64_t>(p.calls.size())}) {
      h << "<td class=\"n\">" << v << "</td>";
    }
    if (p.ok()) {
      h << "<td>ok</td>";
    } else {
      // The error text takes the place of "ok", so the search box finds failed programs by their
      // message as well.
      h << "<td class=\"error\">" << HtmlEscape(p.error) << "</td>";
    }
    h << "</tr>\n";
  }
  // The script comes after the table because it looks up its elements as soon as it runs.
  h << "</tbody>\n</table>\n<script>" << kIndexScript << "</script>\n</body>\n</html>\n";
  return h.str();
}

}  // namespace kel
