// The caption keeper as the built program runs it: "RVX -auto" with KeepRunning on, the fake
// browser of src/testing in place of Chrome.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "form/keeper_status_line.h"
#include "platform/caption_windows.h"
#include "platform/keeper_lock.h"
#include "testing/child_process.h"
#include "testing/environment.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The processes whose command line is "<anything> -keeper <dataFolder> ...".
std::vector<pid_t> KeepersOf(const std::string& dataFolder) {
  std::vector<pid_t> keepers;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string line = ReadText(entry.path() / "cmdline");
    std::vector<std::string> argv;
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t end = line.find('\0', at);
      argv.push_back(line.substr(at, end - at));
      at = end == std::string::npos ? line.size() : end + 1;
    }
    // A zombie has no command line: only live keepers count.
    if (argv.size() > 2 && argv[1] == "-keeper" && argv[2] == dataFolder)
      keepers.push_back(std::stoi(name));
  }
  return keepers;
}

// Waits at most `bound` for the condition; whether it came true.
template <typename Condition>
bool Within(std::chrono::milliseconds bound, Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

struct Outcome {
  int status = -1;
  std::string errors;
};

class KeeperProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = scratch.path() / "my app";
    fs::create_directories(app);
    fs::copy_file(RVX_PROGRAM, app / "RVX");
    dataFolder = app.string() + "/";
    environment.Set("RVX_FAKE_DEVTOOLS_SCRIPT", (scratch.path() / "page.script").string());
    environment.Set("RVX_FAKE_DEVTOOLS_LOG", browserLog().string());
  }

  void TearDown() override {
    for (pid_t keeper : KeepersOf(dataFolder)) kill(keeper, SIGKILL);
  }

  fs::path browserLog() const { return scratch.path() / "browser.log"; }

  void WriteSettings(const std::string& autoSection, const std::string& script = "") {
    std::ofstream(app / "RVX.ini", std::ios::binary) << "[Auto]\r\n" << autoSection;
    std::ofstream(scratch.path() / "page.script") << script;
  }

  Outcome RunAuto() {
    const fs::path errorsPath = scratch.path() / "stderr";
    const std::string program = (app / "RVX").string();
    const pid_t child = fork();
    if (child == 0) {
      if (!freopen(errorsPath.c_str(), "w", stderr)) _exit(126);
      execl(program.c_str(), program.c_str(), "-auto", nullptr);
      _exit(127);
    }
    Outcome run;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = ReadText(errorsPath);
    return run;
  }

  TemporaryFolderForTests scratch;
  EnvironmentForTests environment;
  fs::path app;
  std::string dataFolder;
};

TEST_F(KeeperProgramTest, AutoLeavesAKeeperThatHoldsThePipeUntilTheBrowserQuits) {
  WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n",
                "0 {\"event\":\"start()\"}\n1500 close\n");
  const Outcome run = RunAuto();
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  // The keeper runs on after -auto, in a session of its own.
  const std::vector<pid_t> keepers = KeepersOf(dataFolder);
  ASSERT_EQ(keepers.size(), 1u);
  EXPECT_NE(getsid(keepers[0]), getsid(0));
  EXPECT_TRUE(Within(5000ms, [&] {
    return ReadText(browserLog()).find("Runtime.callFunctionOn") != std::string::npos;
  }));
  // The browser quits: the keeper ends with it and says so.
  EXPECT_TRUE(Within(2000ms + 1500ms, [&] { return KeepersOf(dataFolder).empty(); }));
  const std::string log = ReadText(browserLog());
  EXPECT_THAT(log, HasSubstr("--remote-debugging-pipe"));
  EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr("state=ended"));
  EXPECT_THAT(ReadText(app / "RVX-captions.log"),
              ::testing::AllOf(HasSubstr("browser started"), HasSubstr("page: start()"),
                             HasSubstr("browser ended")));
}

TEST_F(KeeperProgramTest, AFailedStartSaysWhatTheStartWithoutTheKeeperSays) {
  std::vector<Outcome> runs;
  for (const char* keep : {"0", "1"}) {
    WriteSettings(std::string("KeepRunning=") + keep + "\r\nGoogleChrome=/nowhere/chrome\r\n");
    runs.push_back(RunAuto());
  }
  EXPECT_EQ(runs[1].status, 1);
  EXPECT_EQ(runs[1].status, runs[0].status);
  EXPECT_EQ(runs[1].errors, runs[0].errors);
  EXPECT_THAT(runs[1].errors, HasSubstr("/nowhere/chrome"));
  EXPECT_TRUE(Within(2000ms, [&] { return KeepersOf(dataFolder).empty(); }));
}

