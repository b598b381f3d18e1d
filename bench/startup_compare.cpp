// The editor's start-up as a user sees it: the time from launching the process until the X server maps
// its window, and the process's peak memory, against a bare Qt window of the same size (bare_window), the
// two run in turn on the same X server (Xvfb in scripts/bench-startup.sh). Each input runs in a folder of
// its own, as orv.cfg with no status files beside it.
//
//   startup_compare --editor build/bin/orvcfg --bare build/bench/bare_window --sample examples/orv.cfg
//                   [--items 10000] [--rounds 15] [--settle-ms 400]
//
// Two moments count: "mapped", the MapNotify of the first top-level window the process maps, and "painted",
// the first drawing into that window after it (the X server's DAMAGE extension on the root window reports
// every drawing on the screen). Qt maps a window as soon as it is shown and paints it only from its event
// loop, so work done there delays only the second. After it the process runs `settle-ms` longer, so that
// what the editor does once its window is up counts towards its peak memory (ru_maxrss of wait4) too.
// "CPU" is the CPU time the process (all its threads) has used when the painting is seen, a measure that
// other programs on a busy machine disturb far less than the wall clock.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/sync_fields.h"
#include "config/writer.h"
#include "generated_config.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  double Ms = 0;          // until mapped
  double PaintMs = 0;     // until painted
  double PaintCpuMs = 0;  // the process's CPU time until painted
  double PeakMb = 0;
  int Width = 0, Height = 0;
};

struct Options {
  std::string Editor, Bare, Sample;
  std::size_t Items = 10000;
  int Rounds = 15;
  int SettleMs = 400;
};

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "startup_compare: %s\n", why.c_str());
  std::exit(2);
}

class Display {
public:
  Display() {
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) fail("cannot connect to the X server named by DISPLAY");
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!damage || !damage->present) fail("the X server has no DAMAGE extension");
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
    xcb_damage_create(m_connection, xcb_generate_id(m_connection), m_root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // Top-level windows are children of the root: their map events come with SubstructureNotify.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
  }
  ~Display() { xcb_disconnect(m_connection); }

  // Drops what earlier processes left in the queue (their windows' unmaps and destroys).
  void drain() {
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) free(event);
  }

  // Waits until a top-level window is mapped and then painted, or `child` ends; returns the window (0: none).
  xcb_window_t waitForWindow(pid_t child, Clock::time_point& mappedAt, Clock::time_point& paintedAt) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    xcb_window_t window = 0;
    xcb_rectangle_t area{};
    while (Clock::now() < deadline) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        const auto now = Clock::now();
        const int type = event->response_type & 0x7f;
        if (!window && type == XCB_MAP_NOTIFY) {
          const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
          if (!map->override_redirect) {
            window = map->window;
            mappedAt = now;
            const auto [w, h] = size(window, &area);
            (void)w, (void)h;
          }
        } else if (window && type == m_damageEvent) {
          const auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
          const xcb_rectangle_t& r = damage->area;
          if (r.x < area.x + area.width && area.x < r.x + r.width && r.y < area.y + area.height &&
              area.y < r.y + r.height) {
            paintedAt = now;
            free(event);
            return window;
          }
        }
        free(event);
      }
      if (xcb_connection_has_error(m_connection)) fail("lost the X server");
      int status;
      if (waitpid(child, &status, WNOHANG) == child) fail("the program ended before it showed a window");
      poll(&fd, 1, 50);
    }
    return 0;
  }

  std::pair<int, int> size(xcb_window_t window, xcb_rectangle_t* area = nullptr) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    if (!g) return {0, 0};
    const std::pair<int, int> s{g->width, g->height};
    if (area) *area = {g->x, g->y, g->width, g->height};  // a top-level window's parent is the root
    free(g);
    return s;
  }

private:
  xcb_connection_t* m_connection;
  xcb_window_t m_root;
  int m_damageEvent = 0;
};

// The CPU time that the process has used so far, in milliseconds, threads that have already ended
// included (a sum over the threads still listed in /proc would leave them out): on a machine that other
// programs keep busy it varies far less than the wall clock.
double cpuMs(pid_t process) {
  clockid_t clock;
  timespec used{};
  if (clock_getcpuclockid(process, &clock) != 0 || clock_gettime(clock, &used) != 0) fail("cannot read the CPU time");
  return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

Run runOnce(Display& display, const std::string& program, const std::vector<std::string>& arguments,
            const std::string& folder, int settleMs) {
  display.drain();
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(stdout);  // else the child's freopen would write what is buffered
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child < 0) fail(std::strerror(errno));
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  Clock::time_point mapped, painted;
  const xcb_window_t window = display.waitForWindow(child, mapped, painted);
  if (!window) fail("no window from " + program);
  Run run;
  run.Ms = std::chrono::duration<double, std::milli>(mapped - start).count();
  run.PaintMs = std::chrono::duration<double, std::milli>(painted - start).count();
  run.PaintCpuMs = cpuMs(child);
  std::tie(run.Width, run.Height) = display.size(window);
  usleep(static_cast<useconds_t>(settleMs) * 1000);
  kill(child, SIGTERM);
  int status;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) fail("wait4 failed");
  if (!WIFSIGNALED(status)) fail(program + " ended on its own before it was stopped");
  run.PeakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename Get>
