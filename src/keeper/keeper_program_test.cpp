// The caption keeper as the built program runs it: "RVX -auto" with KeepRunning on, the fake
// browser of src/testing in place of Chrome.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "testing/environment.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::HasSubstr;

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

class KeeperProgramTest : public testing::Test {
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
              testing::AllOf(HasSubstr("browser started"), HasSubstr("page: start()"),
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

TEST_F(KeeperProgramTest, ASecondAutoLeavesOneKeeperAndAKilledBrowserEndsIt) {
  WriteSettings("KeepRunning=1\r\nGoogleChrome=" RVX_FAKE_DEVTOOLS_BROWSER "\r\n");
  ASSERT_EQ(RunAuto().status, 0);
  ASSERT_EQ(KeepersOf(dataFolder).size(), 1u);
  const Outcome second = RunAuto();
  EXPECT_EQ(second.status, 0) << second.errors;
  EXPECT_EQ(KeepersOf(dataFolder).size(), 1u);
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

}  // namespace
}  // namespace rvx