// A window of the profile's browser that RVX did not start (opened from the caption window, say)
// takes the start over: the captions show, but nothing can keep them, and RVX says so.
TEST_F(KeeperProgramTest, ABrowserOfTheProfileAlreadyRunningIsToldNotKept) {
  WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n");
  fs::create_directories(app / "Profile");
  rvx::testing::ChildProcess holder(
      {rvx::testing::HelperFolder() + "rvx-fake-profile-holder", "--lock", (app / "Profile").string()});
  ASSERT_EQ(holder.ReadLine(10s), "ready");
  const Outcome run = RunAuto();
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors, ::testing::AllOf(HasSubstr("cannot keep them running"), HasSubstr("Profile")));
  EXPECT_TRUE(Within(2000ms, [&] { return KeepersOf(dataFolder).empty(); }));
  EXPECT_THAT(ReadText(app / "RVX-captions.log"), HasSubstr("not kept running"));
  EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr("state=ended"));
}

TEST_F(KeeperProgramTest, ASecondAutoLeavesOneKeeperAndAKilledBrowserEndsIt) {
  WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n");
  ASSERT_EQ(RunAuto().status, 0);
  ASSERT_EQ(KeepersOf(dataFolder).size(), 1u);
  const Outcome second = RunAuto();
  EXPECT_EQ(second.status, 0) << second.errors;
  // The second keeper, finding the first one holding the data folder, starts the browser plainly
  // and ends right after it has said so to -auto: it may still be on its way out for a moment.
  EXPECT_TRUE(Within(2000ms, [&] { return KeepersOf(dataFolder).size() == 1u; }))
      << KeepersOf(dataFolder).size();
  // The fake browser that the first keeper started is the one with the pipe.
  ASSERT_TRUE(Within(5000ms, [&] {
    return ReadText(browserLog()).find("Runtime.callFunctionOn") != std::string::npos;
  }));
  const pid_t keeper = KeepersOf(dataFolder).at(0);
  std::string children = ReadText("/proc/" + std::to_string(keeper) + "/task/" +
                                  std::to_string(keeper) + "/children");
  ASSERT_FALSE(children.empty());
  kill(std::stoi(children), SIGKILL);
  EXPECT_TRUE(Within(2000ms, [&] { return KeepersOf(dataFolder).empty(); }));
}

// A browser that closes its end of the pipe to the keeper and runs on: the keeper waits for it
// no longer than its bound (10 s), says why in one line, writes its end and leaves the browser
// running.
TEST_F(KeeperProgramTest, ABrowserThatCannotBeTalkedToIsReportedAndLeftRunning) {
  WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n",
                "0 {\"event\":\"start()\"}\n50 close-output\n");
  ASSERT_EQ(RunAuto().status, 0);
  EXPECT_TRUE(Within(30000ms, [&] { return KeepersOf(dataFolder).empty(); }));
  EXPECT_THAT(ReadText(app / "RVX-captions.log"),
              HasSubstr("browser closed its end of the pipe to the keeper and runs on"));
  EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr("state=ended"));
  // The browser ran on until its keeper let go of the pipe, and was never ended by it.
  EXPECT_TRUE(Within(5000ms, [&] { return ReadText(browserLog()).find("ran on") != std::string::npos; }));
}

// -auto starts the browser itself and hands it to the keeper: the browser is still the keeper's
// child, so the keeper learns that it crashed rather than was closed.
TEST_F(KeeperProgramTest, ABrowserThatCrashesIsToldAsACrash) {
  WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n",
                "0 {\"event\":\"start()\"}\n300 browser-crash\n");
  ASSERT_EQ(RunAuto().status, 0);
  EXPECT_TRUE(Within(15000ms, [&] { return KeepersOf(dataFolder).empty(); }));
  EXPECT_THAT(ReadText(app / "RVX-captions.log"),
              ::testing::AllOf(HasSubstr("(browser-crashed)"), HasSubstr("browser ended")));
  EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr("notice-cause=browser-crashed"));
}

