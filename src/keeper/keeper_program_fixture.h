// What the tests of the keeper as the built program runs it share: "RVX -auto" run from a
// folder of the test's own, the keepers of that data folder found among the running processes,
// bounded waits, and a desktop notification service of the test's own that records the notices
// it receives.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"
#include "testing/environment.h"
#include "testing/temporary_folder.h"

namespace rvx {

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The processes whose command line is "<anything> -keeper <dataFolder> ...".
inline std::vector<pid_t> KeepersOf(const std::string& dataFolder) {
  std::vector<pid_t> keepers;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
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
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

struct Outcome {
  int status = -1;
  std::string errors;
};

// A copy of the built program in a folder of the test's own ("my app", its data folder), with the
// fake browser's script and log in the scratch folder.
class KeeperProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = scratch.path() / "my app";
    std::filesystem::create_directories(app);
    std::filesystem::copy_file(RVX_PROGRAM, app / "RVX");
    dataFolder = app.string() + "/";
    environment.Set("RVX_FAKE_DEVTOOLS_SCRIPT", (scratch.path() / "page.script").string());
    environment.Set("RVX_FAKE_DEVTOOLS_LOG", browserLog().string());
  }

  void TearDown() override {
    for (pid_t keeper : KeepersOf(dataFolder)) kill(keeper, SIGKILL);
  }

  std::filesystem::path browserLog() const { return scratch.path() / "browser.log"; }

  void WriteSettings(const std::string& autoSection, const std::string& script = "") {
    std::ofstream(app / "RVX.ini", std::ios::binary) << "[Auto]\r\n" << autoSection;
    std::ofstream(scratch.path() / "page.script") << script;
  }

  Outcome RunAuto() {
    const std::filesystem::path errorsPath = scratch.path() / "stderr";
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
  std::filesystem::path app;
  std::string dataFolder;
};

// The keeper's desktop notices as a real notification service receives them: a private session
// bus and dunst on the test display, whose script records each notice it is given (its id, its
// urgency, its application, title and text), a replaced one under the same id. Until StartBus,
// the keepers the test starts find no session bus at all, so none tells the desktop the tests
// run on.
class NotificationServiceForTests {
 public:
  static bool Installed() {
    return std::filesystem::exists("/usr/bin/dbus-daemon") && std::filesystem::exists("/usr/bin/dunst");
  }

  NotificationServiceForTests(std::filesystem::path folder, EnvironmentForTests& environment)
      : folder_(std::move(folder)), environment_(environment) {
    environment_.Set("XDG_RUNTIME_DIR", folder_.string());
    environment_.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder_ / "no-bus").string());
  }

  void StartBus() {
    // A bus of the test's own that starts no service by itself: the test says which one runs.
    const std::string address = "unix:path=" + (folder_ / "bus").string();
    const std::filesystem::path config = folder_ / "bus.conf";
    std::ofstream(config) << "<busconfig><type>session</type><listen>" << address
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow own=\"*\"/>"
                             "</policy></busconfig>\n";
    bus_ = std::make_unique<testing::ChildProcess>(std::vector<std::string>{
        "/usr/bin/dbus-daemon", "--config-file=" + config.string(), "--nofork", "--print-address=1"});
    ASSERT_THAT(bus_->ReadLine(std::chrono::seconds(10)), ::testing::HasSubstr("bus"));
    environment_.Set("DBUS_SESSION_BUS_ADDRESS", address);
  }

  void StartService() {
    const std::filesystem::path recorder = folder_ / "record-notice";
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s|%s|%s|%s|%s\\n' \"$DUNST_ID\" "
                               "\"$DUNST_URGENCY\" \"$DUNST_APP_NAME\" \"$DUNST_SUMMARY\" "
                               "\"$DUNST_BODY\" >> '" << received().string() << "'\n";
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
    std::ofstream(folder_ / "dunstrc") << "[global]\n[record]\n  appname = \"*\"\n"
                                          "  script = " << recorder.string() << "\n";
    service_ = std::make_unique<testing::ChildProcess>(
        std::vector<std::string>{"/usr/bin/dunst", "-conf", (folder_ / "dunstrc").string()},
        (folder_ / "dunst.log").string());
    ASSERT_TRUE(Within(std::chrono::seconds(10), [] {
      return std::system("dunstctl count displayed >/dev/null 2>&1") == 0;
    }));
  }

  // The notices received so far, one "id|urgency|application|title|text" each.
  std::vector<std::string> Received() const {
    std::vector<std::string> lines;
    std::istringstream text(ReadText(received()));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::filesystem::path received() const { return folder_ / "received"; }

  std::filesystem::path folder_;
  EnvironmentForTests& environment_;
  std::unique_ptr<testing::ChildProcess> bus_;
  std::unique_ptr<testing::ChildProcess> service_;  // ends before the bus it is on
};

}  // namespace rvx
