// The keeper benchmark's desktop notice figures: a private session bus with dunst on the X
// display receives the keeper's notices (see keeper_bench.cpp).
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "keeper_bench.h"
#include "keeper/run.h"
#include "keeper/report/notice_sender.h"
#include "testing/child_process.h"

namespace keeper_bench {
namespace {

// A private session bus and dunst on the X display, as the desktop of a streamer would have
// them: the bus is this process's (and its children's) session bus while the object lives.
// dunst runs a script for each notice it is given, which writes the wall-clock time it ran:
// the receipt, a few milliseconds of the script's own start included.
class NotificationService {
 public:
  explicit NotificationService(const fs::path& scratch) : received_(scratch / "received") {
    const std::string address = "unix:path=" + (scratch / "bus").string();
    std::ofstream(scratch / "bus.conf")
        << "<busconfig><type>session</type><listen>" << address
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
           "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n";
    bus_ = std::make_unique<rvx::testing::ChildProcess>(std::vector<std::string>{
        "/usr/bin/dbus-daemon", "--config-file=" + (scratch / "bus.conf").string(), "--nofork",
        "--print-address=1"}, (scratch / "bus.log").string());
    bus_->ReadLine(std::chrono::seconds(10));
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    const fs::path recorder = scratch / "record-notice";
    std::ofstream(recorder) << "#!/bin/sh\necho \"$(date +%s.%N)\" >> '" << received_.string() << "'\n";
    fs::permissions(recorder, fs::perms::owner_all);
    std::ofstream(scratch / "dunstrc") << "[global]\n[record]\n  appname = \"*\"\n  script = "
                                       << recorder.string() << "\n";
    service_ = std::make_unique<rvx::testing::ChildProcess>(
        std::vector<std::string>{"/usr/bin/dunst", "-conf", (scratch / "dunstrc").string()},
        (scratch / "dunst.log").string());
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!(ready_ = std::system("dunstctl count displayed >/dev/null 2>&1") == 0) &&
           Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ~NotificationService() { unsetenv("DBUS_SESSION_BUS_ADDRESS"); }

  bool ready() const { return ready_; }

  // The wall-clock times of the notices received so far, waiting at most ten seconds until
  // there are `count`.
  std::vector<double> Received(std::size_t count) const {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    for (;;) {
      std::vector<double> times;
      std::ifstream in(received_);
      for (std::string line; std::getline(in, line);) times.push_back(std::atof(line.c_str()));
      if (times.size() >= count || Clock::now() > deadline) return times;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  fs::path received_;
  std::unique_ptr<rvx::testing::ChildProcess> bus_;
  std::unique_ptr<rvx::testing::ChildProcess> service_;
  bool ready_ = false;
};

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// One cycle of a page whose microphone is refused (a "stopped" notice once the grace has run
// out) and that then gets it and delivers a result (a "running again" notice), from `at` ms.
std::string RefusedThenBack(int at) {
  auto line = [&](int offset, const char* event) { return std::to_string(at + offset) + " " + event + "\n"; };
  return line(0, "{\"event\":\"start()\"}") + line(50, "{\"event\":\"start\"}") +
         line(100, "{\"event\":\"error\",\"error\":\"not-allowed\"}") + line(150, "{\"event\":\"end\"}") +
         line(800, "{\"event\":\"start()\"}") + line(850, "{\"event\":\"start\"}") +
         line(900, "{\"event\":\"result\"}");
}

// The desktop notice of this platform, noting when the service's answer to each notice was
// taken in (D-Bus's reply to Notify: the service has it).
class AnswerTimedNotice : public rvx::DesktopNotice {
 public:
  explicit AnswerTimedNotice(std::vector<double>& answered)
      : notice_(rvx::MakeDesktopNotice()), answered_(answered) {}
  std::uint64_t Show(std::string_view title, std::string_view text, bool urgent,
                     std::uint32_t replaces) override {
    return notice_->Show(title, text, urgent, replaces);
  }
  void Close(std::uint32_t id) override { notice_->Close(id); }
  std::vector<Answer> Await(std::chrono::milliseconds limit) override {
    std::vector<Answer> answers = notice_->Await(limit);
    for (std::size_t i = 0; i < answers.size(); ++i) answered_.push_back(WallSeconds());
    return answers;
  }

 private:
  std::unique_ptr<rvx::DesktopNotice> notice_;
  std::vector<double>& answered_;
};

// The keeper's session and its notice sender in this process, with a grace of 0.3 s: the time
// from each notice the rules decide to the service's answer and to dunst's script.
int NoticeDelayFigure(const fs::path& scratch, const NotificationService& service, int cycles) {
  std::string script;
  for (int cycle = 0; cycle < cycles; ++cycle) script += RefusedThenBack(cycle * 1000);
  script += std::to_string(cycles * 1000 + 300) + " close\n";
  rvx::KeeperTimings timings;
  timings.restartGrace = std::chrono::milliseconds(300);
  std::vector<double> decided;
  std::vector<double> answered;  // written on the sender's thread, read once it has ended
  {
    rvx::NoticeSender sender([&] { return std::make_unique<AnswerTimedNotice>(answered); },
                             rvx::UiLanguage::English);
    RunSessionWithReport(scratch, script, [&](const rvx::WatchNote& note, Clock::time_point) {
      if (note.kind != rvx::WatchNote::Kind::Notice) return;
      decided.push_back(WallSeconds());
      sender.Tell(note.notice);
    }, timings);
  }
  const std::vector<double> received = service.Received(decided.size());
  if (decided.empty() || received.size() != decided.size() || answered.size() != decided.size()) {
    std::printf("desktop notices: the service answered %zu and received %zu of %zu\n",
                answered.size(), received.size(), decided.size());
    return 1;
  }
  std::vector<double> toAnswer;
  std::vector<double> toScript;
  for (std::size_t i = 0; i < decided.size(); ++i) {
    toAnswer.push_back(answered[i] - decided[i]);
    toScript.push_back(received[i] - decided[i]);
  }
  std::printf("desktop notice from the keeper's decision (the grace after \"not-allowed\" ran out, "
              "or the first result after it), over a private session bus, median of %zu: dunst "
              "answered the notice %.3f s, dunst's script ran for it %.3f s (goal <= 0.5 s); slowest "
              "%.3f s; the first, which loads libsystemd and connects, %.3f s\n",
              decided.size(), Median(toAnswer), Median(toScript),
              *std::max_element(toScript.begin(), toScript.end()), toScript.front());
  return 0;
}

// RVX -auto starts a keeper whose page has its microphone refused, then gets it and delivers
// results four times a second; once both notices have reached the service (the keeper's D-Bus
// connection stays open), the keeper's memory and CPU time are read over `seconds` of watching.
int NoticeKeeperFigure(const fs::path& scratch, const fs::path& app, const std::string& browser,
                       const NotificationService& service, int seconds) {
  const std::size_t before = service.Received(0).size();
  // The stop is told 3 s after the refusal (the keeper's own grace); results come from 4 s on.
  std::string script = "0 {\"event\":\"start()\"}\n50 {\"event\":\"start\"}\n"
           "100 {\"event\":\"error\",\"error\":\"not-allowed\"}\n150 {\"event\":\"end\"}\n"
           "4000 {\"event\":\"start()\"}\n4050 {\"event\":\"start\"}\n";
  const int watchEnd = 6000 + seconds * 1000 + 2000;
  for (int at = 4100; at < watchEnd; at += 250) script += std::to_string(at) + " {\"event\":\"result\"}\n";
  script += std::to_string(watchEnd) + " close\n";
  std::ofstream(scratch / "notice.script") << script;
  setenv("RVX_FAKE_DEVTOOLS_SCRIPT", (scratch / "notice.script").c_str(), 1);
  std::ofstream(app / "RVX.ini", std::ios::binary)
      << "[Auto]\r\nKeepRunning=1\r\nGoogleChrome=" << browser << "\r\n";
  if (RunAuto(app / "RVX") < 0) return 1;
  const pid_t keeper = FindKeeper(app);
  if (!keeper) return 1;
  if (service.Received(before + 2).size() < before + 2) {
    std::printf("desktop notices of the keeper: the service did not receive both\n");
    kill(keeper, SIGTERM);
    return 1;
  }
  const auto start = Clock::now();
  const double cpuAtStart = CpuSeconds(keeper);
  std::this_thread::sleep_until(start + std::chrono::seconds(seconds));
  const double cpuAtEnd = CpuSeconds(keeper);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const long peak = StatusKilobytes(keeper, "VmHWM");
  const long now = StatusKilobytes(keeper, "VmRSS");
  if (cpuAtStart < 0 || cpuAtEnd < 0 || peak < 0) {
    std::printf("keeper with its D-Bus connection open: it ended before the figures were read\n");
    return 1;
  }
  std::printf("keeper with its D-Bus connection open, watching a page with 4 results a second for "
              "%d s: peak RSS %ld kB (goal < 10240 kB), RSS now %ld kB, CPU %.3f %% (goal < 1 %%)\n",
              seconds, peak, now, 100 * (cpuAtEnd - cpuAtStart) / wall);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (StatusKilobytes(keeper, "VmRSS") >= 0 && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (StatusKilobytes(keeper, "VmRSS") >= 0) kill(keeper, SIGTERM);
  return 0;
}

// The notice figures need an X display for dunst and Debian's dbus-daemon and dunst.
}  // namespace

int NoticeFigures(const fs::path& scratch, const fs::path& app, const std::string& browser) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display || !fs::exists("/usr/bin/dbus-daemon") || !fs::exists("/usr/bin/dunst")) {
    std::printf("desktop notice figures left out: they need an X display, dbus-daemon and dunst "
                "(make bench runs them under Xvfb; scripts/install-deps --test)\n");
    return 0;
  }
  fs::create_directories(scratch / "notices");
  NotificationService service(scratch / "notices");
  if (!service.ready()) {
    std::printf("desktop notice figures left out: dunst did not come up on the private bus\n");
    return 1;
  }
  if (NoticeDelayFigure(scratch, service, 10) != 0) return 1;
  return NoticeKeeperFigure(scratch, app, browser, service, 30);
}

}  // namespace keeper_bench
