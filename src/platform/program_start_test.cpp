/*
 * These tests start a small recorder program in place of the browser and check what it was given:
 * its arguments, its working folder and its signal state. The tests hand the recorder file paths
 * through environment variables, start it through StartChrome or the starter's Start, then poll
 * for the record file and compare its contents with what was expected. Others check the caller's
 * side: the error text when a program cannot run, and that no child process is left over.
 * Environment, current folder, signal handling and default thread attributes belong to the whole
 * process, so a test that changes one has to put it back before the next runs.
 */
#include "platform/program_start.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <thread>

#include "testing/environment.h"
#include "testing/temporary_folder.h"
#include "testing/child_process.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A default-constructed value, with an empty argv, is also what comes back when no record appeared
// in time, so a comparison with an expected argv then fails.
struct Recording {
  std::string workingFolder;
  pid_t parent = 0;
  std::vector<std::string> argv;
};

// A scratch folder and a record file for the argv recorder, removed afterwards.
class ProgramStartTest : public ::testing::Test {
 protected:
  // A started program inherits this environment, so the variables must be set before Start. The
  // hold is cleared so that the recorder holds only where a test asks for it.
  void SetUp() override {
    scratch_ = folder_.path();
    recordFile_ = scratch_ / "record";
    setenv("RVX_RECORD_FILE", recordFile_.c_str(), 1);
    unsetenv("RVX_RECORD_HOLD_UNTIL");
  }
  void TearDown() override {
    unsetenv("RVX_RECORD_FILE");
    unsetenv("RVX_RECORD_HOLD_UNTIL");
  }

  // Polls up to 30 seconds for the record file, then parses it: the working folder on the first
  // line, the parent's process id, then a length and that many bytes for each argument. On a
  // timeout the stream is not open, the reads fail and the fields keep their defaults.
  Recording WaitForRecording() {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!fs::exists(recordFile_) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    std::ifstream file(recordFile_, std::ios::binary);
    Recording recording;
    std::getline(file, recording.workingFolder);
    file >> recording.parent;
    file.ignore();
    size_t length = 0;
    // The length prefix lets an argument hold blanks and line breaks. The size switch with width
    // "字幕\n2" is 26 bytes: 14 for "--window-size=", 6 for the two characters in UTF-8, 2 for the
    // line break and the digit, 4 for ",500". The ignore drops the one separator after the number,
    // which read would otherwise take as the first byte.
    while (file >> length && file.ignore()) {
      std::string argument(length, '\0');
      file.read(argument.data(), static_cast<std::streamsize>(length));
      file.ignore();
      recording.argv.push_back(argument);
    }
    return recording;
  }

  const std::string recorder_ = testing::HelperFolder() + "rvx-argv-recorder";
  // googletest builds a new fixture object for each test, so tests do not share a scratch folder.
  TemporaryFolderForTests folder_;
  fs::path scratch_;
  fs::path recordFile_;
};

