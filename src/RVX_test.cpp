// Tests of the built program: a copy of RVX in a folder of its own, a fixture
// RVX.ini beside it and a recorder in place of the browser.
#include <fcntl.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "core/page_addresses.h"
#include "platform/app_paths.h"
#include "testing/environment.h"
#include "testing/file_bytes.h"
#include "testing/placeholder_warning.h"
#include "testing/temporary_folder.h"
#include "testing/unused_display.h"
#include "testing/x_server_for_tests.h"

namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;
using Strings = std::vector<std::string>;

// A child that could not set up the isolated run; the test is then skipped.
constexpr int kCannotIsolate = 77;

void ReplaceAll(std::string& text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

struct Outcome {
  int status = -1;
  std::string errors;  // what the program wrote to stderr
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = scratch.path();
    // A blank in the program's folder must not split the profile switch.
    app = root / "my app";
    browserFolder = root / "browser";
    fs::create_directories(app);
    fs::create_directories(browserFolder);
    fs::copy_file(RVX_PROGRAM, app / "RVX");
    fs::copy_file(RVX_BROWSER_RECORDER, browserFolder / "GoogleChrome");
    record = root / "record";
    setenv("RVX_RECORD_FILE", record.c_str(), 1);
    // A browser that a run starts outlives the run and then becomes this process's child.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }

  // Whether the last run started nothing: with every earlier browser collected before it, no
  // child of this process is left, running or ended.
  static bool NothingWasStarted() {
    siginfo_t info{};
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
  }

  // A child of this process, ended or not, that is none of `kept`; 0 when there is none.
  static pid_t ChildOtherThan(const std::vector<pid_t>& kept) {
    std::ifstream children("/proc/self/task/" + std::to_string(getpid()) + "/children");
    for (pid_t child; children >> child;)
      if (std::find(kept.begin(), kept.end(), child) == kept.end()) return child;
    return 0;
  }

  fs::path SettingsPath() const { return app / "RVX.ini"; }
  std::string Browser() const { return (browserFolder / "GoogleChrome").string(); }

  // The fixture with @BROWSER@ standing for the recorder's path.
  void WriteSettings(std::string text) {
    ReplaceAll(text, "@BROWSER@", Browser());
    std::ofstream(SettingsPath(), std::ios::binary) << text;
  }

  // Runs the program with these arguments; with `browserOverlay`, in a mount
  // namespace of its own where the recorder covers that file.
  Outcome Start(const Strings& arguments, const std::string& browserOverlay = {}) {
    // The browsers of earlier runs (recorders, which end at once) are collected first; the X
    // servers a test keeps running are left alone.
    for (pid_t browser; (browser = ChildOtherThan(keptChildren)) > 0;) waitpid(browser, nullptr, 0);
    fs::remove(record);
    const fs::path errorsPath = root / "stderr";
    const std::string program = (app / "RVX").string();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const std::string recorder = Browser();

    const pid_t child = fork();
    if (child == 0) {
      if (!browserOverlay.empty() &&
          (unshare(CLONE_NEWNS) != 0 ||
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
           mount(recorder.c_str(), browserOverlay.c_str(), nullptr, MS_BIND, nullptr) != 0))
        _exit(kCannotIsolate);
      const int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (errors < 0 || dup2(errors, STDERR_FILENO) < 0) _exit(126);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    Outcome run;
    int status = 0;
    if (child < 0) return run;
    // A run that hangs fails its test instead of holding the whole suite.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < guard)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended != child) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      return run;
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = rvx::ReadBytes(errorsPath);
    fs::remove(errorsPath);
    return run;
  }

  // The recorded working folder and arguments, once the browser has started.
  std::optional<Strings> Recorded() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(record)) {
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The recorder's lines: folder, parent process, then each argument as length:text.
    std::istringstream lines(rvx::ReadBytes(record));
    std::string folder, parent;
    std::getline(lines, folder);
    std::getline(lines, parent);
    Strings items{folder};
    std::size_t length;
    while (lines >> length && lines.get() == ':') {
      std::string argument(length, '\0');
      lines.read(argument.data(), static_cast<std::streamsize>(length));
      lines.get();
      items.push_back(argument);
    }
    return items;
  }

  // Every file under the program's folder with its bytes, but the browser's own output log.
  std::map<std::string, std::string> Contents() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(app))
      if (entry.path() != BrowserLog())
        files[entry.path().string()] = entry.is_regular_file() ? rvx::ReadBytes(entry.path()) : "<folder>";
    return files;
  }
  fs::path BrowserLog() const { return app / "RVX-browser.log"; }

  // What the browser should record: its folder, its path, the page and the switches, the
  // session's among them, with a covered window drawing as it does by default.
  Strings Expected(const std::string& query, const std::string& size, const std::string& position,
                   bool appMode = false, const std::string& host = rvx::PageAddresses{}.textHost,
                   const std::string& browser = {}, const Strings& sessionSwitches = {}) const {
    const std::string chrome = browser.empty() ? Browser() : browser;
    const std::string url = "https://" + host + "/pikorukaText/text.html?" + query;
    Strings expected{fs::path(chrome).parent_path().string(),
                     chrome,
                     appMode ? "--app=" + url : url,
                     "--disable-features=CalculateNativeWinOcclusion",
                     "--disable-extensions",
                     "--disable-gpu",
                     "--content-shell-hide-toolbar",
                     "--content-shell",
                     "--user-data-dir=" + app.string() + "/Profile",
                     "--window-size=" + size,
                     "--window-position=" + position};
    expected.insert(expected.end(), sessionSwitches.begin(), sessionSwitches.end());
    for (const char* drawing : {"--disable-backgrounding-occluded-windows", "--disable-renderer-backgrounding",
                                "--disable-background-timer-throttling"})
      expected.emplace_back(drawing);
    return expected;
  }

  rvx::TemporaryFolderForTests scratch;
  fs::path root, app, browserFolder, record;
  std::vector<pid_t> keptChildren;  // children that Start leaves running
};

