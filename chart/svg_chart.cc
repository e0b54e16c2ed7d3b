// The chart as an SVG picture: the DOT graph laid out and drawn by the Graphviz library linked
// in (its dot layout and its SVG renderer, loaded as built-in plugins so that no plugin
// configuration or font library of the machine changes the picture).
//
// The layout runs in a forked copy of this process. Graphviz keeps state in globals between
// layouts, and after some graphs a later layout can stop on one of its own assertions (seen as
// "install_in_rank: Assertion ... failed" after many layouts in one process); a copy starts every
// layout from a process that never ran one, and a copy that dies takes only that picture with it.
// A program that draws many pictures from several threads (kel) starts layout servers first:
// small processes, forked before its threads. A server hands its graphs to a worker, a copy of
// itself that lays out up to a hundred of them (a fork per picture cost more than most layouts),
// and draws a graph again in a fresh copy whenever the worker gives no picture for it.
#include "chart/svg_chart.h"

#include <graphviz/gvc.h>
#include <graphviz/gvplugin.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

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

void (*layout_probe)(const std::string& dot) = nullptr;

// How long the layout servers wait for one layout; zero: for ever (no servers, or none asked).
std::chrono::milliseconds layout_limit{0};
using Clock = std::chrono::steady_clock;

// The moment a layout started now is given up, or none.
std::optional<Clock::time_point> LayoutDeadline() {
  if (layout_limit.count() <= 0) return std::nullopt;
  return Clock::now() + layout_limit;
}

std::string TimeLimitText() {
  const auto ms = layout_limit.count();
  std::string limit = std::to_string(ms / 1000);
  if (ms % 1000 != 0) limit += "." + std::to_string(ms % 1000 / 100);
  return "Graphviz took longer than " + limit + " s to lay out the graph";
}

// Waits until `fd` can be read or `deadline` has passed (false).
bool WaitReadable(int fd, const std::optional<Clock::time_point>& deadline) {
  if (!deadline) return true;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    return n != 0;  // readable, ended, or an error the read will tell
  }
}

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
  if (layout_probe != nullptr) layout_probe(dot);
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

// A drawer's reply: "1" and the picture, or any other first character and the error.
bool TakeReply(const std::string& reply, std::string* svg, std::string* error) {
  if (reply[0] != '1') {
    *error = reply.substr(1);
    return false;
  }
  svg->assign(reply, 1);
  return true;
}

}  // namespace

