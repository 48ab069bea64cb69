// A stand-in for Chrome started with --remote-debugging-pipe: it answers the
// DevTools commands the keeper sends on descriptors 3 and 4 and plays a
// scripted caption page.
//
// RVX_FAKE_DEVTOOLS_LOG names a file that gets one line per command received
// ("Runtime.addBinding"), after a first line "argv <arguments...>".
// RVX_FAKE_DEVTOOLS_SCRIPT names the page's script: blocks split by "---" lines,
// the first played once the observer is in place, the n-th after the n-th reload
// (the last one again for later reloads). Each line is "<ms> <what>": after that
// many milliseconds from the block's start, <what> is a binding payload the
// observer would send ({"event":"end"}), "crash" (the renderer crashes), "hang" (the page's
// main thread is stuck: nothing it would run answers until its renderer ends), "close"
// (the user closes the window: the browser quits), "browser-crash" (the browser itself ends
// as a crash ends it: by a signal on Linux, with an exception's status on Windows), "newtarget" (a second start
// hands a new caption window to this browser; later reports come from it),
// "flood <count> <payload>" (the page sends that binding payload count times at
// once) or "targets <count>" (count new caption windows are announced at once).
// A browser that breaks its side of the pipe, which then runs on for 20 s, or
// until its keeper has let go of the pipe:
// "close-input" (it closes descriptor 3 once the read under way returns),
// "close-output" (it closes descriptor 4), "deaf" (it stops reading, once the read
// under way returns). A line "mute" without a time makes a browser that reads
// every command and never answers.
// Reports reach the keeper only when it added the binding before it registered
// the observer, as in Chrome.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

#include "keeper/devtools/inbox.h"
#include "keeper/devtools/pipe.h"
#include "testing/fake_devtools_pipe.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

struct Step {
  std::chrono::milliseconds at;
  std::string what;
};

// How the browser keeps its side of the pipe; set on the main thread, read by the reading one.
std::atomic<bool> closeInput{false};
std::atomic<bool> deaf{false};
constexpr std::chrono::seconds kRunsOnFor{20};

// Reads as the browser does, until it closes its reading end or stops reading.
std::string ReadAsScripted() {
  if (closeInput) {
    rvx::CloseDevToolsPipeEnd(3);
    return {};
  }
  if (deaf) std::this_thread::sleep_for(kRunsOnFor * 2);
  return rvx::ReadDevToolsPipe();
}

std::vector<std::vector<Step>> ReadScript(const char* path, bool& mute) {
  std::vector<std::vector<Step>> blocks(1);
  if (!path) return blocks;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    if (line == "mute") {
      mute = true;
      continue;
    }
    if (line == "---") {
      blocks.emplace_back();
      continue;
    }
    std::istringstream words(line);
    long ms = 0;
    std::string what;
    if (!(words >> ms)) continue;
    std::getline(words >> std::ws, what);
    blocks.back().push_back({std::chrono::milliseconds(ms), what});
  }
  return blocks;
}

class FakeBrowser {
 public:
  FakeBrowser(std::vector<std::vector<Step>> script, const char* logPath, std::string url)
      : script_(std::move(script)), url_(std::move(url)) {
    if (logPath) log_ = std::fopen(logPath, "a");
  }

  void Log(const std::string& line) {
    if (!log_) return;
    std::fprintf(log_, "%s\n", line.c_str());
    std::fflush(log_);
  }