// Ended by a signal: asked (SIGTERM), the keeper writes its end; killed outright (SIGKILL), it
// cannot, and the settings window's line reads the lock instead. Either way the browser ends
// with its pipe.
TEST_F(KeeperProgramTest, AKeeperEndedByASignalShowsAsEnded) {
  const struct {
    int signal;
    const char* statusFileSays;
    const char* logSays;
  } cases[] = {
      {SIGTERM, "state=ended", "keeper asked to end (SIGTERM)"},
      {SIGKILL, "state=running", "browser started"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    fs::remove(browserLog());
    WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n",
                  "0 {\"event\":\"start()\"}\n");
    ASSERT_EQ(RunAuto().status, 0);
    ASSERT_TRUE(Within(5000ms, [&] {
      return ReadText(app / "RVX-captions.status").find("state=running") != std::string::npos;
    }));
    const std::vector<pid_t> keepers = KeepersOf(dataFolder);
    ASSERT_EQ(keepers.size(), 1u);
    kill(keepers[0], c.signal);
    EXPECT_TRUE(Within(5000ms, [&] { return KeepersOf(dataFolder).empty(); }));
    EXPECT_TRUE(Within(5000ms, [&] {
      return ReadText(browserLog()).find("pipe ended") != std::string::npos;
    }));
    EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr(c.statusFileSays));
    EXPECT_THAT(ReadText(app / "RVX-captions.log"), HasSubstr(c.logSays));
    const bool alive = KeeperHoldsLock(dataFolder + "RVX-captions.lock");
    EXPECT_FALSE(alive);
    EXPECT_EQ(KeeperStatusLine(ReadText(app / "RVX-captions.status"), alive, UiLanguage::English),
              "Captions: ended");
  }
}

// ---- With Debian's Chromium under Xvfb, a local caption page and no sound device.

// A caption page served on 127.0.0.1 (a secure context, so speech recognition is allowed);
// every address gets the page of the moment, and each page load is counted.
class CaptionPageServer {
 public:
  CaptionPageServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot serve the caption page");
    port_ = ntohs(address.sin_port);
    server_ = std::thread([this] { Serve(); });
  }
  ~CaptionPageServer() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    server_.join();
  }

  int port() const { return port_; }
  int loads() const { return loads_; }
  int tabLoads() const { return tabLoads_; }
  void SetPage(std::string script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
  }

 private:
  void Serve() {
    for (;;) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      char request[4096];
      const ssize_t got = read(client, request, sizeof request);
      std::string body;
      // The request line alone: a request for the icon names the page as its referrer.
      const std::string_view line(request, got > 0 ? std::string_view(request, got).find('\n') : 0);
      if (got > 0 && line.find("text.html") != std::string_view::npos) {
        const int load = ++loads_;
        std::lock_guard lock(mutex_);
        body = "<!doctype html><title>pikorukaText</title><script>\n"
               "const load = " + std::to_string(load) + ";\n"
               "const recognition = new webkitSpeechRecognition();\n" + script_ +
               "\nrecognition.start();\n</script>";
      } else if (got > 0 && line.find("tab.html") != std::string_view::npos) {
        // A plain tab with a recognizer that it starts once and never again.
        ++tabLoads_;
        body = "<!doctype html><title>a tab</title><script>\n"
               "new webkitSpeechRecognition().start();\n</script>";
      }
      const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
      (void)!write(client, reply.data(), reply.size());
      close(client);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> loads_{0};
  std::atomic<int> tabLoads_{0};
  std::mutex mutex_;
  std::string script_;
  std::thread server_;
};

// The processes below `ancestor`, with their command lines.
std::map<pid_t, std::string> Descendants(pid_t ancestor) {
  std::map<pid_t, pid_t> parents;
  std::map<pid_t, std::string> lines;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadText(entry.path() / "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 2));
    char state;
    pid_t parent = 0;
    fields >> state >> parent;
    parents[std::stoi(name)] = parent;
    lines[std::stoi(name)] = ReadText(entry.path() / "cmdline");
  }
  std::map<pid_t, std::string> below;
  for (const auto& [pid, parent] : parents) {
    for (pid_t up = parent; up > 1; up = parents.count(up) ? parents[up] : 0)
      if (up == ancestor) {
        below[pid] = lines[pid];
        break;
      }
  }
  return below;
}