const std::string kDefaultQuery =
    "recog=ja&trans=en&bgcolor=Lightgreen&size=20&weight=900&color=White&st_color=Red"
    "&st_width=2&speech_text_font=MS GOTHIC&v_align=Bottom";

// What the settings window writes when it closes.
const std::string kWindowFile =
    "[Form]\r\nTop=120\r\nLeft=340\r\n\r\n"
    "[Settings]\r\nFirst=1\r\nSourceLang=43\r\nDestLang=20\r\nDestLang2=14\r\n"
    "GoogleChrome=/usr/bin/other\r\nFontColor1=16777215\r\nFontSize1=32\r\nFontWidth1=700\r\n"
    "BorderWidth1=4\r\nChromeWidth=1024\r\nWordPos=2\r\nWordTop=1\r\nTranslate=1\r\n"
    "BGColor=65280\r\nFonts1=3\r\n\r\n"
    "[Auto]\r\nBGColor=#00FF00\r\nFontColor1=#FFFFFF\r\nFontColor2=#FFFF00\r\n"
    "FontColor3=#00FFFF\r\nBorderColor1=#000000\r\nBorderColor2=#000080\r\n"
    "BorderColor3=#800000\r\nFont=Noto+Sans+CJK+JP\r\nSourceLang=ja\r\nDestLang=ko\r\n"
    "DestLang2=zh-TW\r\nGoogleChrome=@BROWSER@\r\nFonts1=Noto%20Sans%20CJK%20JP\r\n"
    "Fonts2=DejaVu%20Sans\r\nFonts3=C%5CFont\r\nFontSize1=32\r\nFontSize2=24\r\nFontSize3=24\r\n"
    "FontWidth1=700\r\nFontWidth2=400\r\nFontWidth3=400\r\nBorderWidth1=4\r\n"
    "BorderWidth2=3\r\nBorderWidth3=3\r\nGASKey=AKfy-deploy\r\nChromeWidth=1024\r\n"
    "ChromeHeight=240\r\nChromeTop=-100\r\nChromeLeft=50\r\nCompleteURL=\r\nUseURL=0\r\n"
    "WordPosL=right\r\nWordPosT=top\r\nTranslate=1\r\nUseAppMode=0\r\nTranslate2=1\r\n"
    "Bouyomi=0\r\nNGWORD=1\r\nRemoveWord=\r\nDelimiteWord=750\r\n\r\n";