  // Answers one command.
  void OnCommand(const json& command, Clock::time_point now) {
    const std::string method = command.value("method", "");
    const std::string session = command.value("sessionId", "");
    Log(method);
    json result = json::object();
    if (method == "Target.getTargets") {
      result["targetInfos"] = json::array(
          {{{"targetId", "page-1"}, {"type", "page"}, {"url", url_}},
           {{"targetId", "worker-1"}, {"type", "service_worker"}, {"url", url_}}});
    } else if (method == "Target.attachToTarget") {
      const std::string target = command["params"].value("targetId", "");
      result["sessionId"] = "session-" + target;
    } else if (method == "Runtime.addBinding") {
      if (command["params"].value("name", "") == "rvxKeeperReport") bound_.push_back(session);
    } else if (method == "Page.addScriptToEvaluateOnNewDocument") {
      if (std::find(bound_.begin(), bound_.end(), session) != bound_.end()) {
        observed_ = session;
        if (!playing_) Play(0, now);
      }
    } else if (method == "Runtime.evaluate") {
      result["result"] = {{"type", "object"}, {"objectId", "prototype-1"}};
    } else if (method == "Runtime.queryObjects") {
      result["objects"] = {{"type", "object"}, {"objectId", "recognizers-1"}};
    } else if (method == "Page.reload" && hung_) {
      navigating_ = true;  // a stuck page never unloads: the reload stays pending
    } else if (method == "Page.stopLoading") {
      navigating_ = false;
    } else if (method == "Page.crash" && navigating_) {
      Send({{"id", command.value("id", 0)}, {"sessionId", session},
            {"error", {{"code", -32000}, {"message", "Page has pending navigations, not killing"}}}});
      return;
    } else if (method == "Page.reload") {
      Send({{"method", "Runtime.executionContextsCleared"}, {"params", json::object()},
            {"sessionId", session}});
      Send({{"method", "Runtime.executionContextCreated"},
            {"params", {{"context", {{"id", 100 + reloads_}, {"auxData", {{"isDefault", true}}}}}}},
            {"sessionId", session}});
      Play(++reloads_, now);
    } else if (method == "Page.crash") {
      // The browser ends the renderer from outside it, hung or not.
      hung_ = false;
      Send({{"method", "Target.targetCrashed"},
            {"params", {{"targetId", session.substr(std::string("session-").size())},
                        {"status", "killed"}, {"errorCode", 9}}}});
    }
    // A hung page's renderer answers nothing that runs in the page.
    if (hung_ && method == "Runtime.evaluate") return;
    json reply = {{"id", command.value("id", 0)}, {"result", result}};
    if (!session.empty()) reply["sessionId"] = session;
    Send(reply);
  }

  // Plays the steps that have fallen due; returns false when the browser quits.
  bool PlayDue(Clock::time_point now) {
    while (!due_.empty() && due_.front().first <= now) {
      const std::string what = due_.front().second;
      due_.pop_front();
      if (what == "close") {
        Send({{"method", "Target.targetDestroyed"}, {"params", {{"targetId", "page-1"}}}});
        return false;
      }
      if (what == "browser-crash") {
        Log(what);
#ifdef _WIN32
        TerminateProcess(GetCurrentProcess(), 0xC0000005);  // an access violation's status
#else
        std::raise(SIGKILL);
#endif
      }
      std::istringstream words(what);
      std::string word;
      std::size_t count = 0;
      words >> word >> count;
      if (word == "close-input" || word == "close-output" || word == "deaf") {
        Log(word);
        if (!runsOnUntil) runsOnUntil = now + kRunsOnFor;
        if (word == "close-input") closeInput = true;
        if (word == "deaf") deaf = true;
        if (word == "close-output") {
          rvx::CloseDevToolsPipeEnd(4);
          outputClosed_ = true;
        }
      } else if (word == "flood") {
        std::string payload;
        std::getline(words >> std::ws, payload);
        const std::string report =
            rvx::FrameDevToolsMessage(json({{"method", "Runtime.bindingCalled"},
                                            {"params", {{"name", "rvxKeeperReport"},
                                                        {"payload", payload},
                                                        {"executionContextId", 1}}},
                                            {"sessionId", observed_}})
                                          .dump());
        std::string burst;
        for (std::size_t i = 0; i < count; ++i) {
          burst += report;
          if (burst.size() > 60000 || i + 1 == count) {
            if (!outputClosed_) rvx::WriteDevToolsPipe(burst);
            burst.clear();
          }
        }
      } else if (word == "targets") {
        for (std::size_t i = 0; i < count; ++i)
          Send({{"method", "Target.targetCreated"},
                {"params", {{"targetInfo", {{"targetId", "page-new-" + std::to_string(i)},
                                            {"type", "page"}, {"url", url_}}}}}});
      } else if (what == "hang") {
        hung_ = true;
      } else if (what == "crash") {
        Send({{"method", "Target.targetCrashed"},
              {"params", {{"targetId", observed_.substr(std::string("session-").size())},
                          {"status", "crashed"}, {"errorCode", 11}}}});
      } else if (what == "newtarget") {
        Send({{"method", "Target.targetCreated"},
              {"params", {{"targetInfo", {{"targetId", "page-2"}, {"type", "page"}, {"url", url_}}}}}});
      } else {
        Send({{"method", "Runtime.bindingCalled"},
              {"params", {{"name", "rvxKeeperReport"}, {"payload", what}, {"executionContextId", 1}}},
              {"sessionId", observed_}});
      }
    }
    return true;
  }

