// The keeper's conversation with the browser over its debugging pipe: it finds
// the caption pages (the page the browser was started on, and any caption window
// a later start hands to it; never another tab), attaches to each, runs the observer in it before
// the page's own scripts and in the live page, hooks the recognizers that
// already exist, answers the page's dialogs, and reloads a page (or first ends
// its stuck renderer) when its rules say so. Transport-free: messages in,
// messages out, a clock in.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "keeper/keeper_rules.h"

namespace rvx {

struct KeeperSessionTimings {
  KeeperTimings rules;
  // A page is asked this often whether it still answers, and counts as hung when it has not
  // answered for hangLimit.
  std::chrono::milliseconds pingEvery{10000};
  std::chrono::milliseconds hangLimit{20000};
};

// Something worth a line in the log and, for some, a change of the status.
struct KeeperNote {
  enum class Kind {
    Attached,  // watching a page; text: its address
    Event,     // the page's recognizer did something; text: "end", "error network", ...
    Reloaded,  // RVX asked for a reload; text: the reason
    Restarted, // the page came back after RVX's reload; text: the reload's reason
    EndingRenderer,  // the page is stuck: RVX ends its renderer; text: the reason
    Dialog,    // RVX answered a dialog of the page; text: its type
    NotWatched,  // a caption window came that no start asked to keep; text: its target
    Problem,   // an error a reload cannot mend; text: its code
    Notice,    // the captions stopped for good, or run again: `notice` says which and why
  };
  Kind kind;
  std::string text;
  KeeperNotice notice{};  // for Notice
};

class KeeperSession {
 public:
  using Send = std::function<void(const std::string& json)>;
  using Notify = std::function<void(const KeeperNote& note)>;
  // Whether a caption window that comes while another is watched was handed over by a start
  // that wants it kept (see TakeHandOff).
  using HandedOver = std::function<bool()>;

  // captionPage: the address the browser was started on; pages at that address (whatever
  // their query) are the caption pages.
  KeeperSession(KeeperSessionTimings timings, std::string captionPage, Send send, Notify notify,
                HandedOver handedOver = [] { return true; });

  // Asks for the pages there are and for word of new ones.
  void Begin();
  // One message from the browser. Malformed messages are ignored.
  void OnMessage(std::string_view json, KeeperClock::time_point now);
  // Carries out what has fallen due by now.
  void OnTime(KeeperClock::time_point now);
  // When OnTime has something to do next.
  std::optional<KeeperClock::time_point> NextDeadline() const;

  std::size_t watchedPages() const { return pages_.size(); }

 private:
  struct Page {
    std::string sessionId;
    KeeperRules rules;
    bool bound = false;  // the binding is in place
    std::optional<KeeperClock::time_point> pingSent;
    KeeperClock::time_point nextPing{};
    std::optional<std::string> reloading;  // the reason of a reload whose page is not back yet
    bool endingRenderer = false;           // the renderer was asked to end for a hang
  };
  enum class Waiting { Nothing, Targets, Attach, Binding, Prototype, Recognizers, Ping };
  struct Pending {
    Waiting what;
    std::string targetId;
  };

  void Command(std::string_view method, nlohmann::json params, const std::string& sessionId,
               Pending pending);
  void OnReply(std::int64_t id, const nlohmann::json& message, KeeperClock::time_point now);
  void OnEvent(const std::string& method, const nlohmann::json& message, KeeperClock::time_point now);
  // Watches the target when it is a caption page.
  void Watch(const std::string& targetId, const std::string& type, const std::string& url);
  void Attach(const std::string& targetId);
  void ObserveLiveDocument(const std::string& targetId, const std::string& sessionId,
                           std::optional<std::int64_t> contextId);
  // Tells of the page's event (a page load is not told) and carries out what the rules make of it.
  void Take(Page& page, const PageEvent& event, KeeperClock::time_point now);
  void Act(Page& page, const KeeperAction& action, KeeperClock::time_point now);
  Page* PageOfSession(const std::string& sessionId, std::string* targetId);

  KeeperSessionTimings timings_;
  std::string captionPage_;
  Send send_;
  Notify notify_;
  HandedOver handedOver_;
  std::int64_t nextId_ = 1;
  std::map<std::int64_t, Pending> pending_;
  std::map<std::string, Page> pages_;  // by target id
  std::set<std::string> ignored_;      // caption windows no start asked to keep
};

// Whether the address is that of the caption page: the same address but for the query and
// the fragment, which carry the caption settings.
bool IsCaptionPage(std::string_view address, std::string_view captionPage);

}  // namespace rvx