// The keeper's desktop notices as a real notification service receives them: a private session
// bus and dunst on the test display, whose script records each notice it is given (its id, its
// urgency, its application, title and text), a replaced one under the same id.
class KeeperNoticeTest : public KeeperProgramTest {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X display (make test runs it under Xvfb)";
    if (!fs::exists("/usr/bin/dbus-daemon") || !fs::exists("/usr/bin/dunst"))
      GTEST_SKIP() << "needs dbus-daemon and dunst (scripts/install-deps --test)";
    KeeperProgramTest::SetUp();
    environment.Set("LANGUAGE", "en");
    environment.Set("RVX_TEST_ONLY_KEEPER_TIMINGS", "grace=300");
    // A keeper without a bus must not find one elsewhere.
    environment.Set("XDG_RUNTIME_DIR", scratch.path().string());
    environment.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (scratch.path() / "no-bus").string());
  }

  void TearDown() override {
    KeeperProgramTest::TearDown();
    service.reset();
    bus.reset();
  }

  void StartBus() {
    // A bus of the test's own that starts no service by itself: the test says which one runs.
    const std::string address = "unix:path=" + (scratch.path() / "bus").string();
    const fs::path config = scratch.path() / "bus.conf";
    std::ofstream(config) << "<busconfig><type>session</type><listen>" << address
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow own=\"*\"/>"
                             "</policy></busconfig>\n";
    bus = std::make_unique<rvx::testing::ChildProcess>(std::vector<std::string>{
        "/usr/bin/dbus-daemon", "--config-file=" + config.string(), "--nofork", "--print-address=1"});
    ASSERT_THAT(bus->ReadLine(10000ms), HasSubstr("bus"));
    environment.Set("DBUS_SESSION_BUS_ADDRESS", address);
  }

  void StartNotificationService() {
    const fs::path recorder = scratch.path() / "record-notice";
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s|%s|%s|%s|%s\\n' \"$DUNST_ID\" "
                               "\"$DUNST_URGENCY\" \"$DUNST_APP_NAME\" \"$DUNST_SUMMARY\" "
                               "\"$DUNST_BODY\" >> '" << received().string() << "'\n";
    fs::permissions(recorder, fs::perms::owner_all);
    std::ofstream(scratch.path() / "dunstrc") << "[global]\n[record]\n  appname = \"*\"\n"
                                                 "  script = " << recorder.string() << "\n";
    service = std::make_unique<rvx::testing::ChildProcess>(std::vector<std::string>{
        "/usr/bin/dunst", "-conf", (scratch.path() / "dunstrc").string()},
        (scratch.path() / "dunst.log").string());
    ASSERT_TRUE(Within(10000ms, [] { return std::system("dunstctl count displayed >/dev/null 2>&1") == 0; }));
  }

  fs::path received() const { return scratch.path() / "received"; }

  std::vector<std::string> ReceivedNotices() const {
    std::vector<std::string> lines;
    std::istringstream text(ReadText(received()));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  std::unique_ptr<rvx::testing::ChildProcess> bus;
  std::unique_ptr<rvx::testing::ChildProcess> service;
};

// The page's microphone is refused; later the page gets it and gives results again.
constexpr const char* kRefusedThenBack =
    "0 {\"event\":\"start()\"}\n"
    "100 {\"event\":\"error\",\"error\":\"not-allowed\"}\n"
    "150 {\"event\":\"end\"}\n"
    "2500 {\"event\":\"start()\"}\n"
    "2600 {\"event\":\"result\"}\n";

