// The chart as an SVG picture: the DOT graph laid out and drawn by the Graphviz library linked
// in (its dot layout and its SVG renderer, loaded as built-in plugins so that no plugin
// configuration or font library of the machine changes the picture).
//
// The layout runs in a forked copy of this process. Graphviz keeps state in globals between
// layouts, and after some graphs a later layout can stop on one of its own assertions (seen as
// "install_in_rank: Assertion ... failed" after many layouts in one process); a copy starts every
// layout from a process that never ran one, and a copy that dies takes only that picture with it.
#include "chart/svg_chart.h"

#include <graphviz/gvc.h>
#include <graphviz/gvplugin.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>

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

// Lays out and draws `dot` in this process.
bool DrawHere(const std::string& dot, std::string* svg, std::string* error) {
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

// Writes all of `text` to `fd`; false when that fails.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Lays out and draws `dot` in a forked copy of this process.
bool DrawForked(const std::string& dot, std::string* svg, std::string* error);

}  // namespace

namespace {

// The pictures drawn ahead, by DOT text: true with the picture, or false with the error.
struct Drawn {
  bool ok = false;
  std::string text;
};
std::mutex drawn_mutex;
std::unordered_map<std::string, Drawn> drawn_ahead;

// A copy drawing one graph: its process and the read end of its pipe.
struct Copy {
  pid_t pid = -1;
  int fd = -1;
  const std::string* dot = nullptr;
  std::string reply;
};

bool StartCopy(const std::string& dot, Copy* copy, std::string* error) {
  int fds[2];
  if (::pipe(fds) != 0) {
    *error = std::string("cannot start the layout: ") + std::strerror(errno);
    return false;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    *error = std::string("cannot start the layout: ") + std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    ::close(fds[0]);
    std::string picture, reason;
    const bool ok = DrawHere(dot, &picture, &reason);
    const bool sent = WriteAll(fds[1], ok ? "1" : "0") && WriteAll(fds[1], ok ? picture : reason);
    ::_exit(sent ? 0 : 1);
  }
  ::close(fds[1]);
  copy->pid = pid;
  copy->fd = fds[0];
  copy->dot = &dot;
  copy->reply.clear();
  return true;
}

// Reads what the copy sends until it closes the pipe, reaps it, and tells what it drew.
bool FinishCopy(Copy* copy, std::string* svg, std::string* error) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(copy->fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    copy->reply.append(buf, static_cast<size_t>(n));
  }
  ::close(copy->fd);
  int status = 0;
  while (::waitpid(copy->pid, &status, 0) < 0 && errno == EINTR) {
  }
  const std::string& reply = copy->reply;
  if (WIFSIGNALED(status)) {
    *error = "Graphviz stopped while laying out the graph (signal " +
             std::to_string(WTERMSIG(status)) + ")";
    return false;
  }
  if (reply.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = "Graphviz ended without a picture";
    return false;
  }
  if (reply[0] != '1') {
    *error = reply.substr(1);
    return false;
  }
  svg->assign(reply, 1);
  return true;
}

}  // namespace

void DrawAhead(const std::vector<std::string>& dots, int parallel) {
  if (parallel < 1) parallel = 1;
  std::vector<Copy> running;
  auto finish_first = [&running] {
    Copy copy = std::move(running.front());
    running.erase(running.begin());
    Drawn drawn;
    std::string error;
    drawn.ok = FinishCopy(&copy, &drawn.text, &error);
    if (!drawn.ok) drawn.text = error;
    std::lock_guard<std::mutex> lock(drawn_mutex);
    drawn_ahead[*copy.dot] = std::move(drawn);
  };
  for (const std::string& dot : dots) {
    {
      std::lock_guard<std::mutex> lock(drawn_mutex);
      if (drawn_ahead.count(dot) > 0) continue;
    }
    if (static_cast<int>(running.size()) >= parallel) finish_first();
    Copy copy;
    std::string error;
    if (!StartCopy(dot, &copy, &error)) {
      std::lock_guard<std::mutex> lock(drawn_mutex);
      drawn_ahead[dot] = Drawn{false, error};
      continue;
    }
    running.push_back(std::move(copy));
  }
  while (!running.empty()) finish_first();
}

void ForgetDrawnAhead() {
  std::lock_guard<std::mutex> lock(drawn_mutex);
  drawn_ahead.clear();
}

bool SvgOf(const std::string& dot, std::string* svg, std::string* error) {
  {
    std::lock_guard<std::mutex> lock(drawn_mutex);
    auto it = drawn_ahead.find(dot);
    if (it != drawn_ahead.end()) {
      (it->second.ok ? *svg : *error) = it->second.text;
      return it->second.ok;
    }
  }
  // The SVG and the HTML chart of one program draw the same graph one after the other: the last
  // picture of each thread is kept, so that the graph is laid out once.
  thread_local std::string last_dot;
  thread_local std::string last_svg;
  if (!last_dot.empty() && dot == last_dot) {
    *svg = last_svg;
    return true;
  }
  if (!DrawForked(dot, svg, error)) return false;
  last_dot = dot;
  last_svg = *svg;
  return true;
}

namespace {

// The copy sends one character, "1" for a picture or "0" for an error, then the picture or the
// reason, and ends without running the exit handlers of this process.
bool DrawForked(const std::string& dot, std::string* svg, std::string* error) {
  Copy copy;
  if (!StartCopy(dot, &copy, error)) return false;
  return FinishCopy(&copy, svg, error);
}

}  // namespace

const ChartWriter& SvgChartWriter() {
  static const SvgChart writer;
  return writer;
}

}  // namespace kel