TEST_F(ProgramStartTest, ValuesReachTheBrowserAsDataInTheirOwnArguments) {
  struct Case {
    const char* name;
    std::string url;
    bool appMode;
    std::string width;
  };
  const Case cases[] = {
      {"plain", "https://captions.example/main.html?a=1&b=%23FF", false, "800"},
      {"quotes and blanks", "https://a.example/?q=\"x y\" 'z'", false, "800 --incognito"},
      {"leading dashes", "--remote-debugging-port=9222", false, "--kiosk"},
      {"app mode", "--evil \"x\"", true, "\"800\""},
      {"empty and non-ASCII", "", false, "字幕\n2"},
  };
  // The switches of the window's start up to its size, as the browser must see them.
  const std::vector<std::string> kSwitches{"--disable-features=CalculateNativeWinOcclusion",
                                           "--disable-extensions",
                                           "--disable-gpu",
                                           "--content-shell-hide-toolbar",
                                           "--content-shell",
                                           "--user-data-dir=/data dir/Profile"};
  auto starter = MakeProgramStarter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A record left by the previous case would end the wait at once and be compared with the wrong
    // arguments.
    fs::remove(recordFile_);
    // "$HOME" and the blank in "/data dir/" are expected back unchanged and unsplit, which would
    // fail if a shell handled the command line.
    StartChrome(*starter, recorder_, c.url, c.appMode,
                BuildChromeArgs(LaunchVariant::Window, "/data dir/", c.width, "500", "-100", "$HOME"));
    std::vector<std::string> expected{recorder_};
    // A URL that begins with a dash could be read as a switch, so it must come last, after "--".
    // In app mode the "--app=" prefix already makes it part of one argument, so "--evil \"x\""
    // stays at the front as "--app=--evil \"x\"". The empty URL must still arrive as an empty
    // argument.
    if (c.url.starts_with("-") && !c.appMode) {
      expected.insert(expected.end(), kSwitches.begin(), kSwitches.end());
      expected.push_back("--window-size=" + c.width + ",500");
      expected.insert(expected.end(), {"--window-position=-100,$HOME", "--", c.url});
    } else {
      expected.push_back(c.appMode ? "--app=" + c.url : c.url);
      expected.insert(expected.end(), kSwitches.begin(), kSwitches.end());
      expected.insert(expected.end(), {"--window-size=" + c.width + ",500", "--window-position=-100,$HOME"});
    }
    EXPECT_EQ(WaitForRecording().argv, expected);
  }
}

TEST_F(ProgramStartTest, RunsInTheBrowserFolderWhateverThePathForm) {
  const fs::path helpers = testing::HelperFolder();
  const fs::path original = fs::current_path();
  struct Case {
    fs::path runFrom;
    std::string path;
    fs::path expectedFolder;
  };
  // The second case uses a relative path from the folder above. Changing to the browser's folder
  // first and resolving the path afterwards would look for the helper folder inside itself and
  // fail.
  const Case cases[] = {
      {scratch_, recorder_, helpers.parent_path()},
      {helpers.parent_path().parent_path(),
       helpers.parent_path().filename().string() + "/rvx-argv-recorder", helpers.parent_path()},
  };
  auto starter = MakeProgramStarter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fs::remove(recordFile_);
    fs::current_path(c.runFrom);
    EXPECT_NO_THROW(starter->Start(c.path, {"u"}, ChromeFolder(c.path, PathStyle::Posix)));
    // Restored before anything else is checked. EXPECT_NO_THROW catches an exception from Start,
    // so this line is reached either way.
    fs::current_path(original);
    const Recording recording = WaitForRecording();
    EXPECT_EQ(recording.workingFolder, c.expectedFolder.string());
    EXPECT_EQ(recording.argv, (std::vector<std::string>{c.path, "u"}));
  }
}

