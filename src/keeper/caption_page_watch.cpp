#include "keeper/caption_page_watch.h"

#include <algorithm>
#include <vector>

#include "keeper/page_observer.h"

namespace rvx {

using nlohmann::json;

// The address without its query and fragment.
static std::string_view PageAddress(std::string_view address) {
  return address.substr(0, address.find_first_of("?#"));
}

bool IsCaptionPage(std::string_view address, std::string_view captionPage) {
  return !captionPage.empty() && PageAddress(address) == PageAddress(captionPage);
}

CaptionPageWatch::CaptionPageWatch(DevToolsClient& client, KeeperTimings timings,
                                   std::string captionPage, Notify notify, HandedOver handedOver)
    : client_(client),
      timings_(timings),
      captionPage_(std::move(captionPage)),
      notify_(std::move(notify)),
      handedOver_(std::move(handedOver)) {
  const auto info = [this](const json& params, KeeperClock::time_point at) { OnTargetInfo(params, at); };
  client_.Listen("", "Target.targetCreated", info);
  client_.Listen("", "Target.targetInfoChanged", info);
  client_.Listen("", "Target.targetDestroyed", [this](const json& params, KeeperClock::time_point) {
    StopWatching(JsonText(params, "targetId"));
    ignored_.erase(JsonText(params, "targetId"));
    addresses_.erase(JsonText(params, "targetId"));
  });
  client_.Listen("", "Target.detachedFromTarget", [this](const json& params, KeeperClock::time_point) {
    const std::string sessionId = JsonText(params, "sessionId");
    if (sessionId.empty()) return;
    for (const auto& [targetId, page] : pages_)
      if (page.sessionId == sessionId) {
        StopWatching(targetId);
        return;
      }
  });
  client_.Listen("", "Target.targetCrashed", [this](const json& params, KeeperClock::time_point at) {
    if (Page* page = Attached(JsonText(params, "targetId")))
      OnPageEvent(*page, {PageEventKind::Crashed, ""}, at);
  });
}

void CaptionPageWatch::Begin() {
  // Word of new targets covers the caption window that a second start hands to this browser.
  client_.Command("Target.setDiscoverTargets", {{"discover", true}});
  client_.Command("Target.getTargets", json::object(), "",
                  [this](const json& result, KeeperClock::time_point) { OnTargets(result); });
}

void CaptionPageWatch::OnTargets(const json& result) {
  const json& infos = JsonMember(result, "targetInfos");
  if (!infos.is_array()) return;
  std::vector<std::string> startPages;
  for (const json& info : infos) {
    WatchIfCaptionPage(JsonText(info, "targetId"), JsonText(info, "type"), JsonText(info, "url"));
    if (JsonText(info, "type") == "page") startPages.push_back(JsonText(info, "targetId"));
  }
  // The browser was started on the caption page alone: its one page is the caption page, even
  // where its address reads otherwise (a redirect, a stand-in for the page's server).
  if (pages_.empty() && startPages.size() == 1) Attach(startPages.front());
}

void CaptionPageWatch::OnTargetInfo(const json& params, KeeperClock::time_point now) {
  const json& info = JsonMember(params, "targetInfo");
  // A watched caption page that now shows the browser's own error page did not load.
  Page* watched = Attached(JsonText(info, "targetId"));
  if (watched && JsonText(info, "url").starts_with("chrome-error://")) {
    OnPageEvent(*watched, {PageEventKind::LoadFailed, ""}, now);
    return;
  }
  WatchIfCaptionPage(JsonText(info, "targetId"), JsonText(info, "type"), JsonText(info, "url"));
}

void CaptionPageWatch::WatchIfCaptionPage(const std::string& targetId, const std::string& type,
                                          const std::string& url) {
  // An app window and a tab are both "page" targets; only the caption page's are watched, so
  // another tab of the profile is never reloaded and never counted. A window whose address is
  // not known yet is looked at again when its address comes (Target.targetInfoChanged).
  NoteAddress(targetId, type, url);
  if (type != "page" || !IsCaptionPage(url, captionPage_) || targetId.empty() ||
      pages_.count(targetId) || ignored_.count(targetId))
    return;
  // Another caption window in this browser came from a later start, handed over to it: watched
  // only when that start asked for it. RVX's own replacement for a stuck window is no start's:
  // it is watched, and no start's hand-over is taken for it.
  if (!pages_.empty() && replacementsOpening_ == 0 && !handedOver_()) {
    ignored_.insert(targetId);
    notify_({.kind = KeeperNote::Kind::NotWatched, .target = targetId});
    return;
  }
  Attach(targetId);
}

void CaptionPageWatch::Attach(const std::string& targetId) {
  if (targetId.empty() || pages_.count(targetId)) return;
  pages_.emplace(targetId, Page{.rules = KeeperRules(timings_)});
  client_.Command("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}}, "",
                  [this, targetId](const json& result, KeeperClock::time_point at) {
                    OnAttached(targetId, JsonText(result, "sessionId"), at);
                  });
}

CaptionPageWatch::Page* CaptionPageWatch::Attached(const std::string& targetId) {
  const auto page = pages_.find(targetId);
  return page == pages_.end() || page->second.sessionId.empty() ? nullptr : &page->second;
}

void CaptionPageWatch::StopWatching(const std::string& targetId) {
  const auto page = pages_.find(targetId);
  if (page == pages_.end()) return;
  client_.Forget(page->second.sessionId);
  pages_.erase(page);
}

void CaptionPageWatch::OnAttached(const std::string& targetId, const std::string& sessionId,
                                  KeeperClock::time_point now) {
  const auto page = pages_.find(targetId);
  if (page == pages_.end()) return;
  if (sessionId.empty()) {
    pages_.erase(page);
    return;
  }
  page->second.sessionId = sessionId;
  page->second.nextPing = now + timings_.pingEvery;
  ListenToPage(targetId, sessionId);
  notify_({.kind = KeeperNote::Kind::Attached, .target = targetId});
  if (page->second.replacesStuckWindow)
    notify_({.kind = KeeperNote::Kind::WindowReplaced, .target = targetId});
  // The binding must exist before the observer runs, or its first reports are lost.
  client_.Command("Runtime.enable", json::object(), sessionId);
  client_.Command("Runtime.addBinding", {{"name", kObserverBinding}}, sessionId,
                  [this, targetId](const json&, KeeperClock::time_point) { OnBound(targetId); });
}

void CaptionPageWatch::ListenToPage(const std::string& targetId, const std::string& sessionId) {
  // The page's event, carried to its rules while the page is watched.
  const auto event = [this, targetId](PageEvent pageEvent, KeeperClock::time_point at) {
    if (Page* page = Attached(targetId)) OnPageEvent(*page, pageEvent, at);
  };
  client_.Listen(sessionId, "Runtime.executionContextCreated",
                 [this, targetId](const json& params, KeeperClock::time_point) {
                   OnContextCreated(targetId, params);
                 });
  client_.Listen(sessionId, "Page.javascriptDialogOpening",
                 [this, targetId](const json& params, KeeperClock::time_point) {
                   AnswerDialog(targetId, params);
                 });
  client_.Listen(sessionId, "Page.frameNavigated", [event](const json& params, KeeperClock::time_point at) {
    // The main frame shows the browser's error page for an address it could not load (no
    // network, a wrong address); a frame within the page is the page's own business.
    const json& frame = JsonMember(params, "frame");
    if (JsonMember(frame, "parentId").is_null() && !JsonText(frame, "unreachableUrl").empty())
      event({PageEventKind::LoadFailed, ""}, at);
  });
  client_.Listen(sessionId, "Runtime.executionContextsCleared",
                 [event](const json&, KeeperClock::time_point at) { event({PageEventKind::Loaded, ""}, at); });
  client_.Listen(sessionId, "Runtime.bindingCalled", [event](const json& params, KeeperClock::time_point at) {
    if (JsonText(params, "name") != kObserverBinding) return;
    if (const std::optional<PageEvent> report = ParseObserverReport(JsonText(params, "payload")))
      event(*report, at);
  });
}

void CaptionPageWatch::OnBound(const std::string& targetId) {
  Page* page = Attached(targetId);
  if (!page) return;
  page->bound = true;
  // The page domain runs the registered script in new documents only while it is enabled.
  client_.Command("Page.enable", json::object(), page->sessionId);
  client_.Command("Page.addScriptToEvaluateOnNewDocument", {{"source", PageObserverScript()}},
                  page->sessionId);
  ObserveLiveDocument(targetId, page->sessionId, std::nullopt);
}

void CaptionPageWatch::ObserveLiveDocument(const std::string& targetId, const std::string& sessionId,
                                           std::optional<std::int64_t> contextId) {
  // A document may have loaded before the script was registered, or be loading while it was: the
  // observer runs in it too, and the recognizers it already made are hooked one by one.
  json observer = {{"expression", PageObserverScript()}};
  json prototype = {{"expression", RecognizerPrototypeExpression()}};
  if (contextId) {
    observer["contextId"] = *contextId;
    prototype["contextId"] = *contextId;
  }
  client_.Command("Runtime.evaluate", std::move(observer), sessionId);
  client_.Command("Runtime.evaluate", std::move(prototype), sessionId,
                  [this, targetId](const json& result, KeeperClock::time_point) {
                    HookExistingRecognizers(targetId, result);
                  });
}

void CaptionPageWatch::HookExistingRecognizers(const std::string& targetId, const json& prototype) {
  const Page* page = Attached(targetId);
  const std::string prototypeId = JsonText(JsonMember(prototype, "result"), "objectId");
  if (!page || prototypeId.empty()) return;
  client_.Command("Runtime.queryObjects", {{"prototypeObjectId", prototypeId}}, page->sessionId,
                  [this, targetId](const json& result, KeeperClock::time_point) {
                    const Page* page = Attached(targetId);
                    const std::string recognizers = JsonText(JsonMember(result, "objects"), "objectId");
                    if (!page || recognizers.empty()) return;
                    client_.Command("Runtime.callFunctionOn",
                                    {{"functionDeclaration", HookExistingRecognizersFunction()},
                                     {"objectId", recognizers}},
                                    page->sessionId);
                  });
}

void CaptionPageWatch::OnContextCreated(const std::string& targetId, const json& params) {
  Page* page = Attached(targetId);
  if (!page) return;
  const json& context = JsonMember(params, "context");
  const json& id = JsonMember(context, "id");
  const json& isDefault = JsonMember(JsonMember(context, "auxData"), "isDefault");
  // Only once the binding is there (the attach has gone through), in the page's main world.
  if (!id.is_number_integer() || isDefault != true || !page->bound) return;
  ObserveLiveDocument(targetId, page->sessionId, id.get<std::int64_t>());
  // A new document runs: the page RVX reloaded is back, and only now is it a restart.
  if (page->reloading) {
    notify_({.kind = KeeperNote::Kind::Restarted, .reason = *page->reloading});
    page->reloading.reset();
  }
}

void CaptionPageWatch::AnswerDialog(const std::string& targetId, const json& params) {
  const Page* page = Attached(targetId);
  if (!page) return;
  // A dialog over the caption window would be on stream, and a leave dialog would hold up every
  // reload: RVX answers each at once, letting the page go where it asks to leave.
  const std::string type = JsonText(params, "type");
  client_.Command("Page.handleJavaScriptDialog", {{"accept", type == "beforeunload"}}, page->sessionId);
  notify_({.kind = KeeperNote::Kind::Dialog, .dialog = type});
}

void CaptionPageWatch::OnReportsLost(const std::string& sessionId, KeeperClock::time_point now) {
  for (auto& [targetId, page] : pages_)
    if (!sessionId.empty() && page.sessionId == sessionId) {
      OnPageEvent(page, {PageEventKind::ReportsLost, ""}, now);
      return;
    }
}

void CaptionPageWatch::OnPageEvent(Page& page, const PageEvent& event, KeeperClock::time_point now) {
  if (event.kind != PageEventKind::Loaded) notify_({.kind = KeeperNote::Kind::Event, .event = event});
  for (const KeeperAction& action : page.rules.OnEvent(event, now)) CarryOut(page, action, now);
}

void CaptionPageWatch::CarryOut(Page& page, const KeeperAction& action, KeeperClock::time_point now) {
  switch (action.kind) {
    case KeeperAction::Kind::Report:
      notify_({.kind = KeeperNote::Kind::Problem, .error = action.error});
      return;
    case KeeperAction::Kind::Notice:
      notify_({.kind = KeeperNote::Kind::Notice, .notice = action.notice});
      return;
    case KeeperAction::Kind::EndRenderer:
      // The browser ends the renderer from outside its stuck main thread; the crash it reports
      // then brings the reload. It refuses while a navigation is pending (a reload sent before
      // the hang was seen never gets through), so that is stopped first.
      client_.Command("Page.stopLoading", json::object(), page.sessionId);
      client_.Command("Page.crash", json::object(), page.sessionId);
      notify_({.kind = KeeperNote::Kind::EndingRenderer, .reason = action.reason});
      break;
    case KeeperAction::Kind::Reload:
      client_.Command("Page.reload", json::object(), page.sessionId);
      page.reloading = action.reason;
      notify_({.kind = KeeperNote::Kind::Reloaded, .reason = action.reason});
      // A question the page has left unanswered stands: a page already stuck when the reload is
      // sent is told as hung no later than without the reload.
      if (page.pingSent) return;
      break;
    case KeeperAction::Kind::ReplaceWindow:
      notify_({.kind = KeeperNote::Kind::ReplacingWindow, .reason = action.reason});
      for (const auto& [targetId, watched] : pages_)
        if (&watched == &page) {
          ReplaceWindow(targetId);
          break;
        }
      break;
  }
  // The page starts over: it has the whole hang limit again to answer.
  page.pingSent.reset();
  page.nextPing = now + timings_.pingEvery;
}

void CaptionPageWatch::NoteAddress(const std::string& targetId, const std::string& type,
                                   const std::string& url) {
  if (type == "page" && !targetId.empty() && !url.empty() && !url.starts_with("chrome-error://"))
    addresses_.try_emplace(targetId, url);
}

void CaptionPageWatch::ReplaceWindow(const std::string& targetId) {
  client_.Command("Browser.getWindowForTarget", {{"targetId", targetId}}, "",
                  [this, targetId](const json& result, KeeperClock::time_point) {
                    OpenReplacement(targetId, result);
                  });
}

void CaptionPageWatch::OpenReplacement(const std::string& stuckId, const json& window) {
  if (!pages_.count(stuckId)) return;
  // The page the window showed, with the caption settings in its query; the caption page the
  // browser was started on when it showed nothing else.
  const auto address = addresses_.find(stuckId);
  json target = {{"url", address != addresses_.end() ? address->second : captionPage_},
                 {"newWindow", true}};
  // Where the window was and how large (a window the browser could not find opens where the
  // browser puts new windows).
  const json& bounds = JsonMember(window, "bounds");
  for (const char* edge : {"left", "top", "width", "height"})
    if (JsonMember(bounds, edge).is_number_integer()) target[edge] = JsonMember(bounds, edge);
  ++replacementsOpening_;
  client_.Command("Target.createTarget", std::move(target), "",
                  [this, stuckId](const json& result, KeeperClock::time_point) {
                    --replacementsOpening_;
                    OnReplacementOpened(stuckId, JsonText(result, "targetId"));
                  });
}

void CaptionPageWatch::OnReplacementOpened(const std::string& stuckId, const std::string& newId) {
  const auto stuck = pages_.find(stuckId);
  // The stuck window is left as it is when no new one opened: closing it would leave none.
  if (newId.empty() || stuck == pages_.end()) return;
  KeeperRules rules = std::move(stuck->second.rules);
  ignored_.erase(newId);
  Attach(newId);
  Page& replacement = pages_.at(newId);
  replacement.rules = std::move(rules);
  if (!replacement.sessionId.empty())
    notify_({.kind = KeeperNote::Kind::WindowReplaced, .target = newId});
  else
    replacement.replacesStuckWindow = true;
  StopWatching(stuckId);
  client_.Command("Target.closeTarget", {{"targetId", stuckId}});
}

void CaptionPageWatch::OnTime(KeeperClock::time_point now) {
  for (auto& [targetId, page] : pages_) {
    if (page.sessionId.empty()) continue;
    while (auto action = page.rules.OnTime(now)) CarryOut(page, *action, now);
    if (page.pingSent && now - *page.pingSent >= timings_.hangLimit) {
      page.pingSent.reset();
      OnPageEvent(page, {PageEventKind::Hung, ""}, now);
    } else if (!page.pingSent && now >= page.nextPing) {
      page.pingSent = now;
      page.nextPing = now + timings_.pingEvery;
      client_.Command("Runtime.evaluate", {{"expression", "0"}}, page.sessionId,
                      [this, target = targetId](const json&, KeeperClock::time_point) {
                        if (Page* page = Attached(target)) page->pingSent.reset();
                      });
    }
  }
}

std::optional<KeeperClock::time_point> CaptionPageWatch::NextDeadline() const {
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
