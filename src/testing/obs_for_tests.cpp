#include "testing/obs_for_tests.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "testing/obs_websocket_for_tests.h"

extern char** environ;

namespace rvx::testing {
namespace {

constexpr const char* kObs = "/usr/bin/obs";
constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";
// The profile's and the scene collection's name.
constexpr const char* kName = "RVX";
constexpr const char* kStreamKey = "captions";

void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("Cannot write " + file.string());
}

std::string Tail(const std::filesystem::path& file, std::size_t bytes) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  return all.size() > bytes ? all.substr(all.size() - bytes) : all;
}

// Whether something listens on 127.0.0.1:port (or on every address), as /proc/net/tcp and
// tcp6 show, without connecting: a listener of ffmpeg's takes one connection only.
bool Listening(int port) {
  char local[16];
  std::snprintf(local, sizeof local, ":%04X", port);
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, localAddress, remoteAddress, state;
      fields >> slot >> localAddress >> remoteAddress >> state;
      if (state == "0A" && localAddress.size() > 5 &&
          localAddress.compare(localAddress.size() - 5, 5, local) == 0)
        return true;
    }
  }
  return false;
}

std::string RandomPassword() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const char letters[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string password;
  for (int i = 0; i < 20; ++i) password += letters[random() % (sizeof letters - 1)];
  return password;
}

}  // namespace

ProcessGroupForTests::ProcessGroupForTests(const std::vector<std::string>& argv,
                                           const std::string& log,
                                           const std::map<std::string, std::string>& environment) {
  // Everything the child needs is prepared before fork: a forked copy of a threaded process may
  // only make async-signal-safe calls.
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry(*variable);
    const std::string name = entry.substr(0, entry.find('='));
    if (!environment.count(name)) variables.push_back(entry);
  }
  for (const auto& [name, value] : environment)
    if (!value.empty()) variables.push_back(name + "=" + value);
  std::vector<char*> envp, args;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<std::string> arguments = argv;
  for (std::string& argument : arguments) args.push_back(argument.data());
  args.push_back(nullptr);
  const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (output < 0) throw std::runtime_error("Cannot create " + log + ": " + std::strerror(errno));
  const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t parent = ::getpid();

  pid_ = ::fork();
  if (pid_ == 0) {
    // Killed with the test, even by SIGKILL; its own group, so that what it starts (OBS's muxer)
    // ends with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    ::setpgid(0, 0);
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(output, STDERR_FILENO);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  const int forkError = errno;
  ::close(output);
  ::close(input);
  if (pid_ < 0) throw std::runtime_error("Cannot start " + argv[0] + ": " + std::strerror(forkError));
  // Also from here, so that the group exists before anyone signals it.
  ::setpgid(pid_, pid_);
}

ProcessGroupForTests::~ProcessGroupForTests() {
  ::kill(-pid_, SIGKILL);
  if (!exited_) ::waitpid(pid_, nullptr, 0);
}

bool ProcessGroupForTests::Exited(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!exited_) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_)
      exited_ = true;
    else if (std::chrono::steady_clock::now() >= deadline)
      break;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return exited_;
}

bool ProcessGroupForTests::Interrupt(std::chrono::milliseconds timeout) {
  if (!exited_) ::kill(pid_, SIGINT);
  const bool ended = Exited(timeout);
  ::kill(-pid_, SIGKILL);
  if (!ended) Exited(std::chrono::seconds(10));
  return ended;
}

int FreeTcpPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    const int error = errno;
    ::close(s);
    throw std::runtime_error(std::string("Cannot find a free port: ") + std::strerror(error));
  }
  ::close(s);
  return ntohs(address.sin_port);
}

std::string ObsForTests::Missing() {
  std::string missing;
  if (::access(kObs, X_OK) != 0) missing += "obs-studio is not installed (no " + std::string(kObs) + ")";
  if (::access(kFfmpeg, X_OK) != 0)
    missing += (missing.empty() ? "" : "; ") + std::string("ffmpeg is not installed (no ") + kFfmpeg + ")";
  return missing;
}

