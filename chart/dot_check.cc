// dot_check: reads DOT files with the Graphviz library (cgraph) and says whether Graphviz accepts
// each, so that the chart tests can check a DOT chart as Graphviz itself reads it.
//   dot_check FILE...   exit status 0 when every file is accepted, 1 otherwise
#include <graphviz/cgraph.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  int status = argc > 1 ? 0 : 2;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Agraph_t* graph = in ? agmemread(text.str().c_str()) : nullptr;
    if (graph == nullptr) {
      std::printf("%s: not accepted by Graphviz\n", argv[i]);
      status = 1;
      continue;
    }
    std::printf("%s: accepted, %d nodes, %d edges\n", argv[i], agnnodes(graph), agnedges(graph));
    agclose(graph);
  }
  return status;
}