TEST_F(ProgramTest, AutoStartsTheBrowserFromTheStoredSettings) {
  const std::string onlyBrowser = "[Auto]\r\nGoogleChrome=@BROWSER@\r\n";
  const std::string d = kDefaultQuery;
  const struct {
    const char* name;
    std::string file;
    Strings expected;
    std::string errors = "";  // but the build's placeholder host's
  } cases[] = {
      {"every default but the browser", onlyBrowser, Expected(d, "800,500", "100,100")},
      {"the window's file", kWindowFile,
       Expected("recog=ja&trans=ko&bgcolor=#00FF00&size=20&weight=900&color=White&st_color=Red"
                "&st_width=2&speech_text_font=Noto%20Sans%20CJK%20JP&v_align=Bottom"
                "&trans_text_font=DejaVu%20Sans&gas_key=AKfy-deploy&trans_text2_font=C%5CFont",
                "1024,240", "-100,50")},
      {"no translation", onlyBrowser + "Translate=0\r\nTranslate2=0\r\n",
       Expected(d, "800,500", "100,100")},
      {"first translation", onlyBrowser + "Translate=1\r\nTranslate2=0\r\n",
       Expected(d + "&trans_text_font=MS GOTHIC&gas_key=", "800,500", "100,100")},
      {"second translation only", onlyBrowser + "Translate=0\r\nTranslate2=1\r\n",
       Expected(d + "&trans_text2_font=MS GOTHIC", "800,500", "100,100")},
      {"both translations", onlyBrowser + "Translate=1\r\nTranslate2=1\r\nGASKey=k\r\n",
       Expected(d + "&trans_text_font=MS GOTHIC&gas_key=k&trans_text2_font=MS GOTHIC", "800,500",
                "100,100")},
      {"app mode", onlyBrowser + "UseAppMode=1\r\n", Expected(d, "800,500", "100,100", true)},
      {"empty values", onlyBrowser + "ChromeWidth=\r\nChromeLeft=\r\nWordPos=\r\n",
       Expected("recog=ja&trans=en&bgcolor=Lightgreen&size=20&weight=900&color=White"
                "&st_color=Red&st_width=2&speech_text_font=MS GOTHIC&v_align=",
                ",500", "100,")},
      {"values with blanks", onlyBrowser + "ChromeWidth=800 --incognito\r\nFonts1=A  \"B\" C\r\n",
       Expected("recog=ja&trans=en&bgcolor=Lightgreen&size=20&weight=900&color=White"
                "&st_color=Red&st_width=2&speech_text_font=A  \"B\" C&v_align=Bottom",
                "800 --incognito,500", "100,100"),
       "RVX: warning: \"ChromeWidth=800 --incognito\" in the section [Auto] of " + SettingsPath().string() +
           " is not a whole number; the browser is given it as it stands and may not use it. Write it in "
           "digits, or remove the line for the default.\n"},
      {"a UTF-8 file with its mark",
       "\xEF\xBB\xBF" + onlyBrowser + "Fonts1=ＭＳ ゴシック\r\n",
       Expected("recog=ja&trans=en&bgcolor=Lightgreen&size=20&weight=900&color=White"
                "&st_color=Red&st_width=2&speech_text_font=ＭＳ ゴシック&v_align=Bottom",
                "800,500", "100,100")},
      {"the user's text page host", onlyBrowser + "[Pages]\r\nTextHost=text.example.org\r\n",
       Expected(d, "800,500", "100,100", false, "text.example.org")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(c.file);
    const auto before = Contents();
    const Outcome run = Start({"-auto"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(rvx::WithoutPlaceholderWarning(run.errors), c.errors);
    EXPECT_EQ(Recorded(), c.expected);
    EXPECT_EQ(Contents(), before);
  }
}

TEST_F(ProgramTest, AutoWithoutAFileStartsTheDefaultBrowserAndCreatesNothing) {
  const std::string browser = rvx::DefaultChromePath();
  const auto before = Contents();
  if (access(browser.c_str(), X_OK) == 0) {
    // Cover the installed browser with the recorder, seen by this run only.
    const Outcome run = Start({"-auto"}, browser);
    if (run.status == kCannotIsolate) GTEST_SKIP() << "cannot mount over " << browser;
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Recorded(), Expected(kDefaultQuery, "800,500", "100,100", false,
                                   rvx::PageAddresses{}.textHost, browser));
  } else {
    const Outcome run = Start({"-auto"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, HasSubstr(browser));
  }
  EXPECT_EQ(Contents(), before);
}

TEST_F(ProgramTest, AutoFailuresAreReportedWithStatusOne) {
  WriteSettings("[Auto]\r\nGoogleChrome=" + (root / "no browser").string() + "\r\n");
  Outcome run = Start({"-auto"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors, AllOf(HasSubstr(root / "no browser"), HasSubstr("No such file")));
  EXPECT_TRUE(NothingWasStarted());

  // A settings file that cannot be read starts no browser.
  fs::remove(SettingsPath());
  fs::create_directory(SettingsPath());
  run = Start({"-auto"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors, HasSubstr(SettingsPath().string()));
  EXPECT_TRUE(NothingWasStarted());
}

// A settings file saved in Latin-1 or Shift-JIS without a mark holds a microphone name that is no
// UTF-8 here: the browser starts, RVX ends with 0, says on stderr which file it left alone and
// why, and leaves the browser's Preferences as they were.
TEST_F(ProgramTest, AutoWithAMicrophoneNameThatIsNotUtf8StartsTheBrowser) {
  const fs::path preferences = app / "Profile" / "Default" / "Preferences";
  const std::string browsers = R"({"browser":{"window_placement":{"left":10}}})";
  const struct {
    const char* name;
    std::string microphoneName;
    const char* byte;
  } cases[] = {
      {"Latin-1", "Mikrofon f\xFCr USB", "its byte 11 is 0xFC"},
      {"Shift-JIS", "USB \x83\x7D\x83\x43\x83\x4E", "its byte 5 is 0x83"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings("[Auto]\r\nGoogleChrome=@BROWSER@\r\nMicrophone=alsa_input.usb\r\nMicrophoneName=" +
                  c.microphoneName + "\r\n");
    fs::create_directories(preferences.parent_path());
    rvx::WriteBytes(preferences, browsers);
    const auto before = Contents();
    const Outcome run = Start({"-auto"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Recorded(), Expected(kDefaultQuery, "800,500", "100,100"));
    EXPECT_EQ(rvx::WithoutPlaceholderWarning(run.errors), "RVX: warning: The microphone choice was not written into " + preferences.string() +
                              ": the setting \"MicrophoneName\" is not UTF-8 text (" + c.byte +
                              "), so it matches no microphone the browser lists. Save RVX.ini as UTF-8, or "
                              "choose the microphone again in the settings window. The browser starts with "
                              "the microphone its profile has.\n");
    EXPECT_EQ(Contents(), before);
  }
}

// Anyone may put a settings file into a folder that anyone may write to, naming a program of their
// own as the browser: RVX then keeps its data in the user's configuration folder instead.
// The browser's output goes to its log in the data folder, never to the terminal that started
// -auto; a log past 256 KB is cut to its newer half first. A browser that ends with a failure
// status while -auto is still there makes -auto end with status 1 and what it printed.
TEST_F(ProgramTest, AutoKeepsTheBrowsersOutputInItsLogAndTellsAFailedStart) {
  WriteSettings("[Auto]\r\nGoogleChrome=@BROWSER@\r\n");
  setenv("RVX_RECORD_PRINT", "Running as root without --no-sandbox is not supported.", 1);
  // An old log past its bound: numbered lines of 100 bytes.
  std::string old;
  for (int line = 0; line < 3000; ++line) {
    std::string text = "old line " + std::to_string(line) + " ";
    old += text + std::string(99 - text.size(), '.') + "\n";
  }
  std::ofstream(BrowserLog(), std::ios::binary) << old;
  // -auto waits for the recorder's end (the wait ends with it), so all it printed has been
  // printed when -auto's stderr is read; long enough for a loaded machine. RVX's entry for tests
  // takes the wait (testing/program_for_tests.cpp).
  fs::copy_file(RVX_PROGRAM_FOR_TESTS, app / "RVX", fs::copy_options::overwrite_existing);
  const Strings autoWithLongWait{"--early-end-wait=20000", "-auto"};

  Outcome run = Start(autoWithLongWait);
  ASSERT_TRUE(Recorded());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(rvx::WithoutPlaceholderWarning(run.errors), "");
  // The recorder has ended once its child is collected; its lines are in the log by then.
  for (pid_t browser; (browser = ChildOtherThan(keptChildren)) > 0;) waitpid(browser, nullptr, 0);
  std::string log = rvx::ReadBytes(BrowserLog());
  const std::string printed =
      "Running as root without --no-sandbox is not supported. (stdout)\n"
      "Running as root without --no-sandbox is not supported. (stderr)\n";
  EXPECT_TRUE(log.ends_with(printed));
  EXPECT_LE(log.size(), old.size() / 2 + printed.size());
  EXPECT_GE(log.size(), old.size() / 2 - 100 + printed.size());
  EXPECT_TRUE(log.starts_with("old line ")) << log.substr(0, 100);
  EXPECT_TRUE(log.find("old line 2999 ") != std::string::npos);

  // Ending at once with status 1: -auto tells it, and the log keeps growing below its bound.
  setenv("RVX_RECORD_EXIT", "1", 1);
  run = Start(autoWithLongWait);
  unsetenv("RVX_RECORD_EXIT");
  unsetenv("RVX_RECORD_PRINT");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors, AllOf(HasSubstr("RVX: The browser \"" + Browser() +
                                          "\" ended right after its start (exit status 1)"),
                                HasSubstr(printed), HasSubstr(BrowserLog().string())));
  log = rvx::ReadBytes(BrowserLog());
  EXPECT_TRUE(log.ends_with(printed + printed));
  EXPECT_TRUE(log.starts_with("old line ")) << log.substr(0, 100);
}

TEST_F(ProgramTest, AutoKeepsNoDataInAProgramFolderThatOthersMayWriteTo) {
  const fs::path planted = browserFolder / "planted";
  fs::copy_file(Browser(), planted);
  WriteSettings("[Auto]\r\nGoogleChrome=" + planted.string() + "\r\n");
  const fs::path config = root / "config";
  fs::create_directories(config / "RVX");
  rvx::WriteBytes(config / "RVX" / "RVX.ini", "[Auto]\r\nGoogleChrome=" + Browser() + "\r\n");
  rvx::EnvironmentForTests environment;
  environment.Set("XDG_CONFIG_HOME", config.string());
  for (const fs::perms mode : {fs::perms(0755), fs::perms(01777)}) {
    const bool shared = (mode & fs::perms::others_write) != fs::perms::none;
    SCOPED_TRACE(shared ? "1777" : "0755");
    fs::permissions(app, mode);
    const Outcome run = Start({"-auto"});
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::optional<Strings> recorded = Recorded();
    ASSERT_TRUE(recorded);
    ASSERT_GE(recorded->size(), 9u);
    EXPECT_EQ((*recorded)[1], shared ? Browser() : planted.string());
    EXPECT_EQ((*recorded)[8],
              "--user-data-dir=" + (shared ? (config / "RVX").string() : app.string()) + "/Profile");
  }
}

// Xlib would wait for a stopped server without end; a server that does not answer, or has gone,
// is a session without X, and the captions start.
TEST_F(ProgramTest, AutoStartsTheBrowserWhenTheXServerIsStoppedOrGone) {
  WriteSettings("[Auto]\r\nGoogleChrome=@BROWSER@\r\n");
  for (const bool stopped : {true, false}) {
    SCOPED_TRACE(stopped ? "stopped" : "killed");
    rvx::testing::XServerForTests server;
    keptChildren = {server.pid()};
    stopped ? server.Stop() : server.Kill();
    rvx::EnvironmentForTests environment;
    environment.Set("DISPLAY", server.display());
    environment.Unset("WAYLAND_DISPLAY");
    const Outcome run = Start({"-auto"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Recorded(), Expected(kDefaultQuery, "800,500", "100,100"));
  }
}

TEST_F(ProgramTest, AutoWarnsOfAChromiumBuildAndStartsIt) {
  const fs::path chromium = browserFolder / "chromium";
  fs::copy_file(Browser(), chromium);
  WriteSettings("[Auto]\r\nGoogleChrome=" + chromium.string() + "\r\n");
  const Outcome run = Start({"-auto"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(rvx::WithoutPlaceholderWarning(run.errors), "RVX: warning: " + chromium.string() +
                            ": Speech recognition does not work in Chromium (it fails with a "
                            "\"network\" error). Choose Google Chrome to show captions.\n");
  EXPECT_EQ(Recorded(), Expected(kDefaultQuery, "800,500", "100,100", false,
                                 rvx::PageAddresses{}.textHost, chromium.string()));
}

// Each connection to XWayland costs a round trip and may start it: the run asks it once (a
// handshake bounded in time, then Xlib's connection), and the search for caption windows goes on
// over that same connection.
TEST_F(ProgramTest, AutoInAWaylandSessionKeepsTheBrowserOnXWayland) {
  WriteSettings("[Auto]\r\nGoogleChrome=@BROWSER@\r\n");
  rvx::testing::XServerForTests server((root / "connections").string());
  keptChildren = {server.pid()};
  rvx::EnvironmentForTests environment;
  environment.Set("DISPLAY", server.display());
  environment.Set("WAYLAND_DISPLAY", "wayland-rvx-test");
  const Outcome run = Start({"-auto"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Recorded(),
            Expected(kDefaultQuery, "800,500", "100,100", false, rvx::PageAddresses{}.textHost, {},
                     {"--ozone-platform=x11"}));
  EXPECT_EQ(server.ConnectionsAccepted(), 2);
}

TEST_F(ProgramTest, OnlyAnExactFirstArgumentSelectsTheUnattendedRun) {
  WriteSettings("[Auto]\r\nGoogleChrome=@BROWSER@\r\n");
  const struct {
    Strings arguments;
    bool unattended;
  } cases[] = {
      {{"-auto"}, true},     {{"-auto", "x", "-y"}, true}, {{}, false},
      {{"-AUTO"}, false},    {{"/auto"}, false},           {{"auto"}, false},
      {{"--auto"}, false},   {{"-auto2"}, false},          {{"-Auto"}, false},
      {{" -auto"}, false},   {{"-auto "}, false},          {{""}, false},
      {{"x", "-auto"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const Outcome run = Start(c.arguments);
    if (c.unattended) {
      EXPECT_EQ(run.status, 0) << run.errors;
      EXPECT_TRUE(Recorded());
    } else {
      // The copy has no window module beside it, so the window run says so.
      EXPECT_NE(run.status, 0);
      EXPECT_THAT(run.errors, HasSubstr((app / "librvx-window.so").string()));
      EXPECT_TRUE(NothingWasStarted());
    }
  }
}

#ifdef RVX_WINDOW_MODULE
// Without a display Qt would abort with a core file; the window run says why, in the language the
// window would have spoken.
TEST_F(ProgramTest, TheWindowRunWithoutAReachableDisplayEndsWithStatusOne) {
  fs::copy_file(RVX_WINDOW_MODULE, app / fs::path(RVX_WINDOW_MODULE).filename());
  const std::string unused = rvx::testing::UnusedDisplay();
  const struct {
    const char* language;
    std::string said;
  } languages[] = {
      {"en_US.UTF-8", "RVX: cannot open the settings window: no display is reachable (DISPLAY="},
      {"ja_JP.UTF-8", "RVX: 設定画面を開けません: 画面に接続できません（DISPLAY="},
  };
  for (const auto& language : languages) {
    for (const char* display : {static_cast<const char*>(nullptr), unused.c_str()}) {  // none, a server not there
      SCOPED_TRACE(std::string(language.language) + " " + (display ? display : "(not set)"));
      rvx::EnvironmentForTests environment;
      environment.Unset("WAYLAND_DISPLAY");
      environment.Unset("QT_QPA_PLATFORM");
      environment.Set("LANGUAGE", language.language);
      display ? environment.Set("DISPLAY", display) : environment.Unset("DISPLAY");
      const Outcome run = Start({});
      EXPECT_EQ(run.status, 1);
      EXPECT_THAT(run.errors, HasSubstr(language.said));
      EXPECT_FALSE(fs::exists(SettingsPath()));
    }
  }
}
#endif

}  // namespace