// What OBS 29 needs to start without a dialog, found by trying under Xvfb:
// - global.ini [General] FirstRun=true. Without it OBS opens the Auto-Configuration Wizard.
//   Nothing else comes up with LastVersion missing too (Debian's build shows no updater and no
//   "what's new" page), nor with FirstLoad missing from [OBSWebSocket].
// - A profile and scene collection named in [Basic] (Profile, ProfileDir, SceneCollection,
//   SceneCollectionFile) and present under basic/profiles/<dir>/ and basic/scenes/<file>.json.
//   Without them OBS makes "Untitled" ones quietly, but then streams to no server of ours.
// - [OBSWebSocket] ServerEnabled, ServerPort, AuthRequired, ServerPassword: a password given here
//   is kept as it is.
//   The server listens on every address, not only on 127.0.0.1; the password is the test's own.
// - Under Xvfb with Mesa's software OpenGL (LIBGL_ALWAYS_SOFTWARE=1) and QT_QPA_PLATFORM=xcb.
//   Its complaints about D-Bus (no dbus-launch), the DeckLink drivers, v4l2loopback, the missing
//   window manager and the rtmp-services update (no network) are harmless.
// - --multi: no "OBS is already running" question where another test's OBS runs. --verbose puts
//   libobs's debug lines in the log, such as "Sending caption: <stream time> <text>", which tell
//   a failing caption test when OBS put each caption on a frame.
// - SIGINT ends OBS 29 cleanly (it saves its configuration and frees its context, as its log's
//   last lines show); SIGTERM kills it at once.
void ObsForTests::WriteConfiguration(int rtmpPort) const {
  const std::filesystem::path config = folder_ / "config" / "obs-studio";
  Write(config / "global.ini",
        "[General]\n"
        "FirstRun=true\n"
        "\n"
        "[Basic]\n"
        "Profile=" + std::string(kName) + "\n"
        "ProfileDir=" + kName + "\n"
        "SceneCollection=" + kName + "\n"
        "SceneCollectionFile=" + kName + "\n"
        "\n"
        "[OBSWebSocket]\n"
        "ServerEnabled=true\n"
        "ServerPort=" + std::to_string(port_) + "\n"
        "AuthRequired=true\n"
        "ServerPassword=" + password_ + "\n");
  // A small picture at 30 frames a second keeps the software encoder's and renderer's work
  // small; the simple output mode records what it streams.
  const std::filesystem::path profile = config / "basic" / "profiles" / kName;
  Write(profile / "basic.ini",
        "[General]\n"
        "Name=" + std::string(kName) + "\n"
        "\n"
        "[Output]\n"
        "Mode=Simple\n"
        "\n"
        "[SimpleOutput]\n"
        "FilePath=" + recordingFolder_.string() + "\n"
        "RecFormat=mkv\n"
        "RecQuality=Stream\n"
        "StreamEncoder=x264\n"
        "VBitrate=500\n"
        "ABitrate=96\n"
        "\n"
        "[Video]\n"
        "BaseCX=320\n"
        "BaseCY=180\n"
        "OutputCX=320\n"
        "OutputCY=180\n"
        "FPSType=0\n"
        "FPSCommon=30\n");
  Write(profile / "service.json",
        R"({"type":"rtmp_custom","settings":{"server":"rtmp://127.0.0.1:)" +
            std::to_string(rtmpPort) + R"(/live","key":")" + kStreamKey +
            R"(","use_auth":false}})");
  // One empty scene: its frames are black, which is all the stream needs to carry captions.
  Write(config / "basic" / "scenes" / (std::string(kName) + ".json"),
        R"({"name":")" + std::string(kName) + R"(","current_scene":"Scene",)"
        R"("current_program_scene":"Scene","scene_order":[{"name":"Scene"}],)"
        R"("sources":[{"id":"scene","name":"Scene","settings":{"items":[]}}]})");
}