  std::optional<Clock::time_point> NextDue() const {
    if (due_.empty()) return std::nullopt;
    return due_.front().first;
  }

 private:
  void Play(std::size_t block, Clock::time_point now) {
    playing_ = true;
    due_.clear();
    const auto& steps = script_[std::min(block, script_.size() - 1)];
    for (const Step& step : steps) due_.emplace_back(now + step.at, step.what);
  }

  void Send(const json& message) {
    if (!outputClosed_) rvx::WriteDevToolsPipe(rvx::FrameDevToolsMessage(message.dump()));
  }

  std::vector<std::vector<Step>> script_;
  std::string url_;
  std::FILE* log_ = nullptr;
  std::vector<std::string> bound_;
  std::string observed_;
  bool playing_ = false;
  bool hung_ = false;
  bool navigating_ = false;  // a reload of the stuck page is pending
  std::size_t reloads_ = 0;
  std::deque<std::pair<Clock::time_point, std::string>> due_;
  bool outputClosed_ = false;

 public:
  // Set once the browser broke its side of the pipe: it runs on until then.
  std::optional<Clock::time_point> runsOnUntil;
};

}  // namespace

int main(int argc, char** argv) {
  if (!rvx::FindDevToolsPipe()) return 13;  // as Chrome without its pipe
  std::string url;
  std::string arguments = "argv";
  for (int i = 1; i < argc; ++i) {
    arguments += std::string(" ") + argv[i];
    const std::string argument = argv[i];
    // The page's address, as Chrome reads it: "--app=" and the address, or an argument that is no switch.
    if (argument.rfind("--app=", 0) == 0) url = argument.substr(6);
    else if (url.empty() && argument.rfind("-", 0) != 0) url = argument;
  }
  bool mute = false;
  auto script = ReadScript(std::getenv("RVX_FAKE_DEVTOOLS_SCRIPT"), mute);
  FakeBrowser browser(std::move(script), std::getenv("RVX_FAKE_DEVTOOLS_LOG"), url);
  browser.Log(arguments);

  rvx::DevToolsInbox inbox(ReadAsScripted);
  for (;;) {
    std::optional<Clock::time_point> next = browser.NextDue();
    if (browser.runsOnUntil && (!next || *next > *browser.runsOnUntil)) next = browser.runsOnUntil;
    rvx::DevToolsInbox::Delivery delivery = inbox.Wait(next);
    for (const std::string& text : delivery.messages) {
      const json command = json::parse(text, nullptr, false);
      if (!command.is_object()) continue;
      if (mute)
        browser.Log("unanswered " + command.value("method", ""));
      else
        browser.OnCommand(command, Clock::now());
    }
    if (browser.runsOnUntil && (delivery.ended || Clock::now() >= *browser.runsOnUntil)) {
      // A browser that broke its pipe runs on without it for a while, then quits; it does not
      // outlive whoever held the other ends by long.
      while (Clock::now() < *browser.runsOnUntil && !rvx::DevToolsPipeBroken())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      browser.Log("ran on");
      std::_Exit(0);
    }
    // Like Chrome, the browser quits when whoever holds its pipe lets go.
    if (delivery.ended) {
      browser.Log("pipe ended");
      std::_Exit(0);
    }
    if (!browser.PlayDue(Clock::now())) {
      browser.Log("closed");
      std::_Exit(0);
    }
  }
}