std::vector<double> column(const std::vector<Run>& runs, Get get) {
  std::vector<double> out;
  for (const Run& r : runs) out.push_back(get(r));
  return out;
}

void compare(Display& display, const Options& o, const std::string& label, const std::string& folder) {
  const std::vector<std::string> editorArguments{"/c" + folder + "/orv.cfg"};
  // One warm-up run of each: the first start reads the libraries and fonts from the disk. The editor's
  // window, whose size follows its fonts, gives the bare window its size.
  const Run first = runOnce(display, o.Editor, editorArguments, folder, 0);
  const std::vector<std::string> bareArguments{std::to_string(first.Width) + "x" + std::to_string(first.Height)};
  runOnce(display, o.Bare, bareArguments, folder, 0);
  std::vector<Run> bare, editor;
  for (int round = 0; round < o.Rounds; ++round) {
    // Alternating which goes first, so that neither always follows the other.
    if (round % 2 == 0) {
      bare.push_back(runOnce(display, o.Bare, bareArguments, folder, o.SettleMs));
      editor.push_back(runOnce(display, o.Editor, editorArguments, folder, o.SettleMs));
    } else {
      editor.push_back(runOnce(display, o.Editor, editorArguments, folder, o.SettleMs));
      bare.push_back(runOnce(display, o.Bare, bareArguments, folder, o.SettleMs));
    }
  }
  auto line = [&](const char* what, auto get) {
    const std::vector<double> b = column(bare, get), e = column(editor, get);
    std::vector<double> ratios;
    for (std::size_t i = 0; i < b.size(); ++i) ratios.push_back(e[i] / b[i]);
    std::printf("  %-13s bare %7.1f (%6.1f-%6.1f)  editor %7.1f (%6.1f-%6.1f)  ratio %.2f (rounds %.2f-%.2f)\n", what,
                median(b), *std::min_element(b.begin(), b.end()), *std::max_element(b.begin(), b.end()), median(e),
                *std::min_element(e.begin(), e.end()), *std::max_element(e.begin(), e.end()), median(e) / median(b),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
  };
  std::printf("%s (window %dx%d, bare %dx%d)\n", label.c_str(), editor.front().Width, editor.front().Height,
              bare.front().Width, bare.front().Height);
  line("mapped, ms", [](const Run& r) { return r.Ms; });
  line("painted, ms", [](const Run& r) { return r.PaintMs; });
  line("CPU, ms", [](const Run& r) { return r.PaintCpuMs; });
  line("peak, MB", [](const Run& r) { return r.PeakMb; });
  std::fflush(stdout);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--editor")
      o.Editor = value;
    else if (key == "--bare")
      o.Bare = value;
    else if (key == "--sample")
      o.Sample = value;
    else if (key == "--items")
      o.Items = std::stoul(value);
    else if (key == "--rounds")
      o.Rounds = std::stoi(value);
    else if (key == "--settle-ms")
      o.SettleMs = std::stoi(value);
    else
      fail("unknown option " + key);
  }
  if (o.Editor.empty() || o.Bare.empty() || o.Sample.empty() || o.Rounds < 1)
    fail("usage: startup_compare --editor EXE --bare EXE --sample FILE [--items N] [--rounds N] [--settle-ms MS]");
  o.Editor = std::filesystem::absolute(o.Editor).string();
  o.Bare = std::filesystem::absolute(o.Bare).string();
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  std::string base = (std::filesystem::temp_directory_path() / "orvcfg-startup-XXXXXX").string();
  if (!mkdtemp(base.data())) fail(std::strerror(errno));
  const std::filesystem::path root(base);
  const auto sample = root / "sample", generated = root / "generated";
  std::filesystem::create_directories(sample);
  std::filesystem::create_directories(generated);
  std::filesystem::copy_file(o.Sample, sample / "orv.cfg");
  {
    const orv::TCfgModel model = orv::bench::generatedModel(o.Items);
    std::tm time{};
    time.tm_year = 126;
    time.tm_mday = 1;
    const std::string bytes = orv::formatConfig(model, orv::LoadSyncControls(model.Main), time);
    std::ofstream(generated / "orv.cfg", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::printf("%d rounds each, alternating; medians (least-most) from the launch\n", o.Rounds);
  Display display;
  compare(display, o, "examples/orv.cfg", sample.string());
  compare(display, o, std::to_string(o.Items) + " items", generated.string());
  std::filesystem::remove_all(root);
  return 0;
}
