// A desktop notification service of the test's own: a private session bus and
// dunst on the test display, whose script records each notice it is given.
#pragma once

#include <signal.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"
#include "testing/environment.h"

namespace rvx {

// The notices as a real notification service receives them: a private session bus and dunst,
// whose script records each notice it is given (its id, its urgency, its application, title and
// text), a replaced one under the same id. No notice expires: what is on screen stays until it
// is replaced or closed, so that a test can count it at any time. Until StartBus, the programs
// the test starts find no session bus at all, so none tells the desktop the tests run on.
class NotificationServiceForTests {
 public:
  static bool Installed() {
    return std::filesystem::exists("/usr/bin/dbus-daemon") && std::filesystem::exists("/usr/bin/dunst");
  }
  // Why a test of the notices cannot run here, or nothing: dunst needs an X display, and both
  // programs must be installed.
  static std::optional<std::string> WhyNotHere() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return "needs an X display (make test runs it under Xvfb)";
    if (!Installed()) return "needs dbus-daemon and dunst (scripts/install-deps --test)";
    return std::nullopt;
  }

  NotificationServiceForTests(std::filesystem::path folder, EnvironmentForTests& environment)
      : folder_(std::move(folder)), environment_(environment) {
    environment_.Set("XDG_RUNTIME_DIR", folder_.string());
    environment_.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder_ / "no-bus").string());
  }
  ~NotificationServiceForTests() {
    // A paused service would never end.
    if (paused_) Continue();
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
                                          "  script = " << recorder.string() << "\n"
                                          "[urgency_low]\n  timeout = 0\n"
                                          "[urgency_normal]\n  timeout = 0\n"
                                          "[urgency_critical]\n  timeout = 0\n";
    service_ = std::make_unique<testing::ChildProcess>(
        std::vector<std::string>{"/usr/bin/dunst", "-conf", (folder_ / "dunstrc").string()},
        (folder_ / "dunst.log").string());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Displayed() < 0) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "dunst did not come up";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // A service that stops answering for a while (busy, or stopped as a process), and goes on.
  void Pause() {
    kill(static_cast<pid_t>(service_->id()), SIGSTOP);
    paused_ = true;
  }
  void Continue() {
    kill(static_cast<pid_t>(service_->id()), SIGCONT);
    paused_ = false;
  }

  // The notices received so far, one "id|urgency|application|title|text" each.
  std::vector<std::string> Received() const {
    std::vector<std::string> lines;
    std::ifstream text(received());
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  // How many notices the service has on screen; -1 when it does not answer. Never while paused.
  int Displayed() const {
    FILE* answer = popen("dunstctl count displayed 2>/dev/null", "r");
    if (!answer) return -1;
    int count = -1;
    if (std::fscanf(answer, "%d", &count) != 1) count = -1;
    return pclose(answer) == 0 ? count : -1;
  }

 private:
  std::filesystem::path received() const { return folder_ / "received"; }

  std::filesystem::path folder_;
  EnvironmentForTests& environment_;
  std::unique_ptr<testing::ChildProcess> bus_;
  std::unique_ptr<testing::ChildProcess> service_;  // ends before the bus it is on
  bool paused_ = false;
};

}  // namespace rvx