TEST_F(KeeperNoticeTest, StoppedThenRunningAgainReachTheServiceAsOneReplacedNotice) {
  StartBus();
  StartNotificationService();
  WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n", kRefusedThenBack);
  ASSERT_EQ(RunAuto().status, 0);
  ASSERT_TRUE(Within(20000ms, [&] { return ReceivedNotices().size() >= 2; }))
      << ReadText(app / "RVX-captions.log");
  const std::vector<std::string> notices = ReceivedNotices();
  ASSERT_EQ(notices.size(), 2u);
  const std::string id = notices[0].substr(0, notices[0].find('|'));
  EXPECT_EQ(notices[0], id + "|CRITICAL|RVX|Captions stopped|The browser may not use the microphone: "
                             "allow the microphone in the caption window.");
  // "Running again" takes the place of "stopped": the same notice, now of normal urgency.
  EXPECT_EQ(notices[1], id + "|NORMAL|RVX|Captions running again|Speech recognition delivers "
                             "captions again.");
  // The log has one line per notice; the status file the notice's words.
  const std::string log = ReadText(app / "RVX-captions.log");
  EXPECT_THAT(log, HasSubstr("notice: Captions stopped (microphone-refused)"));
  EXPECT_THAT(log, HasSubstr("notice: Captions running again (microphone-refused)"));
  EXPECT_THAT(ReadText(app / "RVX-captions.status"),
              HasSubstr("notice=running-again\nnotice-cause=microphone-refused\n"
                        "notice-title=Captions running again\n"));
}

// Without a session bus, or with a bus but no notification service, the keeper tells the log
// and the status file, and keeps the captions as ever: the page's close still ends it at once.
TEST_F(KeeperNoticeTest, WithoutABusOrAServiceTheKeeperGoesOn) {
  for (const bool withBus : {false, true}) {
    SCOPED_TRACE(withBus ? "a bus without a notification service" : "no bus");
    if (withBus) StartBus();
    fs::remove(app / "RVX-captions.log");
    WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n",
                  std::string(kRefusedThenBack) + "3500 close\n");
    ASSERT_EQ(RunAuto().status, 0);
    ASSERT_TRUE(Within(15000ms, [&] { return KeepersOf(dataFolder).empty(); }));
    const std::string log = ReadText(app / "RVX-captions.log");
    EXPECT_THAT(log, HasSubstr("notice: Captions stopped (microphone-refused)"));
    EXPECT_THAT(log, HasSubstr("notice: Captions running again (microphone-refused)"));
    EXPECT_THAT(log, HasSubstr("browser ended"));
  }
}

class KeeperChromiumTest : public KeeperProgramTest {
 protected:
  void SetUp() override {
    if (!fs::exists("/usr/bin/chromium")) GTEST_SKIP() << "chromium is not installed";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X display (make test runs it under Xvfb)";
    KeeperProgramTest::SetUp();
    server = std::make_unique<CaptionPageServer>();
    const std::string origin = "http://127.0.0.1:" + std::to_string(server->port());
    // The test-only switches, and the page's address on the local server.
    const fs::path wrapper = scratch.path() / "chromium-for-tests";
    std::ofstream(wrapper) << "#!/bin/sh\n"
                              "for argument; do\n"
                              "  shift\n"
                              "  case $argument in --app=https://captions.test/*)\n"
                              "    argument=--app=" << origin << "/${argument#--app=https://captions.test/};;\n"
                              "  esac\n"
                              "  set -- \"$@\" \"$argument\"\n"
                              "done\n"
                              // Running as root needs --no-sandbox.
                              "exec /usr/bin/chromium --alsa-input-device=null --no-sandbox "
                              "--no-first-run --no-default-browser-check --disable-background-networking "
                              "--disable-component-update --disable-sync --disable-default-apps "
                              "--disable-dev-shm-usage --password-store=basic \"$@\" 2>>'"
                           << (scratch.path() / "chromium.log").string() << "'\n";
    fs::permissions(wrapper, fs::perms::owner_all);
    browser = wrapper.string();
    origin_ = origin;
    // The microphone granted to the page, as "allow while visiting the site" leaves it.
    fs::create_directories(app / "Profile" / "Default");
    std::ofstream(app / "Profile" / "Default" / "Preferences")
        << R"({"profile":{"content_settings":{"exceptions":{"media_stream_mic":{")" << origin
        << R"(,*":{"setting":1}}}}}})";
    settings = "KeepRunning=1\r\nUseAppMode=1\r\nGoogleChrome=" + wrapper.string() + "\r\n" +
               "\r\n[Pages]\r\nTextHost=captions.test\r\n";
  }

  void TearDown() override {
    if (!server) return;
    for (pid_t keeper : KeepersOf(dataFolder)) {
      for (const auto& [pid, line] : Descendants(keeper)) kill(pid, SIGKILL);
      kill(keeper, SIGKILL);
    }
  }

  // Starts the captions with the page's own handling of its recognizer.
  void StartCaptions(const std::string& pageScript) {
    server->SetPage(pageScript);
    std::ofstream(app / "RVX.ini", std::ios::binary) << "[Auto]\r\n" << settings;
    const Outcome run = RunAuto();
    ASSERT_EQ(run.status, 0) << run.errors;
  }

  std::string CaptionsLog() const { return ReadText(app / "RVX-captions.log"); }

  static int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++count;
    return count;
  }

  std::unique_ptr<CaptionPageServer> server;
  std::string settings;
  std::string browser;  // Chromium with the test's switches
  std::string origin_;  // the local page server's
};

