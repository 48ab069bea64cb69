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
// (the user closes the window: the browser quits) or "newtarget" (a second start
// hands a new caption window to this browser; later reports come from it).
// Reports reach the keeper only when it added the binding before it registered
// the observer, as in Chrome.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <algorithm>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "keeper/devtools_inbox.h"
#include "keeper/devtools_pipe.h"
#include "testing/fake_devtools_pipe.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

struct Step {
  std::chrono::milliseconds at;
  std::string what;
};

std::vector<std::vector<Step>> ReadScript(const char* path) {
  std::vector<std::vector<Step>> blocks(1);
  if (!path) return blocks;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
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
      if (what == "hang") {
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

  void Send(const json& message) { rvx::WriteDevToolsPipe(rvx::FrameDevToolsMessage(message.dump())); }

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
  FakeBrowser browser(ReadScript(std::getenv("RVX_FAKE_DEVTOOLS_SCRIPT")),
                      std::getenv("RVX_FAKE_DEVTOOLS_LOG"), url);
  browser.Log(arguments);

  rvx::DevToolsInbox inbox(rvx::ReadDevToolsPipe);
  for (;;) {
    rvx::DevToolsInbox::Delivery delivery = inbox.Wait(browser.NextDue());
    // Like Chrome, the browser quits when whoever holds its pipe lets go.
    if (delivery.ended) {
      browser.Log("pipe ended");
      std::_Exit(0);
    }
    for (const std::string& text : delivery.messages) {
      const json command = json::parse(text, nullptr, false);
      if (command.is_object()) browser.OnCommand(command, Clock::now());
    }
    if (!browser.PlayDue(Clock::now())) {
      browser.Log("closed");
      std::_Exit(0);
    }
  }
}
