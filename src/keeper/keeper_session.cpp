#include "keeper/keeper_session.h"

#include <algorithm>

#include "keeper/page_observer.h"

namespace rvx {

using nlohmann::json;

KeeperSession::KeeperSession(KeeperSessionTimings timings, std::string captionPage, Send send,
                             Notify notify, HandedOver handedOver)
    : timings_(timings),
      captionPage_(std::move(captionPage)),
      send_(std::move(send)),
      notify_(std::move(notify)),
      handedOver_(std::move(handedOver)) {}

// The address without its query and fragment.
static std::string_view PageAddress(std::string_view address) {
  return address.substr(0, address.find_first_of("?#"));
}

bool IsCaptionPage(std::string_view address, std::string_view captionPage) {
  return !captionPage.empty() && PageAddress(address) == PageAddress(captionPage);
}

void KeeperSession::Command(std::string_view method, json params, const std::string& sessionId,
                            Pending pending) {
  const std::int64_t id = nextId_++;
  json message = {{"id", id}, {"method", method}, {"params", std::move(params)}};
  if (!sessionId.empty()) message["sessionId"] = sessionId;
  if (pending.what != Waiting::Nothing) pending_[id] = std::move(pending);
  send_(message.dump());
}

void KeeperSession::Begin() {
  // Word of new targets covers the caption window that a second start hands to this browser.
  Command("Target.setDiscoverTargets", {{"discover", true}}, "", {Waiting::Nothing, ""});
  Command("Target.getTargets", json::object(), "", {Waiting::Targets, ""});
}

void KeeperSession::Watch(const std::string& targetId, const std::string& type,
                          const std::string& url) {
  // An app window and a tab are both "page" targets; only the caption page's are watched, so
  // another tab of the profile is never reloaded and never counted. A window whose address is
  // not known yet is looked at again when its address comes (Target.targetInfoChanged).
  if (type != "page" || !IsCaptionPage(url, captionPage_) || targetId.empty() ||
      pages_.count(targetId) || ignored_.count(targetId))
    return;
  // Another caption window in this browser came from a later start, handed over to it: watched
  // only when that start asked for it.
  if (!pages_.empty() && !handedOver_()) {
    ignored_.insert(targetId);
    notify_({KeeperNote::Kind::NotWatched, targetId});
    return;
  }
  Attach(targetId);
}

void KeeperSession::Attach(const std::string& targetId) {
  if (targetId.empty() || pages_.count(targetId)) return;
  pages_.emplace(targetId, Page{"", KeeperRules(timings_.rules), false, std::nullopt, {}, {}, false});
  Command("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}}, "",
          {Waiting::Attach, targetId});
}

KeeperSession::Page* KeeperSession::PageOfSession(const std::string& sessionId,
                                                  std::string* targetId) {
  if (sessionId.empty()) return nullptr;
  for (auto& [id, page] : pages_)
    if (page.sessionId == sessionId) {
      if (targetId) *targetId = id;
      return &page;
    }
  return nullptr;
}

void KeeperSession::OnMessage(std::string_view text, KeeperClock::time_point now) {
  const json message = json::parse(text, nullptr, false);
  if (!message.is_object()) return;
  const auto id = message.find("id");
  if (id != message.end() && id->is_number_integer()) {
    OnReply(id->get<std::int64_t>(), message, now);
    return;
  }
  const auto method = message.find("method");
  if (method != message.end() && method->is_string()) OnEvent(*method, message, now);
}

// A string member of a JSON object, or "" when it is missing or not a string.
static std::string Text(const json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto value = object.find(key);
  return value != object.end() && value->is_string() ? value->get<std::string>() : std::string();
}

static const json& Member(const json& object, const char* key) {
  static const json none;
  if (!object.is_object()) return none;
  const auto value = object.find(key);
  return value != object.end() ? *value : none;
}

void KeeperSession::OnReply(std::int64_t id, const json& message, KeeperClock::time_point now) {
  const auto found = pending_.find(id);
  if (found == pending_.end()) return;
  const Pending pending = found->second;
  pending_.erase(found);
  const json& result = Member(message, "result");
  if (pending.what == Waiting::Targets) {
    const json& infos = Member(result, "targetInfos");
    if (!infos.is_array()) return;
    std::vector<std::string> startPages;
    for (const json& info : infos) {
      Watch(Text(info, "targetId"), Text(info, "type"), Text(info, "url"));
      if (Text(info, "type") == "page") startPages.push_back(Text(info, "targetId"));
    }
    // The browser was started on the caption page alone: its one page is the caption page, even
    // where its address reads otherwise (a redirect, a stand-in for the page's server).
    if (pages_.empty() && startPages.size() == 1) Attach(startPages.front());
    return;
  }
  const auto page = pages_.find(pending.targetId);
  if (page == pages_.end()) return;
  const std::string& sessionId = page->second.sessionId;
  switch (pending.what) {
    case Waiting::Attach: {
      page->second.sessionId = Text(result, "sessionId");
      if (page->second.sessionId.empty()) {
        pages_.erase(page);
        return;
      }
      page->second.nextPing = now + timings_.pingEvery;
      notify_({KeeperNote::Kind::Attached, pending.targetId});
      // The binding must exist before the observer runs, or its first reports are lost.
      Command("Runtime.enable", json::object(), sessionId, {Waiting::Nothing, ""});
      Command("Runtime.addBinding", {{"name", kObserverBinding}}, sessionId,
              {Waiting::Binding, pending.targetId});
      return;
    }
    case Waiting::Binding:
      page->second.bound = true;
      // The page domain runs the registered script in new documents only while it is enabled.
      Command("Page.enable", json::object(), sessionId, {Waiting::Nothing, ""});
      Command("Page.addScriptToEvaluateOnNewDocument", {{"source", PageObserverScript()}},
              sessionId, {Waiting::Nothing, ""});
      ObserveLiveDocument(pending.targetId, sessionId, std::nullopt);
      return;
    case Waiting::Prototype: {
      const std::string prototype = Text(Member(result, "result"), "objectId");
      if (!prototype.empty())
        Command("Runtime.queryObjects", {{"prototypeObjectId", prototype}}, sessionId,
                {Waiting::Recognizers, pending.targetId});
      return;
    }
    case Waiting::Recognizers: {
      const std::string recognizers = Text(Member(result, "objects"), "objectId");
      if (!recognizers.empty())
        Command("Runtime.callFunctionOn",
                {{"functionDeclaration", HookExistingRecognizersFunction()},
                 {"objectId", recognizers}},
                sessionId, {Waiting::Nothing, ""});
      return;
    }
    case Waiting::Ping:
      page->second.pingSent.reset();
      return;
    case Waiting::Nothing:
    case Waiting::Targets:
      return;
  }
}

void KeeperSession::ObserveLiveDocument(const std::string& targetId, const std::string& sessionId,
                                        std::optional<std::int64_t> contextId) {
  // A document may have loaded before the script was registered, or be loading while it was: the
  // observer runs in it too, and the recognizers it already made are hooked one by one.
  json observer = {{"expression", PageObserverScript()}};
  json prototype = {{"expression", RecognizerPrototypeExpression()}};
  if (contextId) {
    observer["contextId"] = *contextId;
    prototype["contextId"] = *contextId;
  }
  Command("Runtime.evaluate", std::move(observer), sessionId, {Waiting::Nothing, ""});
  Command("Runtime.evaluate", std::move(prototype), sessionId, {Waiting::Prototype, targetId});
}

static const char* EventText(const PageEvent& event) {
  switch (event.kind) {
    case PageEventKind::StartCalled: return "start()";
    case PageEventKind::StopCalled: return "stop()";
    case PageEventKind::Started: return "start";
    case PageEventKind::Result: return "result";
    case PageEventKind::Error: return "error";
    case PageEventKind::Ended: return "end";
    case PageEventKind::Crashed: return "crash";
    case PageEventKind::Hung: return "hang";
    case PageEventKind::Loaded: return "load";
    case PageEventKind::LoadFailed: return "load failed";
  }
  return "";
}

void KeeperSession::OnEvent(const std::string& method, const json& message,
                            KeeperClock::time_point now) {
  const json& params = Member(message, "params");
  if (method == "Target.targetCreated" || method == "Target.targetInfoChanged") {
    const json& info = Member(params, "targetInfo");
    // A watched caption page that now shows the browser's own error page did not load.
    const auto watched = pages_.find(Text(info, "targetId"));
    if (watched != pages_.end() && !watched->second.sessionId.empty() &&
        Text(info, "url").starts_with("chrome-error://")) {
      Take(watched->second, {PageEventKind::LoadFailed, ""}, now);
      return;
    }
    Watch(Text(info, "targetId"), Text(info, "type"), Text(info, "url"));
    return;
  }
  if (method == "Target.targetDestroyed") {
    pages_.erase(Text(params, "targetId"));
    ignored_.erase(Text(params, "targetId"));
    return;
  }
  if (method == "Target.detachedFromTarget") {
    std::string targetId;
    if (PageOfSession(Text(params, "sessionId"), &targetId)) pages_.erase(targetId);
    return;
  }
  std::optional<PageEvent> event;
  std::string targetId;
  Page* page = nullptr;
  if (method == "Target.targetCrashed") {
    targetId = Text(params, "targetId");
    const auto found = pages_.find(targetId);
    if (found == pages_.end() || found->second.sessionId.empty()) return;
    page = &found->second;
    event = PageEvent{PageEventKind::Crashed, ""};
  } else {
    page = PageOfSession(Text(message, "sessionId"), &targetId);
    if (!page) return;
    if (method == "Runtime.executionContextCreated") {
      const json& context = Member(params, "context");
      const json& id = Member(context, "id");
      const json& isDefault = Member(Member(context, "auxData"), "isDefault");
      // Only once the binding is there (the attach has gone through), in the page's main world.
      if (id.is_number_integer() && isDefault == true && page->bound) {
        ObserveLiveDocument(targetId, page->sessionId, id.get<std::int64_t>());
        // A new document runs: the page RVX reloaded is back, and only now is it a restart.
        if (page->reloading) {
          notify_({KeeperNote::Kind::Restarted, *page->reloading});
          page->reloading.reset();
        }
      }
      return;
    }
    if (method == "Page.javascriptDialogOpening") {
      // A dialog over the caption window would be on stream, and a leave dialog would hold up
      // every reload: RVX answers each at once, letting the page go where it asks to leave.
      const std::string type = Text(params, "type");
      Command("Page.handleJavaScriptDialog", {{"accept", type == "beforeunload"}},
              page->sessionId, {Waiting::Nothing, ""});
      notify_({KeeperNote::Kind::Dialog, type});
      return;
    }
    if (method == "Page.frameNavigated") {
      // The main frame shows the browser's error page for an address it could not load (no
      // network, a wrong address); a frame within the page is the page's own business.
      const json& frame = Member(params, "frame");
      if (Member(frame, "parentId").is_null() && !Text(frame, "unreachableUrl").empty())
        event = PageEvent{PageEventKind::LoadFailed, ""};
    } else if (method == "Runtime.executionContextsCleared") {
      event = PageEvent{PageEventKind::Loaded, ""};
    } else if (method == "Runtime.bindingCalled" && Text(params, "name") == kObserverBinding) {
      event = ParseObserverReport(Text(params, "payload"));
    }
  }
  if (event) Take(*page, *event, now);
}

void KeeperSession::Take(Page& page, const PageEvent& event, KeeperClock::time_point now) {
  if (event.kind != PageEventKind::Loaded) {
    std::string text = EventText(event);
    if (!event.error.empty()) text += " " + event.error;
    notify_({KeeperNote::Kind::Event, text});
  }
  for (const KeeperAction& action : page.rules.OnEvent(event, now)) Act(page, action, now);
}

void KeeperSession::Act(Page& page, const KeeperAction& action, KeeperClock::time_point now) {
  if (action.kind == KeeperAction::Kind::Reload || action.kind == KeeperAction::Kind::EndRenderer) {
    // The page starts over: it has the whole hang limit again to answer.
    page.pingSent.reset();
    page.nextPing = now + timings_.pingEvery;
  }
  switch (action.kind) {
    case KeeperAction::Kind::Report:
      if (ErrorNeedsThePerson(action.reason)) notify_({KeeperNote::Kind::Problem, action.reason});
      return;
    case KeeperAction::Kind::Notice:
      notify_({KeeperNote::Kind::Notice, "", action.notice});
      return;
    case KeeperAction::Kind::EndRenderer:
      // The browser ends the renderer from outside its stuck main thread; the crash it reports
      // then brings the reload. It refuses while a navigation is pending (a reload sent before
      // the hang was seen never gets through), so that is stopped first.
      Command("Page.stopLoading", json::object(), page.sessionId, {Waiting::Nothing, ""});
      Command("Page.crash", json::object(), page.sessionId, {Waiting::Nothing, ""});
      page.endingRenderer = true;
      notify_({KeeperNote::Kind::EndingRenderer, action.reason});
      return;
    case KeeperAction::Kind::Reload: {
      const std::string reason = page.endingRenderer ? "hang" : action.reason;
      page.endingRenderer = false;
      Command("Page.reload", json::object(), page.sessionId, {Waiting::Nothing, ""});
      page.rules.Reloaded(now);
      page.reloading = reason;
      notify_({KeeperNote::Kind::Reloaded, reason});
      return;
    }
  }
}

void KeeperSession::OnTime(KeeperClock::time_point now) {
  for (auto& [targetId, page] : pages_) {
    if (page.sessionId.empty()) continue;
    while (auto action = page.rules.OnTime(now)) Act(page, *action, now);
    if (page.pingSent && now - *page.pingSent >= timings_.hangLimit) {
      page.pingSent.reset();
      Take(page, {PageEventKind::Hung, ""}, now);
    } else if (!page.pingSent && now >= page.nextPing) {
      page.pingSent = now;
      page.nextPing = now + timings_.pingEvery;
      Command("Runtime.evaluate", {{"expression", "0"}}, page.sessionId,
              {Waiting::Ping, targetId});
    }
  }
}

std::optional<KeeperClock::time_point> KeeperSession::NextDeadline() const {
  std::optional<KeeperClock::time_point> next;
  auto consider = [&](KeeperClock::time_point at) { next = next ? std::min(*next, at) : at; };
  for (const auto& [targetId, page] : pages_) {
    if (page.sessionId.empty()) continue;
    if (auto due = page.rules.NextDeadline()) consider(*due);
    consider(page.pingSent ? *page.pingSent + timings_.hangLimit : page.nextPing);
  }
  return next;
}

}  // namespace rvx