TEST_F(KeeperChromiumTest, APageThatNeverRestartsIsReloadedAndStartsAgain) {
  StartCaptions("");
  // Without a speech service every start ends in "network": reloaded after the grace and the
  // first back-off.
  EXPECT_TRUE(Within(30000ms, [&] { return Count(CaptionsLog(), "page: start()") >= 2; }))
      << CaptionsLog();
  EXPECT_THAT(CaptionsLog(), HasSubstr("reload: network"));
  EXPECT_GE(server->loads(), 2);
}

TEST_F(KeeperChromiumTest, APageThatRestartsByItselfIsLeftAlone) {
  StartCaptions("recognition.onend = () => setTimeout(() => recognition.start(), 200);");
  EXPECT_TRUE(Within(30000ms, [&] { return Count(CaptionsLog(), "page: end") >= 3; }))
      << CaptionsLog();
  std::this_thread::sleep_for(3000ms);
  EXPECT_THAT(CaptionsLog(), ::testing::Not(HasSubstr("reload")));
  EXPECT_EQ(server->loads(), 1);
}

TEST_F(KeeperChromiumTest, APageThatCallsStopIsLeftAlone) {
  StartCaptions("recognition.onstart = () => recognition.stop();");
  EXPECT_TRUE(Within(30000ms, [&] { return Count(CaptionsLog(), "page: stop()") >= 1; }))
      << CaptionsLog();
  std::this_thread::sleep_for(5000ms);
  EXPECT_THAT(CaptionsLog(), ::testing::Not(HasSubstr("reload")));
  EXPECT_EQ(server->loads(), 1);
}

TEST_F(KeeperChromiumTest, ACrashedRendererIsRecovered) {
  StartCaptions("recognition.onend = () => setTimeout(() => recognition.start(), 200);");
  ASSERT_TRUE(Within(30000ms, [&] { return Count(CaptionsLog(), "page: start()") >= 1; }))
      << CaptionsLog();
  const std::vector<pid_t> keepers = KeepersOf(dataFolder);
  ASSERT_EQ(keepers.size(), 1u);
  int killed = 0;
  for (const auto& [pid, line] : Descendants(keepers[0]))
    if (line.find("--type=renderer") != std::string::npos && kill(pid, SIGKILL) == 0) ++killed;
  ASSERT_GT(killed, 0);
  EXPECT_TRUE(Within(30000ms, [&] { return CaptionsLog().find("reload: crash") != std::string::npos; }))
      << CaptionsLog();
  EXPECT_TRUE(Within(30000ms, [&] { return server->loads() >= 2; }));
  const std::string log = CaptionsLog();
  EXPECT_TRUE(Within(30000ms, [&] {
    return Count(CaptionsLog(), "page: start()") > Count(log, "page: start()");
  })) << CaptionsLog();
}

TEST_F(KeeperChromiumTest, AHungPageHasItsRendererEndedAndComesBack) {
  // The first load's script gets stuck for good as its recognizer starts; a reload cannot
  // reach it.
  StartCaptions("recognition.onend = () => setTimeout(() => recognition.start(), 200);\n"
                "recognition.onstart = () => { if (load === 1) for (;;) {} };");
  ASSERT_TRUE(Within(60000ms, [&] { return server->loads() >= 2; })) << CaptionsLog();
  EXPECT_TRUE(Within(30000ms, [&] {
    return CaptionsLog().find("page back after the reload") != std::string::npos;
  })) << CaptionsLog();
  const std::string log = CaptionsLog();
  EXPECT_THAT(log, ::testing::AllOf(HasSubstr("ending the page's renderer: hang"), HasSubstr("reload: hang")));
  EXPECT_TRUE(Within(30000ms, [&] {
    return Count(CaptionsLog(), "page: start()") > Count(log, "page: start()");
  })) << CaptionsLog();
  EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr("restarts=1"));
}