TEST_F(ProgramStartTest, ANameWithoutSlashIsLookedUpOnPathAsAShellWould) {
  // "chromium" in "plain" is no program; the one in "bin" is. "cwd" is the current folder.
  for (const char* folder : {"plain", "bin", "cwd", "empty"}) fs::create_directory(scratch_ / folder);
  // A file created this way has no execute permission, so running it gives EACCES.
  std::ofstream(scratch_ / "plain" / "chromium") << "not a program\n";
  fs::copy_file(recorder_, scratch_ / "bin" / "chromium");
  fs::copy_file(recorder_, scratch_ / "cwd" / "google-chrome");
  const std::string plain = (scratch_ / "plain").string(), bin = (scratch_ / "bin").string(),
                    empty = (scratch_ / "empty").string();
  struct Case {
    std::string path;
    std::string name;
    std::string error;  // empty: it starts
  };
  // An empty element in PATH means the current folder, whether it comes from "::", a leading colon
  // or a trailing one. Without one, google-chrome is not found although it lies in the current
  // folder. A file that may not be executed does not end the search: "plain:bin" goes on to bin,
  // while "plain" alone reports EACCES rather than ENOENT.
  const Case cases[] = {
      {plain + ":" + bin, "chromium", ""},
      {empty + "::" + bin, "google-chrome", ""},
      {empty + ":", "google-chrome", ""},
      {":" + empty, "google-chrome", ""},
      {empty + ":" + bin, "google-chrome", std::strerror(ENOENT)},
      {plain, "chromium", std::strerror(EACCES)},
      {bin, "rvx-argv-recorder", std::strerror(ENOENT)},
  };
  const fs::path original = fs::current_path();
  auto starter = MakeProgramStarter();
  for (const Case& c : cases) {
    SCOPED_TRACE("PATH=" + c.path + " " + c.name);
    fs::remove(recordFile_);
    EnvironmentForTests path;
    path.Set("PATH", c.path);
    fs::current_path(scratch_ / "cwd");
    std::string error;
    try {
      StartChrome(*starter, c.name, "u", false, {});
    } catch (const std::runtime_error& failure) {
      error = failure.what();
    }
    fs::current_path(original);
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
      const Recording recording = WaitForRecording();
      // A bare name carries no folder, so the program stays in the caller's current one, even when
      // it was found elsewhere on PATH.
      EXPECT_EQ(recording.workingFolder, (scratch_ / "cwd").string());
      EXPECT_EQ(recording.argv, (std::vector<std::string>{c.name, "u"}));
    } else {
      EXPECT_EQ(error, "Cannot start the browser \"" + c.name + "\": " + c.error);
    }
  }
}

TEST_F(ProgramStartTest, TheBrowserStartsWithNoSignalIgnoredOrBlocked) {
  const fs::path signalsFile = scratch_ / "signals";
  EnvironmentForTests recordSignals;
  recordSignals.Set("RVX_RECORD_SIGNALS", signalsFile.string());
  // As under nohup or in a background job, with a few signals blocked besides.
  const int ignored[] = {SIGINT, SIGQUIT, SIGHUP, SIGPIPE, SIGXFSZ, SIGCHLD};
  // Ignored signals and the blocked mask both survive exec, whereas handlers fall back to the
  // default. The browser would therefore inherit this state unless the start resets it.
  struct sigaction ignore {}, saved[std::size(ignored)];
  ignore.sa_handler = SIG_IGN;
  for (size_t i = 0; i < std::size(ignored); ++i) sigaction(ignored[i], &ignore, &saved[i]);
  sigset_t blocked, savedMask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &blocked, &savedMask);

  MakeProgramStarter()->Start(recorder_, {}, "");

  pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
  for (size_t i = 0; i < std::size(ignored); ++i) sigaction(ignored[i], &saved[i], nullptr);
  WaitForRecording();
  std::ifstream file(signalsFile);
  // The "?" stays if the signals file cannot be opened, so a missing file does not pass for an
  // empty list.
  std::string ignoredInBrowser = "?", blockedInBrowser = "?";
  std::getline(file, ignoredInBrowser);
  std::getline(file, blockedInBrowser);
  EXPECT_EQ(ignoredInBrowser, "");
  EXPECT_EQ(blockedInBrowser, "");
}

// A huge default stack makes every new thread fail for as long as it lives.
class ThreadsFailForTests {
 public:
  // The default attributes apply to the whole process. A stack of 2^50 bytes is 1 PiB, more than
  // can be mapped, so pthread_create fails and std::thread throws std::system_error.
  ThreadsFailForTests() {
    pthread_getattr_default_np(&saved_);
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    pthread_attr_setstacksize(&huge, std::size_t{1} << 50);
    pthread_setattr_default_np(&huge);
    pthread_attr_destroy(&huge);
  }
  ~ThreadsFailForTests() {
    pthread_setattr_default_np(&saved_);
    pthread_attr_destroy(&saved_);
  }

 private:
  pthread_attr_t saved_;
};