ObsForTests::ObsForTests(const std::filesystem::path& folder)
    : folder_(folder),
      recordingFolder_(folder / "recordings"),
      streamFile_(folder / "stream.flv"),
      port_(FreeTcpPort()),
      password_(RandomPassword()) {
  std::filesystem::create_directories(recordingFolder_);
  std::filesystem::create_directories(folder_ / "home");
  const int rtmpPort = FreeTcpPort();
  WriteConfiguration(rtmpPort);

  // The listener takes one stream and ends when it ends; -c copy keeps the stream's H.264 with
  // its SEI untouched.
  const std::string url = "rtmp://127.0.0.1:" + std::to_string(rtmpPort) + "/live/" + kStreamKey;
  rtmpListener_ = std::make_unique<ProcessGroupForTests>(
      std::vector<std::string>{kFfmpeg, "-nostdin", "-hide_banner", "-loglevel", "info",
                               "-listen", "1", "-i", url, "-c", "copy", "-f", "flv", "-y",
                               streamFile_.string()},
      (folder_ / "ffmpeg.log").string());
  const auto listenDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Listening(rtmpPort)) {
    if (rtmpListener_->Exited(std::chrono::milliseconds(20)) ||
        std::chrono::steady_clock::now() > listenDeadline)
      throw std::runtime_error("ffmpeg does not listen on " + url + ": " +
                               Tail(folder_ / "ffmpeg.log", 2000));
  }

  const std::string display = StartXServer();
  obs_ = std::make_unique<ProcessGroupForTests>(
      std::vector<std::string>{kObs, "--multi", "--verbose"}, (folder_ / "obs.log").string(),
      std::map<std::string, std::string>{
          {"HOME", (folder_ / "home").string()},
          {"XDG_CONFIG_HOME", (folder_ / "config").string()},
          // Mesa's shader cache and whatever else OBS keeps stay in the test's folder too.
          {"XDG_CACHE_HOME", (folder_ / "home" / ".cache").string()},
          {"XDG_DATA_HOME", (folder_ / "home" / ".local" / "share").string()},
          {"DISPLAY", display},
          {"XAUTHORITY", ""},
          {"WAYLAND_DISPLAY", ""},
          {"QT_QPA_PLATFORM", "xcb"},
          {"LIBGL_ALWAYS_SOFTWARE", "1"},
          // No sound server of the machine's or of another test's: OBS's audio is silence.
          {"PULSE_SERVER", "unix:" + (folder_ / "no-sound-server").string()},
          {"DBUS_SESSION_BUS_ADDRESS", ""},
      });
  WaitForServer(std::chrono::seconds(60));
}

// A virtual X server as XServerForTests starts one (a free display it names on its output), but
// one that dies with the test's process as OBS does.
std::string ObsForTests::StartXServer() {
  const std::filesystem::path log = folder_ / "xvfb.log";
  xServer_ = std::make_unique<ProcessGroupForTests>(
      std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset",
                               "-screen", "0", "1280x720x24"},
      log.string());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    // The display's number is a line of digits; the server's complaints are other lines.
    std::ifstream in(log);
    for (std::string line; std::getline(in, line) && !in.eof();)
      if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
        return ":" + line;
    if (xServer_->Exited(std::chrono::milliseconds(20)) || std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("Xvfb named no display: " + Tail(log, 2000));
  }
}

void ObsForTests::WaitForServer(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string lastError;
  for (;;) {
    if (obs_->Exited(std::chrono::milliseconds(0)))
      throw std::runtime_error("OBS ended before its WebSocket server answered: " + LogTail());
    // Connecting is cheap to refuse: the port is closed until OBS has loaded its scenes.
    if (Listening(port_)) {
      try {
        ObsWebSocketForTests client(port_, password_, std::chrono::seconds(5));
        return;
      } catch (const std::exception& error) {
        lastError = error.what();
      }
    }
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("OBS's WebSocket server did not answer on port " +
                               std::to_string(port_) + " within " +
                               std::to_string(timeout.count() / 1000) + " s (" + lastError +
                               "): " + LogTail());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

ObsForTests::~ObsForTests() {
  // OBS first, which ends its stream; then the listener, which then has its file complete.
  if (obs_) obs_->Interrupt(std::chrono::seconds(15));
  if (rtmpListener_) rtmpListener_->Interrupt(std::chrono::seconds(5));
}

std::filesystem::path ObsForTests::StreamFile() {
  if (!rtmpListener_->Exited(std::chrono::seconds(15)))
    throw std::runtime_error("ffmpeg did not end within 15 s of the stream's end: " +
                             Tail(folder_ / "ffmpeg.log", 2000));
  return streamFile_;
}

std::string ObsForTests::LogTail() const { return Tail(folder_ / "obs.log", 3000); }

}  // namespace rvx::testing