namespace {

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

// Reads what the copy sends until it closes the pipe, reaps it, and tells what it drew. A copy
// still drawing at the layout servers' time limit is stopped.
bool FinishCopy(Copy* copy, std::string* svg, std::string* error) {
  const std::optional<Clock::time_point> deadline = LayoutDeadline();
  char buf[65536];
  for (;;) {
    if (!WaitReadable(copy->fd, deadline)) {
      ::kill(copy->pid, SIGKILL);
      ::close(copy->fd);
      while (::waitpid(copy->pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      *error = TimeLimitText();
      return false;
    }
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
  return TakeReply(reply, svg, error);
}

}  // namespace

namespace {

// Reads exactly `size` bytes from `fd`; false at the end of the stream, on an error, or when
// `deadline` passes first (`*late`).
bool ReadAll(int fd, char* data, size_t size,
             const std::optional<Clock::time_point>& deadline = std::nullopt,
             bool* late = nullptr) {
  while (size > 0) {
    if (!WaitReadable(fd, deadline)) {
      if (late != nullptr) *late = true;
      return false;
    }
    const ssize_t n = ::read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Sends all of `text` on the socket `fd`; a peer that is gone is an error, never a signal.
bool SendAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A message between this process and a server: its length as 8 bytes, then its bytes.
bool SendFrame(int fd, std::string_view text) {
  const uint64_t size = text.size();
  return SendAll(fd, std::string_view(reinterpret_cast<const char*>(&size), sizeof size)) &&
         SendAll(fd, text);
}

bool ReadFrame(int fd, std::string* text,
               const std::optional<Clock::time_point>& deadline = std::nullopt,
               bool* late = nullptr) {
  uint64_t size = 0;
  if (!ReadAll(fd, reinterpret_cast<char*>(&size), sizeof size, deadline, late)) return false;
  text->resize(size);
  return ReadAll(fd, text->data(), size, deadline, late);
}

// A worker lays out one graph after another in one process, which saves the fork and the page
// faults of a fresh copy per graph (most of the system time of a run over many programs). It is
// a copy of its server, so it starts as small and as clean; it is retired after this many
// graphs, so that what Graphviz keeps between layouts (and the little it leaks) stays bounded.
constexpr int kLayoutsPerWorker = 100;

// The worker: a graph in, "1" and the picture or "0" and the reason out, until its server
// closes its end.
[[noreturn]] void WorkLayouts(int fd) {
  std::string dot;
  while (ReadFrame(fd, &dot)) {
    std::string picture, reason;
    const bool ok = DrawHere(dot, &picture, &reason);
    if (!SendFrame(fd, (ok ? "1" : "0") + (ok ? picture : reason))) break;
  }
  ::_exit(0);
}

// A server's worker: its process, its end of the socket, and the graphs it has laid out.
struct Worker {
  pid_t pid = -1;
  int fd = -1;
  int layouts = 0;
};

// Starts the worker; `server_link` is the server's end towards this process, which the worker
// closes so that the server's end of it is the only one (when the server goes, this process sees
// it go).
bool StartWorker(Worker* worker, int server_link) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    ::close(fds[0]);
    ::close(server_link);
    WorkLayouts(fds[1]);
  }
  ::close(fds[1]);
  worker->pid = pid;
  worker->fd = fds[0];
  worker->layouts = 0;
  return true;
}

// Closes the worker's end, which ends it (or it has ended already), and reaps it.
void StopWorker(Worker* worker) {
  if (worker->pid < 0) return;
  ::close(worker->fd);
  int status = 0;
  while (::waitpid(worker->pid, &status, 0) < 0 && errno == EINTR) {
  }
  worker->pid = -1;
  worker->fd = -1;
}

// Lays out `dot` on the server's worker, started when there is none. A graph the worker gives
// no picture for (it failed, or it stopped: after earlier layouts Graphviz can stop on its own
// assertions) is laid out again by a fresh copy of the server, as every graph would be without a
// worker, and the worker is retired: the copy's picture or reason is the answer, and no earlier
// layout bears on it.
bool DrawOnWorker(Worker* worker, int server_link, const std::string& dot, std::string* svg,
                  std::string* error) {
  if (worker->pid >= 0 && worker->layouts >= kLayoutsPerWorker) StopWorker(worker);
  if (worker->pid < 0 && !StartWorker(worker, server_link)) return DrawForked(dot, svg, error);
  std::string reply;
  ++worker->layouts;
  bool late = false;
  if (SendFrame(worker->fd, dot) && ReadFrame(worker->fd, &reply, LayoutDeadline(), &late) &&
      !reply.empty() && reply[0] == '1') {
    svg->assign(reply, 1);
    return true;
  }
  if (late) {
    // A layout that does not end would not end in a fresh copy either.
    ::kill(worker->pid, SIGKILL);
    StopWorker(worker);
    *error = TimeLimitText();
    return false;
  }
  StopWorker(worker);
  return DrawForked(dot, svg, error);
}

// The server: a graph in, "1" and the picture or "0" and the reason out, until this process
// closes its end.
[[noreturn]] void ServeLayouts(int fd) {
  Worker worker;
  std::string dot;
  while (ReadFrame(fd, &dot)) {
    std::string picture, reason;
    const bool ok = DrawOnWorker(&worker, fd, dot, &picture, &reason);
    if (!SendFrame(fd, (ok ? "1" : "0") + (ok ? picture : reason))) break;
  }
  StopWorker(&worker);
  ::_exit(0);
}

struct Server {
  pid_t pid = -1;
  int fd = -1;
  bool alive = true;
};
// Every server, and those drawing no graph now; a thread that draws takes one off `idle` and
// puts it back when its picture is in.
std::vector<std::unique_ptr<Server>> servers;
std::vector<Server*> idle;
std::mutex servers_mutex;
std::condition_variable server_free;
size_t servers_busy = 0;

// Hands `dot` to `server` and waits for its picture.
bool DrawOnServer(Server* server, const std::string& dot, std::string* svg, std::string* error) {
  std::string reply;
  if (!server->alive || !SendFrame(server->fd, dot) || !ReadFrame(server->fd, &reply) ||
      reply.empty()) {
    server->alive = false;
    *error = "Graphviz ended without a picture";
    return false;
  }
  return TakeReply(reply, svg, error);
}

}  // namespace

void StartLayoutServers(int count, std::chrono::milliseconds limit) {
  StopLayoutServers();
  layout_limit = limit;  // before the servers are forked, which keep it
  for (int i = 0; i < count; ++i) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) break;
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      break;
    }
    if (pid == 0) {
      // The other servers' ends are closed, so that each sees its end when this process goes.
      for (const auto& s : servers) ::close(s->fd);
      ::close(fds[0]);
      ServeLayouts(fds[1]);
    }
    ::close(fds[1]);
    auto server = std::make_unique<Server>();
    server->pid = pid;
    server->fd = fds[0];
    idle.push_back(server.get());
    servers.push_back(std::move(server));
  }
}