TEST_F(ProgramStartTest, ABrowserThatRunsIsNoFailureEvenWhenItCannotBeWatched) {
  {
    ThreadsFailForTests noThreads;
    // Proves the premise first: if a thread could still be created, the check below would show
    // nothing.
    ASSERT_THROW(std::thread([] {}).join(), std::system_error);
    EXPECT_NO_THROW(MakeProgramStarter()->Start(recorder_, {"u"}, ""));
  }
  EXPECT_EQ(WaitForRecording().argv, (std::vector<std::string>{recorder_, "u"}));
  // Collects it here, so no later test finds it left over.
  siginfo_t info{};
  // Without WNOHANG this blocks until a child ends, collects it, and stops once waitid returns -1
  // because none is left.
  while (waitid(P_ALL, 0, &info, WEXITED) == 0) {
  }
}

TEST_F(ProgramStartTest, ReturnsAtOnceAndLeavesNoZombieBehind) {
  const fs::path release = scratch_ / "release";
  setenv("RVX_RECORD_HOLD_UNTIL", release.c_str(), 1);
  MakeProgramStarter()->Start(recorder_, {}, "");
  // Start has returned while the program still holds.
  WaitForRecording();
  std::ofstream{release};
  // Both loops share this deadline. If the first uses it up, the second is never entered, zombie
  // stays true and the test fails.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (fs::exists(release) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);

  // Once the program has ended it is collected: no child is left waiting as a zombie. Peeking
  // with WNOWAIT leaves the collecting to RVX.
  bool zombie = true;
  while (zombie && std::chrono::steady_clock::now() < deadline) {
    siginfo_t info{};
    // An ended child that nobody has collected gives 0 with its process id. If children exist but
    // none has ended, si_pid stays 0, and with no child at all waitid returns -1.
    zombie = waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
    if (zombie) std::this_thread::sleep_for(10ms);
  }
  EXPECT_FALSE(zombie);
}

// The message names the program, the cause (a folder; a program that is not there) with what to
// do, and the system's reason.
TEST_F(ProgramStartTest, AProgramThatCannotRunIsAnErrorWithPathAndReason) {
  const std::string kChoose =
      "choose the browser's program with Browse in the settings window, or name it in RVX.ini "
      "(GoogleChrome=).";
  const fs::path notExecutable = scratch_ / "chrome plain";
  std::ofstream(notExecutable) << "#!/bin/sh\n";
  fs::permissions(notExecutable, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path folder = scratch_ / "folder";
  fs::create_directory(folder);
  const std::string missing = (scratch_ / "missing").string(), gone = (scratch_ / "gone").string();
  // The folder and the file without execute permission both fail with EACCES, yet only the folder
  // gets the advice, so the errno alone cannot select the message. A missing parent folder gives
  // ENOENT and reads like a missing program.
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {missing, "Cannot start the browser \"" + missing + "\": it is not installed there (" +
                    std::strerror(ENOENT) + "). Install Google Chrome, or " + kChoose},
      {notExecutable.string(),
       "Cannot start the browser \"" + notExecutable.string() + "\": " + std::strerror(EACCES)},
      {folder.string(), "Cannot start the browser \"" + folder.string() + "\": it is a folder, not a program (" +
                            std::strerror(EACCES) + "); " + kChoose},
      {gone + "/chrome", "Cannot start the browser \"" + gone + "/chrome\": it is not installed there (" +
                             std::strerror(ENOENT) + "). Install Google Chrome, or " + kChoose},
  };
  auto starter = MakeProgramStarter();
  for (const auto& c : cases) {
    // Stays in place if nothing is thrown, so an unexpected start shows up as a mismatch.
    std::string error = "no error";
    try {
      StartChrome(*starter, c.path, "https://a.example/", false, {});
    } catch (const std::runtime_error& failure) {
      error = failure.what();
    }
    EXPECT_EQ(error, c.message);
  }
  // Nothing was started: this process has no child, running or ended.
  siginfo_t info{};
  // A running child would make this return 0 with WNOHANG, so -1 with ECHILD rules out running and
  // ended children alike. It also requires earlier tests to have left none behind.
  EXPECT_EQ(waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace rvx
