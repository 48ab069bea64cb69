// Debian's OBS (obs-studio 29) for a test of its own: on a virtual X server of the test's, with
// a private home in the test's temporary folder whose global.ini turns the WebSocket server on
// (a free port, a password of the test's) and whose profile streams to a local RTMP listener
// (ffmpeg, writing what it receives to an FLV file) and records into a folder of the test's.
// Started, it has answered on its WebSocket server; ended, neither OBS nor ffmpeg nor anything
// they started is left running, also when the test fails or throws.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>


namespace rvx::testing {

// A program in a process group of its own, its output and errors in a file, with some
// variables of the environment changed (an empty value removes one). It dies with the test's
// process, and ending it ends all it started.
class ProcessGroupForTests {
 public:
  ProcessGroupForTests(const std::vector<std::string>& argv, const std::string& log,
                       const std::map<std::string, std::string>& environment = {});
  ~ProcessGroupForTests();  // what still runs is killed, and waited for
  ProcessGroupForTests(const ProcessGroupForTests&) = delete;
  ProcessGroupForTests& operator=(const ProcessGroupForTests&) = delete;

  // Whether the program has ended within timeout.
  bool Exited(std::chrono::milliseconds timeout);
  // Asks the program to end as Ctrl+C does, waits up to timeout for it, then kills the group.
  // Whether it ended of itself.
  bool Interrupt(std::chrono::milliseconds timeout);
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

// A TCP port of 127.0.0.1 that no one listens on now.
int FreeTcpPort();

class ObsForTests {
 public:
  // Where obs-studio or ffmpeg is not installed, what is missing (for GTEST_SKIP); otherwise
  // empty.
  static std::string Missing();

  // Writes OBS's configuration into `folder`, starts the RTMP listener, the X server and OBS,
  // and waits until OBS's WebSocket server identifies a client. Throws std::runtime_error with
  // the end of OBS's log when OBS does not come up in time.
  explicit ObsForTests(const std::filesystem::path& folder);
  ~ObsForTests();
  ObsForTests(const ObsForTests&) = delete;
  ObsForTests& operator=(const ObsForTests&) = delete;

  int port() const { return port_; }
  const std::string& password() const { return password_; }
  const std::filesystem::path& recordingFolder() const { return recordingFolder_; }

  // After the stream has stopped: waits for the RTMP listener to close its file, and returns
  // the FLV file of what OBS streamed. Throws when the listener does not end in time.
  std::filesystem::path StreamFile();
  // The end of OBS's log, for a failure's message.
  std::string LogTail() const;

 private:
  void WriteConfiguration(int rtmpPort) const;
  std::string StartXServer();
  void WaitForServer(std::chrono::milliseconds timeout);

  std::filesystem::path folder_;
  std::filesystem::path recordingFolder_;
  std::filesystem::path streamFile_;
  int port_ = 0;
  std::string password_;
  std::unique_ptr<ProcessGroupForTests> rtmpListener_;
  std::unique_ptr<ProcessGroupForTests> xServer_;
  std::unique_ptr<ProcessGroupForTests> obs_;
};

}  // namespace rvx::testing