void StopLayoutServers() {
  for (const auto& s : servers) ::close(s->fd);
  for (const auto& s : servers) {
    int status = 0;
    while (::waitpid(s->pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  servers.clear();
  idle.clear();
  servers_busy = 0;
  layout_limit = std::chrono::milliseconds(0);
}

bool SvgOf(const std::string& dot, std::string* svg, std::string* error) {
  // The SVG and the HTML chart of one program draw the same graph one after the other: the last
  // picture of each thread is kept, so that the graph is laid out once; so is a layout that ran
  // out of time, which is not waited for twice.
  thread_local std::string last_dot;
  thread_local std::string last_svg;
  thread_local std::string last_error;  // of a graph that got no picture
  if (!last_dot.empty() && dot == last_dot) {
    if (!last_error.empty()) {
      *error = last_error;
      return false;
    }
    *svg = last_svg;
    return true;
  }
  bool drawn = false;
  std::unique_lock<std::mutex> lock(servers_mutex);
  if (servers.empty()) {
    lock.unlock();
    drawn = DrawForked(dot, svg, error);
  } else {
    server_free.wait(lock, [] { return !idle.empty() || servers_busy == 0; });
    Server* server = idle.empty() ? nullptr : idle.back();
    if (server != nullptr) {
      idle.pop_back();
      ++servers_busy;
    }
    lock.unlock();
    if (server == nullptr) {
      *error = "Graphviz ended without a picture";
      return false;
    }
    drawn = DrawOnServer(server, dot, svg, error);
    lock.lock();
    // A server that is gone draws no more; the others go on.
    --servers_busy;
    if (server->alive) idle.push_back(server);
    lock.unlock();
    server_free.notify_all();
  }
  if (drawn) {
    last_dot = dot;
    last_svg = *svg;
    last_error.clear();
  } else if (*error == TimeLimitText()) {
    last_dot = dot;
    last_svg.clear();
    last_error = *error;
  }
  return drawn;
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

void SetLayoutProbeForTest(void (*probe)(const std::string& dot)) { layout_probe = probe; }

const ChartWriter& SvgChartWriter() {
  static const SvgChart writer;
  return writer;
}

}  // namespace kel
