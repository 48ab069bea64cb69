// The microphones as a real, private PulseAudio lists them: its own runtime
// folder and socket, three virtual microphones (one with a Japanese
// description), an output whose monitor must stay out of the list. And what the
// list gives without a server, or with one that never answers: nothing, soon.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/microphones.h"
#include "testing/child_process.h"
#include "testing/environment.h"
#include "testing/temporary_folder.h"

namespace rvx {

inline bool operator==(const Microphone& a, const Microphone& b) { return a.id == b.id && a.label == b.label; }
inline void PrintTo(const Microphone& m, std::ostream* out) { *out << "{" << m.id << ", " << m.label << "}"; }

namespace {

using namespace std::chrono_literals;

constexpr const char* kPulseAudio = "/usr/bin/pulseaudio";

// The server's startup script: a socket in the test's folder, and the devices.
constexpr const char* kDevices = R"(load-module module-native-protocol-unix socket={folder}/native auth-anonymous=1
load-module module-null-sink sink_name=rvx_speakers sink_properties=device.description=Speakers
load-module module-null-source source_name=rvx_headset description=Headset
load-module module-null-source source_name=rvx_usb description="USB マイク 日本語"
load-module module-virtual-source source_name=rvx_virtual master=rvx_headset source_properties=device.description=Virtual
)";

class PulseMicrophones : public ::testing::Test {
 protected:
  void SetUp() override {
    environment_.Set("PULSE_SERVER", "unix:" + folder_.File("native"));
    // A client must never reach the machine's own server or start one.
    environment_.Set("PULSE_CLIENTCONFIG", folder_.File("client.conf"));
    std::ofstream(folder_.File("client.conf")) << "autospawn = no\n";
  }

  // The server, as root too: -n skips the system's startup script, its runtime and state
  // folders are the test's own, and it stays in the foreground, to be killed at the end.
  void StartServer() {
    if (access(kPulseAudio, X_OK) != 0) GTEST_SKIP() << kPulseAudio << " is not installed (scripts/install-deps --test)";
    std::string script = kDevices;
    for (std::size_t at; (at = script.find("{folder}")) != std::string::npos;)
      script.replace(at, 8, folder_.path().string());
    std::ofstream(folder_.File("devices.pa")) << script;
    std::filesystem::create_directory(folder_.File("home"));
    environment_.Set("HOME", folder_.File("home"));
    environment_.Set("XDG_RUNTIME_DIR", folder_.path().string());
    environment_.Set("XDG_CONFIG_HOME", folder_.File("home"));
    server_ = std::make_unique<testing::ChildProcess>(
        std::vector<std::string>{kPulseAudio, "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                 "--system=no", "--disallow-module-loading=no", "--log-target=stderr",
                                 "-F", folder_.File("devices.pa")},
        folder_.File("pulseaudio.log"));
  }

  // The list once the server answers with every device in place.
  std::vector<Microphone> ListOnceReady() {
    std::vector<Microphone> list;
    for (int attempt = 0; attempt < 200 && list.size() < 3 && !server_->Exited(0ms); ++attempt) {
      list = ListMicrophones(1s);
      if (list.size() < 3) server_->Exited(100ms);
    }
    return list;
  }

  std::string ServerLog() {
    std::ifstream log(folder_.File("pulseaudio.log"));
    return {std::istreambuf_iterator<char>(log), {}};
  }

  TemporaryFolderForTests folder_;
  EnvironmentForTests environment_;
  std::unique_ptr<testing::ChildProcess> server_;
};

TEST_F(PulseMicrophones, ListsTheInputDevicesByDescriptionWithoutMonitors) {
  StartServer();
  const std::vector<Microphone> expected{
      {"rvx_headset", "Headset"}, {"rvx_usb", "USB マイク 日本語"}, {"rvx_virtual", "Virtual"}};
  EXPECT_EQ(ListOnceReady(), expected) << ServerLog();
}

// No server at the address, and a socket that takes the connection but never speaks.
TEST_F(PulseMicrophones, NoAnsweringServerGivesNothingWithinTheBound) {
  const int silent = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string silentPath = folder_.File("silent");
  silentPath.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(silent, 4), 0);
  for (const std::string& server : {"unix:" + folder_.File("none"), "unix:" + silentPath}) {
    SCOPED_TRACE(server);
    environment_.Set("PULSE_SERVER", server);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ListMicrophones(300ms).empty());
    // Far above the bound: only a list that waits on the server without one fails.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  }
  close(silent);
}

}  // namespace
}  // namespace rvx
