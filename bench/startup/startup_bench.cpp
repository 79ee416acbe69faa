// Starts the real Vorlen (offscreen, private data folders and key store, against the stand-in server)
// and a bare Qt Widgets window painting one label, in turn, and prints the medians of the time from exec
// to the first painted page (the sign-in page; the label) and of the resident memory at that moment,
// with their ratios: start_ratio and rss_ratio. Then the same start with the stand-in unreachable.
//
//   bench_startup [--runs N] [--app PATH] [--app-env NAME=VALUE]
//     N starts of each (default 7); PATH: another Vorlen build, started with NAME=VALUE in its environment
//
// A paint probe preloaded into both programs reports the moment their page has painted (paint_probe.cpp).
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Start {
  double ms = 0;
  double rssMb = 0;
};

std::int64_t monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const std::string& add : extra) {
    const std::string key = add.substr(0, add.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.rfind(key, 0) == 0; });
    env.push_back(add);
  }
  return env;
}

std::vector<char*> pointersOf(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

pid_t spawn(std::vector<std::string> args, std::vector<std::string> env, const std::string& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv = pointersOf(args), envp = pointersOf(env);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed) {
    std::fprintf(stderr, "bench_startup: cannot start %s: %s\n", argv[0], std::strerror(failed));
    std::exit(1);
  }
  return pid;
}

