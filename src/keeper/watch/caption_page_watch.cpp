#include "keeper/watch/caption_page_watch.h"

#include <algorithm>
#include <vector>

#include "keeper/watch/page_observer.h"

namespace rvx {

using nlohmann::json;

// The address without its query and fragment.
static std::string_view PageAddress(std::string_view address) {
  return address.substr(0, address.find_first_of("?#"));
}

bool IsCaptionPage(std::string_view address, std::string_view captionPage) {
  return !captionPage.empty() && PageAddress(address) == PageAddress(captionPage);
}

std::string ObserverAtCaptionPage(std::string_view captionPage) {
  // The top document's address as the browser writes it, as it writes the target's; a frame that
  // may not read it (another origin's) is not the caption page's own.
  return "(() => {\n  try {\n    if (top.location.href.split(/[?#]/)[0] !== " +
         json(std::string(PageAddress(captionPage))).dump() +
         ") return;\n  } catch (e) {\n    return;\n  }\n  " + std::string(PageObserverScript()) +
         ";\n})()";
}

// A web page's address, as against the window's first empty document's or the browser's own.
static bool IsWebAddress(std::string_view address) {
  return address.starts_with("http://") || address.starts_with("https://");
}

// The browser's own error page: a name that does not resolve, a refused connection, a
// certificate error, a timeout, an empty HTTP error answer.
static bool IsBrowserErrorPage(std::string_view address) {
  return address.starts_with("chrome-error://");
}

// The reason a document did not load, as the log and the status show it: the net error's name
// without its "net::", or the HTTP status.
static std::string HttpStatusReason(std::int64_t status) {
  return "HTTP " + std::to_string(status);
}
static std::string NetErrorReason(std::string_view errorText) {
  if (errorText.starts_with("net::")) errorText.remove_prefix(5);
  return std::string(errorText);
}

CaptionPageWatch::CaptionPageWatch(DevToolsClient& client, KeeperTimings timings,
                                   std::string captionPage, Notify notify, HandedOver handedOver,
                                   RecognisedTextSink text)
    : client_(client),
      timings_(timings),
      captionPage_(std::move(captionPage)),
      notify_(std::move(notify)),
      handedOver_(std::move(handedOver)),
      text_(std::move(text)) {
  const auto info = [this](const json& params, KeeperClock::time_point at) { OnTargetInfo(params, at); };
  client_.Listen("", "Target.targetCreated", info);
  client_.Listen("", "Target.targetInfoChanged", info);
  client_.Listen("", "Target.targetDestroyed", [this](const json& params, KeeperClock::time_point at) {
    StopWatching(JsonText(params, "targetId"), at);
    ignored_.erase(JsonText(params, "targetId"));
  });
  client_.Listen("", "Target.detachedFromTarget", [this](const json& params, KeeperClock::time_point at) {
    const std::string sessionId = JsonText(params, "sessionId");
    if (sessionId.empty()) return;
    for (const auto& [targetId, page] : pages_)
      if (page.sessionId == sessionId) {
        StopWatching(targetId, at);
        return;
      }
  });
  // Another address's renderer is not the caption page's: bringing the window back mends it.
  client_.Listen("", "Target.targetCrashed", [this](const json& params, KeeperClock::time_point at) {
    if (Page* page = AtCaptionPage(JsonText(params, "targetId")))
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
  std::vector<std::pair<std::string, std::string>> startPages;  // target, address
  for (const json& info : infos) {
    WatchIfCaptionPage(JsonText(info, "targetId"), JsonText(info, "type"), JsonText(info, "url"));
    if (JsonText(info, "type") == "page")
      startPages.emplace_back(JsonText(info, "targetId"), JsonText(info, "url"));
  }
  // The browser was started on the caption page alone: its one page is the caption page, even
  // where its address reads otherwise (a stand-in for the page's server).
  if (pages_.empty() && startPages.size() == 1)
    Attach(startPages.front().first, startPages.front().second);
}

void CaptionPageWatch::OnTargetInfo(const json& params, KeeperClock::time_point now) {
  const json& info = JsonMember(params, "targetInfo");
  // A watched caption page that now shows the browser's own error page did not load.
  Page* watched = Attached(JsonText(info, "targetId"));
  if (watched && IsBrowserErrorPage(JsonText(info, "url"))) {
    DocumentFailed(*watched, "", "", now);
    return;
  }
  WatchIfCaptionPage(JsonText(info, "targetId"), JsonText(info, "type"), JsonText(info, "url"));
}

void CaptionPageWatch::WatchIfCaptionPage(const std::string& targetId, const std::string& type,
                                          const std::string& url) {
  // An app window and a tab are both "page" targets; only the caption page's are watched, so
  // another tab of the profile is never reloaded and never counted. A window whose address is
  // not known yet is looked at again when its address comes (Target.targetInfoChanged).
  if (type != "page" || !IsCaptionPage(url, captionPage_) || targetId.empty() ||
      pages_.count(targetId) || ignored_.count(targetId))
    return;
  // Another caption window in this browser came from a later start, handed over to it: watched
  // only when that start asked for it. RVX's own replacement for a stuck window is no start's:
  // it is watched, and no start's hand-over is taken for it.
  if (!pages_.empty() && replacementsOpening_ == 0 && !handedOver_()) {
    ignored_.insert(targetId);
    notify_({.kind = WatchNote::Kind::NotWatched, .target = targetId});
    return;
  }
  Attach(targetId, url);
}

void CaptionPageWatch::Attach(const std::string& targetId, const std::string& url) {
  if (targetId.empty() || pages_.count(targetId)) return;
  // The window is brought back to the address it showed when the watch began, query and all (a
  // later start's window has its own settings); one that showed none yet to the caption page.
  pages_.emplace(targetId, Page{.home = IsWebAddress(url) ? url : captionPage_,
                                .rules = KeeperRules(timings_),
                                .mainFrame = targetId});
  client_.Command("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}}, "",
                  [this, targetId](const json& result, KeeperClock::time_point at) {
                    OnAttached(targetId, JsonText(result, "sessionId"), at);
                  });
}

CaptionPageWatch::Page* CaptionPageWatch::Attached(const std::string& targetId) {
  const auto page = pages_.find(targetId);
  return page == pages_.end() || page->second.sessionId.empty() ? nullptr : &page->second;
}

CaptionPageWatch::Page* CaptionPageWatch::AtCaptionPage(const std::string& targetId) {
  Page* page = Attached(targetId);
  return page && page->showing == Showing::CaptionPage ? page : nullptr;
}

void CaptionPageWatch::StopWatching(const std::string& targetId, KeeperClock::time_point now) {
  const auto page = pages_.find(targetId);
  if (page == pages_.end()) return;
  if (!page->second.sessionId.empty() && text_.ended)
    text_.ended(targetId, RecognisedTextSink::End::Closed, now);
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
  page->second.rules.BeginAsking(now);
  ListenToPage(targetId, sessionId);
  notify_({.kind = WatchNote::Kind::Attached, .target = targetId});
  if (page->second.replacesStuckWindow)
    notify_({.kind = WatchNote::Kind::WindowReplaced, .target = targetId});
  // The binding must exist before the observer runs, or its first reports are lost.
  client_.Command("Runtime.enable", json::object(), sessionId);
  client_.Command("Runtime.addBinding", {{"name", kObserverBinding}}, sessionId,
                  [this, targetId](const json&, KeeperClock::time_point) { OnBound(targetId); });
}

void CaptionPageWatch::ListenToPage(const std::string& targetId, const std::string& sessionId) {
  // The page's event, carried to its rules while the window shows the caption page: another
  // address's reports cannot reload or stop anything.
  const auto event = [this, targetId](PageEvent pageEvent, KeeperClock::time_point at) {
    if (Page* page = AtCaptionPage(targetId)) OnPageEvent(*page, pageEvent, at);
  };
  client_.Listen(sessionId, "Runtime.executionContextCreated",
                 [this, targetId](const json& params, KeeperClock::time_point) {
                   OnContextCreated(targetId, params);
                 });
  client_.Listen(sessionId, "Page.javascriptDialogOpening",
                 [this, targetId](const json& params, KeeperClock::time_point) {
                   AnswerDialog(targetId, params);
                 });
  ListenToNavigation(targetId, sessionId);
  client_.Listen(sessionId, "Runtime.executionContextsCleared",
                 [event](const json&, KeeperClock::time_point at) { event({PageEventKind::Loaded, ""}, at); });
  client_.Listen(sessionId, "Runtime.bindingCalled",
                 [this, targetId](const json& params, KeeperClock::time_point at) {
                   if (JsonText(params, "name") == kObserverBinding)
                     OnObserverReport(targetId, JsonText(params, "payload"), at);
                 });
}

void CaptionPageWatch::OnObserverReport(const std::string& targetId, const std::string& payload,
                                        KeeperClock::time_point now) {
  Page* page = AtCaptionPage(targetId);
  if (!page) return;
  if (payload.size() <= kTextReportPayloadLimit) {
    if (const std::optional<transcript::TextReport> text = transcript::ParseTextReport(payload)) {
      if (text->cut) notify_({.kind = WatchNote::Kind::TextCut, .target = targetId});
      if (text_.text) text_.text(targetId, *text, now);
      OnPageEvent(*page, {PageEventKind::Result, ""}, now);
      return;
    }
  }
  if (const std::optional<PageEvent> report = ParseObserverReport(payload)) OnPageEvent(*page, *report, now);
}

void CaptionPageWatch::OnBound(const std::string& targetId) {
  Page* page = Attached(targetId);
  if (!page) return;
  page->bound = true;
  // The page domain runs the registered script in new documents only while it is enabled. The
  // network domain tells why the window's document did not load; it keeps no bodies.
  client_.Command("Page.enable", json::object(), page->sessionId);
  client_.Command("Network.enable", {{"maxTotalBufferSize", 0}, {"maxResourceBufferSize", 0}},
                  page->sessionId);
  client_.Command("Page.addScriptToEvaluateOnNewDocument",
                  {{"source", ObserverAtCaptionPage(page->home)}}, page->sessionId);
  // What the window shows already (a page that failed or went elsewhere before the watch began)
  // is learnt from the document itself; from now on its navigations tell.
  AskWhatTheWindowShows(targetId);
  ObserveLiveDocument(targetId, page->sessionId, std::nullopt);
}

void CaptionPageWatch::ObserveLiveDocument(const std::string& targetId, const std::string& sessionId,
                                           std::optional<std::int64_t> contextId) {
  // A document may have loaded before the script was registered, or be loading while it was: the
  // observer runs in it too, and the recognizers it already made are hooked one by one.
  const Page* page = Attached(targetId);
  if (!page) return;
  json observer = {{"expression", ObserverAtCaptionPage(page->home)}};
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
  // A document elsewhere, or an error page, gets no observer, and is no restart.
  Page* page = AtCaptionPage(targetId);
  if (!page) return;
  const json& context = JsonMember(params, "context");
  const json& id = JsonMember(context, "id");
  const json& isDefault = JsonMember(JsonMember(context, "auxData"), "isDefault");
  // Only once the binding is there (the attach has gone through), in the page's main world.
  if (!id.is_number_integer() || isDefault != true || !page->bound) return;
  ObserveLiveDocument(targetId, page->sessionId, id.get<std::int64_t>());
  // A new document runs: the page RVX reloaded is back, and only now is it a restart.
  if (page->reloading) {
    notify_({.kind = WatchNote::Kind::Restarted, .reason = *page->reloading});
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
  notify_({.kind = WatchNote::Kind::Dialog, .dialog = type});
}

void CaptionPageWatch::OnReportsLost(const std::string& sessionId, KeeperClock::time_point now) {
  for (auto& [targetId, page] : pages_)
    if (!sessionId.empty() && page.sessionId == sessionId) {
      OnPageEvent(page, {PageEventKind::ReportsLost, ""}, now);
      return;
    }
}

void CaptionPageWatch::OnBrowserEnd(BrowserEnd end) {
  if (const std::optional<CaptionsNotice> notice = NoticeOfBrowserEnd(end))
    notify_({.kind = WatchNote::Kind::Notice, .notice = *notice});
}

void CaptionPageWatch::OnTextReportsLost(const std::string& sessionId, std::size_t count,
                                         KeeperClock::time_point now) {
  textReportsLost_ += count;
  for (const auto& [targetId, page] : pages_)
    if (!sessionId.empty() && page.sessionId == sessionId) {
      if (text_.lost) text_.lost(targetId, count, now);
      return;
    }
}

const std::string& CaptionPageWatch::TargetOf(const Page& page) const {
  for (const auto& [targetId, watched] : pages_)
    if (&watched == &page) return targetId;
  static const std::string none;
  return none;
}

void CaptionPageWatch::EndText(const Page& page, PageEventKind event, KeeperClock::time_point now) {
  if (!text_.ended) return;
  using End = RecognisedTextSink::End;
  std::optional<End> end;
  switch (event) {
    case PageEventKind::Ended: end = End::RecognizerEnded; break;
    case PageEventKind::Loaded: end = End::Reloaded; break;
    case PageEventKind::Crashed: end = End::Crashed; break;
    case PageEventKind::Left:
    case PageEventKind::LoadFailed: end = End::Left; break;
    default: return;
  }
  text_.ended(TargetOf(page), *end, now);
}

void CaptionPageWatch::OnPageEvent(Page& page, const PageEvent& event, KeeperClock::time_point now) {
  if (event.kind != PageEventKind::Loaded) notify_({.kind = WatchNote::Kind::Event, .event = event});
  EndText(page, event.kind, now);
  for (const KeeperAction& action : page.rules.OnEvent(event, now)) CarryOut(page, action);
}

void CaptionPageWatch::CarryOut(Page& page, const KeeperAction& action) {
  switch (action.kind) {
    case KeeperAction::Kind::Report:
      notify_({.kind = WatchNote::Kind::Problem, .error = action.error});
      return;
    case KeeperAction::Kind::Notice:
      notify_({.kind = WatchNote::Kind::Notice, .notice = action.notice});
      return;
    case KeeperAction::Kind::EndRenderer:
      // The browser ends the renderer from outside its stuck main thread; the crash it reports
      // then brings the reload. It refuses while a navigation is pending (a reload sent before
      // the hang was seen never gets through), so that is stopped first.
      client_.Command("Page.stopLoading", json::object(), page.sessionId);
      client_.Command("Page.crash", json::object(), page.sessionId);
      notify_({.kind = WatchNote::Kind::EndingRenderer, .reason = action.reason});
      return;
    case KeeperAction::Kind::Reload:
      client_.Command("Page.reload", json::object(), page.sessionId);
      page.reloading = action.reason;
      notify_({.kind = WatchNote::Kind::Reloaded, .reason = action.reason});
      return;
    case KeeperAction::Kind::ReplaceWindow:
      notify_({.kind = WatchNote::Kind::ReplacingWindow, .reason = action.reason});
      for (const auto& [targetId, watched] : pages_)
        if (&watched == &page) {
          ReplaceWindow(targetId);
          return;
        }
      return;
    case KeeperAction::Kind::BringBack:
      // A reload would load the other address, or an error page, again.
      client_.Command("Page.navigate", {{"url", page.home}}, page.sessionId);
      page.reloading = action.reason;
      notify_({.kind = WatchNote::Kind::Reloaded, .reason = action.reason});
      return;
  }
}

void CaptionPageWatch::ReplaceWindow(const std::string& targetId) {
  client_.Command("Browser.getWindowForTarget", {{"targetId", targetId}}, "",
                  [this, targetId](const json& result, KeeperClock::time_point) {
                    OpenReplacement(targetId, result);
                  });
}

void CaptionPageWatch::OpenReplacement(const std::string& stuckId, const json& window) {
  if (!pages_.count(stuckId)) return;
  // The caption page as this window showed it, with the caption settings in its query.
  json target = {{"url", pages_.at(stuckId).home}, {"newWindow", true}};
  // Where the window was and how large (a window the browser could not find opens where the
  // browser puts new windows).
  const json& bounds = JsonMember(window, "bounds");
  for (const char* edge : {"left", "top", "width", "height"})
    if (JsonMember(bounds, edge).is_number_integer()) target[edge] = JsonMember(bounds, edge);
  ++replacementsOpening_;
  client_.Command("Target.createTarget", std::move(target), "",
                  [this, stuckId](const json& result, KeeperClock::time_point at) {
                    --replacementsOpening_;
                    OnReplacementOpened(stuckId, JsonText(result, "targetId"), at);
                  });
}

void CaptionPageWatch::OnReplacementOpened(const std::string& stuckId, const std::string& newId,
                                           KeeperClock::time_point now) {
  const auto stuck = pages_.find(stuckId);
  // The stuck window is left as it is when no new one opened: closing it would leave none.
  if (newId.empty() || stuck == pages_.end()) return;
  KeeperRules rules = std::move(stuck->second.rules);
  const std::string home = stuck->second.home;
  ignored_.erase(newId);
  Attach(newId, home);
  Page& replacement = pages_.at(newId);
  replacement.rules = std::move(rules);
  if (!replacement.sessionId.empty()) {
    // Attached already: the new window is asked from now, not where the stuck one was.
    replacement.rules.BeginAsking(now);
    notify_({.kind = WatchNote::Kind::WindowReplaced, .target = newId});
  } else
    replacement.replacesStuckWindow = true;
  StopWatching(stuckId, now);
  client_.Command("Target.closeTarget", {{"targetId", stuckId}});
}

void CaptionPageWatch::OnTime(KeeperClock::time_point now) {
  for (auto& [targetId, page] : pages_) {
    if (page.sessionId.empty()) continue;
    while (auto action = page.rules.OnTime(now)) CarryOut(page, *action);
    switch (page.rules.CheckAnswer(now)) {
      case KeeperRules::AnswerDue::Nothing: break;
      case KeeperRules::AnswerDue::Hung: OnPageEvent(page, {PageEventKind::Hung, ""}, now); break;
      case KeeperRules::AnswerDue::Ask:
        // Any answer will do: a page whose main thread is stuck gives none.
        client_.Command("Runtime.evaluate", {{"expression", "0"}}, page.sessionId,
                        [this, target = targetId](const json&, KeeperClock::time_point) {
                          if (Page* page = Attached(target)) page->rules.Answered();
                        });
        break;
    }
  }
}

std::optional<KeeperClock::time_point> CaptionPageWatch::NextDeadline() const {
  std::optional<KeeperClock::time_point> next;
  auto consider = [&](KeeperClock::time_point at) { next = next ? std::min(*next, at) : at; };
  for (const auto& [targetId, page] : pages_) {
    if (page.sessionId.empty()) continue;
    if (auto due = page.rules.NextDeadline()) consider(*due);
    if (auto due = page.rules.NextAnswerDeadline()) consider(*due);
  }
  return next;
}

void CaptionPageWatch::ListenToNavigation(const std::string& targetId,
                                          const std::string& sessionId) {
  client_.Listen(sessionId, "Page.frameNavigated",
                 [this, targetId](const json& params, KeeperClock::time_point at) {
                   OnMainFrameNavigated(targetId, JsonMember(params, "frame"), at);
                 });
  // A page that moves to another address within its document (the history API) leaves too; a
  // new fragment stays at the caption page.
  client_.Listen(sessionId, "Page.navigatedWithinDocument",
                 [this, targetId](const json& params, KeeperClock::time_point at) {
                   Page* page = AtCaptionPage(targetId);
                   const std::string address = JsonText(params, "url");
                   if (page && JsonText(params, "frameId") == page->mainFrame &&
                       !IsCaptionPage(address, page->home))
                     ShowsElsewhere(*page, address, at);
                 });
  const auto request = [this, targetId](const json& params, KeeperClock::time_point at) {
    OnDocumentRequest(targetId, params, at);
  };
  client_.Listen(sessionId, "Network.requestWillBeSent",
                 [this, targetId](const json& params, KeeperClock::time_point) {
                   Page* page = Attached(targetId);
                   if (page && JsonText(params, "type") == "Document" &&
                       JsonText(params, "frameId") == page->mainFrame)
                     page->mainRequest = JsonText(params, "requestId");
                 });
  client_.Listen(sessionId, "Network.responseReceived", request);
  client_.Listen(sessionId, "Network.loadingFailed", request);
}

void CaptionPageWatch::OnDocumentRequest(const std::string& targetId, const json& params,
                                         KeeperClock::time_point now) {
  Page* page = Attached(targetId);
  const std::string requestId = JsonText(params, "requestId");
  if (!page || requestId.empty() || requestId != page->mainRequest) return;
  // A server's answer with an error status: its own error page, or the browser's for an empty
  // one, which fails the request after the answer.
  const json& status = JsonMember(JsonMember(params, "response"), "status");
  if (status.is_number() && status.get<double>() >= 400)
    return DocumentFailed(*page, requestId, HttpStatusReason(status.get<std::int64_t>()), now);
  // A load that a newer one or the person stopped shows no error page.
  const std::string errorText = JsonText(params, "errorText");
  if (!errorText.empty() && JsonMember(params, "canceled") != true)
    DocumentFailed(*page, requestId, NetErrorReason(errorText), now);
}

void CaptionPageWatch::OnMainFrameNavigated(const std::string& targetId, const json& frame,
                                            KeeperClock::time_point now) {
  Page* page = Attached(targetId);
  // A frame within the page is the page's own business.
  if (!page || !JsonMember(frame, "parentId").is_null()) return;
  page->mainFrame = JsonText(frame, "id");
  const std::string address = JsonText(frame, "url");
  const bool failureTold =
      !page->failedRequest.empty() && JsonText(frame, "loaderId") == page->failedRequest;
  if (failureTold) {
    page->showing = Showing::NotLoaded;  // the error page of a failure told already
  } else if (IsBrowserErrorPage(address) || !JsonText(frame, "unreachableUrl").empty()) {
    DocumentFailed(*page, "", "", now);
  } else if (!IsCaptionPage(address, page->home)) {
    ShowsElsewhere(*page, address, now);
  } else {
    // A document whose answer the network domain did not see (it loaded while the watch began,
    // or came from the back-forward cache): the document itself tells its status.
    if (JsonText(frame, "loaderId") != page->mainRequest) AskWhatTheWindowShows(targetId);
    if (page->showing == Showing::CaptionPage) return;
    // Back at the caption page, by itself or brought back: watched again from its new document.
    page->showing = Showing::CaptionPage;
    OnPageEvent(*page, {PageEventKind::Loaded, ""}, now);
  }
}

void CaptionPageWatch::AskWhatTheWindowShows(const std::string& targetId) {
  const Page* page = Attached(targetId);
  if (!page) return;
  client_.Command("Runtime.evaluate",
                  {{"expression",
                    "({address: location.href, status: "
                    "(performance.getEntriesByType('navigation')[0] || {}).responseStatus})"},
                   {"returnByValue", true}},
                  page->sessionId,
                  [this, targetId](const json& result, KeeperClock::time_point at) {
                    OnWhatTheWindowShows(targetId, result, at);
                  });
}

void CaptionPageWatch::OnWhatTheWindowShows(const std::string& targetId, const json& result,
                                            KeeperClock::time_point now) {
  Page* page = AtCaptionPage(targetId);
  const json& document = JsonMember(JsonMember(result, "result"), "value");
  const std::string address = JsonText(document, "address");
  const json& status = JsonMember(document, "status");
  const std::int64_t httpStatus = status.is_number() ? status.get<std::int64_t>() : 0;
  // The window's first empty document: the caption page's commit is still to come, and tells.
  if (!page || address.empty() || address == "about:blank") return;
  // The caption page that its server answered well needs nothing.
  if (IsBrowserErrorPage(address))
    DocumentFailed(*page, "", httpStatus >= 400 ? HttpStatusReason(httpStatus) : "", now);
  else if (!IsCaptionPage(address, page->home))
    ShowsElsewhere(*page, address, now);
  else if (httpStatus >= 400)
    DocumentFailed(*page, "", HttpStatusReason(httpStatus), now);
}

void CaptionPageWatch::DocumentFailed(Page& page, const std::string& requestId,
                                      const std::string& reason, KeeperClock::time_point now) {
  // An error status, then the browser's error page for it: told once.
  if (!requestId.empty() && requestId == page.failedRequest) return;
  page.failedRequest = requestId;
  page.showing = Showing::NotLoaded;
  OnPageEvent(page, {PageEventKind::LoadFailed, reason}, now);
}

void CaptionPageWatch::ShowsElsewhere(Page& page, const std::string& address,
                                      KeeperClock::time_point now) {
  page.showing = Showing::Elsewhere;
  // Without its query, which may hold a sign-in's secrets.
  OnPageEvent(page, {PageEventKind::Left, std::string(PageAddress(address))}, now);
}

}  // namespace rvx
