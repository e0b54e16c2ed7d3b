// The chart as an SVG picture: the DOT graph laid out and drawn by the Graphviz library linked
// in (its dot layout and its SVG renderer, loaded as built-in plugins so that no plugin
// configuration or font library of the machine changes the picture).
#include "chart/svg_chart.h"

#include <graphviz/gvc.h>
#include <graphviz/gvplugin.h>

#include "chart/dot_chart.h"

extern "C" {
extern gvplugin_library_t gvplugin_dot_layout_LTX_library;
extern gvplugin_library_t gvplugin_core_LTX_library;
}

// The dot layout of Graphviz 2.42 loses the auxiliary edges it makes to rank a graph with rank
// constraints or a cluster (make_aux_edge): a few hundred bytes per picture, taken back when the
// program ends. The leak checker of the sanitizer builds is told to pass over what Graphviz's
// allocator (in libgvc) holds, and still checks everything else.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgvc.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace kel {
namespace {

// The messages Graphviz reports while it reads a graph, kept for the error line.
std::string* graphviz_messages = nullptr;

int KeepMessage(char* message) {
  if (graphviz_messages != nullptr) graphviz_messages->append(message);
  return 0;
}

class SvgChart final : public ChartWriter {
 public:
  bool Write(const ChartModel& model, ChartOut& out, std::string* error) const override {
    std::string svg;
    if (!SvgOf(DotOf(CallGraph(model)), &svg, error)) return false;
    out.Write(svg);
    return true;
  }
};

}  // namespace

bool SvgOf(const std::string& dot, std::string* svg, std::string* error) {
  lt_symlist_t builtins[] = {
      {"gvplugin_dot_layout_LTX_library", &gvplugin_dot_layout_LTX_library},
      {"gvplugin_core_LTX_library", &gvplugin_core_LTX_library},
      {nullptr, nullptr},
  };
  std::string messages;
  graphviz_messages = &messages;
  agseterr(AGERR);  // warnings are not failures
  agseterrf(KeepMessage);
  GVC_t* gvc = gvContextPlugins(builtins, 0);
  Agraph_t* graph = agmemread(dot.c_str());
  bool ok = false;
  if (graph == nullptr) {
    *error = "Graphviz cannot read the graph";
  } else if (gvLayout(gvc, graph, "dot") != 0) {
    *error = "Graphviz cannot lay out the graph";
  } else {
    char* data = nullptr;
    unsigned int size = 0;
    if (gvRenderData(gvc, graph, "svg", &data, &size) == 0 && data != nullptr) {
      svg->assign(data, size);
      ok = true;
    } else {
      *error = "Graphviz cannot draw the graph";
    }
    gvFreeRenderData(data);
    gvFreeLayout(gvc, graph);
  }
  if (graph != nullptr) agclose(graph);
  gvFreeContext(gvc);
  agseterrf(nullptr);
  graphviz_messages = nullptr;
  if (!ok && !messages.empty()) {
    while (!messages.empty() && (messages.back() == '\n' || messages.back() == ' ')) {
      messages.pop_back();
    }
    *error += ": " + messages;
  }
  return ok;
}

const ChartWriter& SvgChartWriter() {
  static const SvgChart writer;
  return writer;
}

}  // namespace kel