void stop(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// One start: from the exec to the probe's line (its time and the resident memory then).
std::vector<std::string> appEnvironment;

std::optional<Start> measure(const std::vector<std::string>& args, const std::string& widgetClass,
                             const std::string& log) {
  int ends[2];
  if (pipe(ends) != 0) return std::nullopt;
  fcntl(ends[0], F_SETFD, FD_CLOEXEC);
  std::vector<std::string> extra{"LD_PRELOAD=" BENCH_PAINT_PROBE,
                                 "VORLEN_PROBE_FD=" + std::to_string(ends[1]),
                                 "VORLEN_PROBE_WIDGET=" + widgetClass};
  if (widgetClass != "QLabel") extra.insert(extra.end(), appEnvironment.begin(), appEnvironment.end());
  std::vector<std::string> env = environmentWith(extra);
  const std::int64_t started = monotonicNs();
  const pid_t pid = spawn(args, std::move(env), log);
  close(ends[1]);
  pollfd wait{ends[0], POLLIN, 0};
  std::string line;
  char buffer[128];
  // Generous: the machine may be loaded.
  while (line.find('\n') == std::string::npos && poll(&wait, 1, 60000) > 0) {
    const ssize_t n = read(ends[0], buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, size_t(n));
  }
  close(ends[0]);
  stop(pid);
  std::istringstream fields(line);
  std::int64_t paintedNs = 0, rssKb = 0;
  if (!(fields >> paintedNs >> rssKb)) {
    std::fprintf(stderr, "bench_startup: %s painted nothing (see %s)\n", args[0].c_str(), log.c_str());
    return std::nullopt;
  }
  return Start{double(paintedNs - started) / 1e6, double(rssKb) / 1024};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
  std::vector<double> ms, rss;
  void add(const Start& s) {
    ms.push_back(s.ms);
    rss.push_back(s.rssMb);
  }
};

// A port of this machine where nothing listens.
int closedPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(s, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  close(s);
  return ntohs(address.sin_port);
}

// The bundled configuration with another server address in it, as scripts/run writes it.
std::string writeConfig(const fs::path& dir, const std::string& name, const std::string& address) {
  std::ifstream in(BENCH_SOURCE_DIR "/assets/config.json");
  nlohmann::ordered_json config = nlohmann::ordered_json::parse(in);
  config["apiUrl"] = address;
  config["supportUrl"] = address + "support/";
  const fs::path path = dir / name;
  std::ofstream(path) << config.dump(2);
  return path.string();
}

int inside(int runs, const std::string& app) {
  const fs::path dir = fs::path(std::getenv("XDG_RUNTIME_DIR"));
  const fs::path ready = dir / "address";
  const std::string seeds = BENCH_SOURCE_DIR "/tests/server/";
  const pid_t server = spawn({BENCH_STAND_IN, "--port", "0", "--seed", seeds + "seed.json", "--seed",
                              seeds + "seed_questions.json", "--ready-file", ready.string()},
                             environmentWith({}), (dir / "stand-in.log").string());
  std::string address;
  for (int i = 0; i < 2000 && address.empty(); ++i) {
    std::ifstream(ready) >> address;
    if (address.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (address.empty()) {
    std::fprintf(stderr, "bench_startup: the stand-in server did not start\n");
    stop(server);
    return 1;
  }
  const std::string reachable = writeConfig(dir, "config.json", address);
  const std::string unreachable =
      writeConfig(dir, "unreachable.json", "http://127.0.0.1:" + std::to_string(closedPort()) + "/");
  const std::vector<std::string> bare{BENCH_BARE_WINDOW};
  const std::string page = "vorlen::account::PhoneAuthPage";
  auto vorlen = [&](const std::string& config) { return std::vector<std::string>{app, "--config", config}; };
  const std::string appLog = (dir / "vorlen.log").string(), bareLog = (dir / "bare.log").string();

  // Once each first: the libraries come into the page cache.
  measure(bare, "QLabel", bareLog);
  measure(vorlen(reachable), page, appLog);

  Series bareRuns, appRuns, offlineRuns;
  for (int i = 0; i < runs; ++i) {
    for (const auto& [series, args, widget] :
         {std::tuple{&bareRuns, bare, std::string("QLabel")}, std::tuple{&appRuns, vorlen(reachable), page},
          std::tuple{&offlineRuns, vorlen(unreachable), page}}) {
      const std::optional<Start> s = measure(args, widget, appLog);
      if (!s) {
        stop(server);
        return 1;
      }
      series->add(*s);
    }
  }
  stop(server);

  const double bareMs = median(bareRuns.ms), bareRss = median(bareRuns.rss);
  const double appMs = median(appRuns.ms), appRss = median(appRuns.rss);
  const double offlineMs = median(offlineRuns.ms), offlineRss = median(offlineRuns.rss);
  std::printf("%d starts of each, medians (exec to the first page painted; resident memory then)\n", runs);
  std::printf("  bare window            %8.1f ms  %7.1f MB\n", bareMs, bareRss);
  std::printf("  Vorlen, sign-in page   %8.1f ms  %7.1f MB\n", appMs, appRss);
  std::printf("  Vorlen, server away    %8.1f ms  %7.1f MB\n", offlineMs, offlineRss);
  std::printf("start_ratio              %6.2f\n", appMs / bareMs);
  std::printf("rss_ratio                %6.2f\n", appRss / bareRss);
  std::printf("start_ratio_server_away  %6.2f\n", offlineMs / bareMs);
  return 0;
}

// Runs the bench again inside a private D-Bus session with an unlocked key store of its own, in private
// data, configuration, cache and runtime folders, as scripts/test runs the tests.
int outside(char** argv) {
  char pattern[] = "/tmp/vorlen-bench-startup.XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) return 1;
  const fs::path root(made);
  for (const char* sub : {"data", "config", "cache", "runtime"}) fs::create_directory(root / sub);
  fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  std::vector<std::string> env = environmentWith({
      "XDG_DATA_HOME=" + (root / "data").string(),
      "XDG_CONFIG_HOME=" + (root / "config").string(),
      "XDG_CACHE_HOME=" + (root / "cache").string(),
      "XDG_RUNTIME_DIR=" + (root / "runtime").string(),
      "QT_QPA_PLATFORM=offscreen",
      "VORLEN_BENCH_INSIDE=1",
  });
  std::vector<std::string> args{"/usr/bin/dbus-run-session",
                                "--",
                                "/bin/bash",
                                "-c",
                                "echo -n vorlen-bench | gnome-keyring-daemon --unlock --components=secrets "
                                ">/dev/null 2>&1 || true; exec \"$0\" \"$@\"",
                                fs::canonical("/proc/self/exe").string()};
  for (char** a = argv + 1; *a; ++a) args.emplace_back(*a);
  std::vector<char*> argp = pointersOf(args), envp = pointersOf(env);
  pid_t pid = -1;
  int status = 1;
  if (posix_spawn(&pid, argp[0], nullptr, nullptr, argp.data(), envp.data()) == 0) waitpid(pid, &status, 0);
  fs::remove_all(root);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("VORLEN_BENCH_INSIDE")) return outside(argv);
  int runs = 7;
  std::string app = BENCH_VORLEN;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--app") == 0) app = argv[i + 1];
    if (std::strcmp(argv[i], "--app-env") == 0) appEnvironment.emplace_back(argv[i + 1]);
  }
  return inside(runs, app);
}
