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
#include "testing/notification_service_for_tests.h"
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

  // Runs "RVX -auto"; with keeperWaits set, RVX's entry for tests in RVX's place
  // (testing/program_for_tests.cpp), whose keepers start with those waits. The program finds its
  // settings and data by its name and folder, so it takes the copy's place; a keeper still
  // running keeps the copy it was started from.
  Outcome RunAuto() {
    const std::filesystem::path errorsPath = scratch.path() / "stderr";
    const std::string program = (app / "RVX").string();
    if (!keeperWaits.empty() && !programForTests_) {
      std::filesystem::remove(app / "RVX");
      std::filesystem::copy_file(RVX_PROGRAM_FOR_TESTS, app / "RVX");
      programForTests_ = true;
    }
    const std::string waits = "--keeper-waits=" + keeperWaits;
    const pid_t child = fork();
    if (child == 0) {
      if (!freopen(errorsPath.c_str(), "w", stderr)) _exit(126);
      if (!programForTests_)
        execl(program.c_str(), program.c_str(), "-auto", nullptr);
      else
        execl(program.c_str(), program.c_str(), waits.c_str(), "-auto", nullptr);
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
  // Shorter waits for the keeper, as testing/keeper_waits_text.h reads them ("grace=300,...");
  // empty: the rules' own, with the built program itself.
  std::string keeperWaits;

 private:
  bool programForTests_ = false;
};

}  // namespace rvx