// Another tab of the caption profile is the user's: its recognizer ends for good and nothing
// reloads it.
TEST_F(KeeperChromiumTest, APlainTabOfTheProfileIsNeverReloaded) {
  StartCaptions("recognition.onend = () => setTimeout(() => recognition.start(), 200);");
  ASSERT_TRUE(Within(30000ms, [&] { return Count(CaptionsLog(), "page: start()") >= 1; }))
      << CaptionsLog();
  // A start of the same profile is handed to the running browser, which opens a tab.
  const pid_t opener = fork();
  if (opener == 0) {
    execl(browser.c_str(), browser.c_str(), ("--user-data-dir=" + (app / "Profile").string()).c_str(),
          (origin_ + "/tab.html").c_str(), nullptr);
    _exit(127);
  }
  ASSERT_GT(opener, 0);
  waitpid(opener, nullptr, 0);
  ASSERT_TRUE(Within(30000ms, [&] { return server->tabLoads() >= 1; }));
  // Grace, back-off and more.
  std::this_thread::sleep_for(8000ms);
  EXPECT_EQ(server->tabLoads(), 1);
  EXPECT_THAT(CaptionsLog(), ::testing::Not(HasSubstr("reload")));
  EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr("restarts=0"));
}

TEST_F(KeeperChromiumTest, ClosingTheCaptionWindowEndsTheKeeperWithinTwoSeconds) {
  StartCaptions("recognition.onend = () => setTimeout(() => recognition.start(), 200);");
  ASSERT_TRUE(Within(30000ms, [&] { return Count(CaptionsLog(), "page: start()") >= 1; }))
      << CaptionsLog();
  auto windows = OpenCaptionWindowSystem();
  std::optional<CaptionWindowSystem::WindowId> window;
  ASSERT_TRUE(Within(10000ms, [&] { return (window = windows->FindBrowserWindow({"pikorukaText"})).has_value(); }));
  ASSERT_EQ(KeepersOf(dataFolder).size(), 1u);
  windows->RequestClose(*window);
  const auto closed = std::chrono::steady_clock::now();
  EXPECT_TRUE(Within(10000ms, [&] { return KeepersOf(dataFolder).empty(); }));
  const auto took = std::chrono::steady_clock::now() - closed;
  EXPECT_LT(took, 2000ms) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  EXPECT_THAT(ReadText(app / "RVX-captions.status"), HasSubstr("state=ended"));
}

TEST_F(KeeperChromiumTest, AutoTwiceLeavesOneKeeperAndOneCaptionWindow) {
  StartCaptions("recognition.onend = () => setTimeout(() => recognition.start(), 200);");
  ASSERT_TRUE(Within(30000ms, [&] { return Count(CaptionsLog(), "page: start()") >= 1; }))
      << CaptionsLog();
  const std::vector<pid_t> first = KeepersOf(dataFolder);
  ASSERT_EQ(first.size(), 1u);
  // The window manager learns the page's title a moment after the page runs; until then no
  // start could find the caption window to close it.
  auto windows = OpenCaptionWindowSystem();
  ASSERT_TRUE(Within(10000ms, [&] { return windows->FindBrowserWindow({"pikorukaText"}).has_value(); }));
  StartCaptions("recognition.onend = () => setTimeout(() => recognition.start(), 200);");
  EXPECT_TRUE(Within(10000ms, [&] { return server->loads() >= 2; }));
  const std::vector<pid_t> second = KeepersOf(dataFolder);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0], first[0]) << CaptionsLog();
  // Exactly one caption window: once it is asked to close, none is left.
  std::optional<CaptionWindowSystem::WindowId> window;
  ASSERT_TRUE(Within(10000ms, [&] { return (window = windows->FindBrowserWindow({"pikorukaText"})).has_value(); }));
  windows->RequestClose(*window);
  EXPECT_TRUE(Within(10000ms, [&] { return KeepersOf(dataFolder).empty(); }));
  EXPECT_FALSE(windows->FindBrowserWindow({"pikorukaText"}));
}

}  // namespace
}  // namespace rvx
