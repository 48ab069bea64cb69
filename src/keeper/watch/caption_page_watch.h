// The keeper's watch over the caption pages, spoken through a DevTools client: it
// finds the caption pages (the page the browser was started on, and any caption
// window a later start hands to it; never another tab), attaches to each, runs the
// observer in it before the page's own scripts and in the live page, hooks the
// recognizers that already exist, answers the page's dialogs, asks the page
// whether it still answers when its rules say so, tells when the window shows
// another address or a page that did not load (whatever runs there is never
// watched), tells of the browser's end, and carries out what the rules decide. It
// decides nothing itself about reloads, hangs and notices. The recognised text of the caption pages goes to a sink of its own (for the
// transcript); to the rules a text report is a result.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "keeper/devtools/client.h"
#include "keeper/report/watch_note.h"
#include "keeper/watch/recognised_text_sink.h"
#include "keeper/watch/rules.h"

namespace rvx {

class CaptionPageWatch {
 public:
  using Notify = std::function<void(const WatchNote& note)>;
  // Whether a caption window that comes while another is watched was handed over by a start
  // that wants it kept (see TakeHandOff).
  using HandedOver = std::function<bool()>;

  // captionPage: the address the browser was started on; pages at that address (whatever
  // their query) are the caption pages. The client must outlive the watch.
  CaptionPageWatch(DevToolsClient& client, KeeperTimings timings, std::string captionPage,
                   Notify notify, HandedOver handedOver = [] { return true; },
                   RecognisedTextSink text = {});

  // Asks for the pages there are and for word of new ones.
  void Begin();
  // Carries out what has fallen due by now: the rules' reloads and notices, the question whether
  // each page still answers, the hang of one that has not.
  void OnTime(KeeperClock::time_point now);
  // When OnTime has something to do next.
  std::optional<KeeperClock::time_point> NextDeadline() const;
  // Reports of the page attached in the session were lost in a flood, after every one of its
  // reports that came.
  void OnReportsLost(const std::string& sessionId, KeeperClock::time_point now);
  // The browser has ended: tells the notice the rules call for (NoticeOfBrowserEnd).
  void OnBrowserEnd(BrowserEnd end);
  // This many text reports of the page attached in the session were lost in a flood, after
  // every one of its text reports that came.
  void OnTextReportsLost(const std::string& sessionId, std::size_t count, KeeperClock::time_point now);

  std::size_t watchedPages() const { return pages_.size(); }
  // The text reports of caption pages lost in floods since the watch began.
  std::size_t textReportsLost() const { return textReportsLost_; }

 private:
  // What the caption window shows. Only the caption page is watched: reports, crashes and hangs
  // of anything else reach no rules.
  enum class Showing {
    CaptionPage,
    Elsewhere,  // another address
    NotLoaded,  // the browser's error page, or the server's at the caption page's address
  };

  struct Page {
    std::string sessionId{};  // empty until the attach has gone through
    std::string home{};       // the caption page's full address in this window, to bring it back to
    KeeperRules rules;
    Showing showing = Showing::CaptionPage;
    std::string mainFrame{};      // the window's main frame
    std::string mainRequest{};    // the main frame's latest document request
    std::string failedRequest{};  // the document request whose failure was told
    bool bound = false;  // the binding is in place
    std::optional<ReloadReason> reloading{};  // a reload whose page is not back yet
    bool replacesStuckWindow = false;  // RVX opened it for a stuck one: told once attached
  };

  void OnTargets(const nlohmann::json& result);
  void OnTargetInfo(const nlohmann::json& params, KeeperClock::time_point now);
  // Watches the target when it is a caption page.
  void WatchIfCaptionPage(const std::string& targetId, const std::string& type,
                          const std::string& url);
  void Attach(const std::string& targetId, const std::string& url);
  void OnAttached(const std::string& targetId, const std::string& sessionId,
                  KeeperClock::time_point now);
  void ListenToPage(const std::string& targetId, const std::string& sessionId);
  // What the window's main frame shows: the caption page, another address or an error page.
  void ListenToNavigation(const std::string& targetId, const std::string& sessionId);
  void OnMainFrameNavigated(const std::string& targetId, const nlohmann::json& frame,
                            KeeperClock::time_point now);
  void OnDocumentRequest(const std::string& targetId, const nlohmann::json& params,
                         KeeperClock::time_point now);
  // Asks the window's document where it is and how its server answered: for the document there
  // when the watch began, and one that loaded before the network domain saw it.
  void AskWhatTheWindowShows(const std::string& targetId);
  void OnWhatTheWindowShows(const std::string& targetId, const nlohmann::json& result,
                            KeeperClock::time_point now);
  // The main frame's document did not load (requestId: its request, when known).
  void DocumentFailed(Page& page, const std::string& requestId, const std::string& reason,
                      KeeperClock::time_point now);
  void ShowsElsewhere(Page& page, const std::string& address, KeeperClock::time_point now);
  // The page once it is attached and shows the caption page, or null.
  Page* AtCaptionPage(const std::string& targetId);
  void OnBound(const std::string& targetId);
  void ObserveLiveDocument(const std::string& targetId, const std::string& sessionId,
                           std::optional<std::int64_t> contextId);
  void HookExistingRecognizers(const std::string& targetId, const nlohmann::json& prototype);
  void OnContextCreated(const std::string& targetId, const nlohmann::json& params);
  void AnswerDialog(const std::string& targetId, const nlohmann::json& params);
  void StopWatching(const std::string& targetId, KeeperClock::time_point now);
  // The page once it is attached, or null.
  Page* Attached(const std::string& targetId);
  // One call of the observer's binding in the caption page: a text report or another report.
  void OnObserverReport(const std::string& targetId, const std::string& payload,
                        KeeperClock::time_point now);
  // Tells of the page's event (a page load is not told) and carries out what the rules make of it.
  void OnPageEvent(Page& page, const PageEvent& event, KeeperClock::time_point now);
  // Tells the text sink that the page's results are done, when the event ends them.
  void EndText(const Page& page, PageEventKind event, KeeperClock::time_point now);
  // The page's target id.
  const std::string& TargetOf(const Page& page) const;
  void CarryOut(Page& page, const KeeperAction& action);
  // A window for a hung page whose renderer did not end: the caption page again in a new window
  // of the stuck one's size and place, then the stuck one closed; its rules go on in the new one.
  void ReplaceWindow(const std::string& targetId);
  void OpenReplacement(const std::string& stuckId, const nlohmann::json& window);
  void OnReplacementOpened(const std::string& stuckId, const std::string& newId,
                           KeeperClock::time_point now);

  DevToolsClient& client_;
  KeeperTimings timings_;
  std::string captionPage_;
  Notify notify_;
  HandedOver handedOver_;
  RecognisedTextSink text_;
  std::size_t textReportsLost_ = 0;
  std::map<std::string, Page> pages_;  // by target id
  std::set<std::string> ignored_;      // caption windows no start asked to keep
  int replacementsOpening_ = 0;  // RVX's own new windows asked for and not yet known by id
};

// Whether the address is that of the caption page: the same address but for the query and
// the fragment, which carry the caption settings.
bool IsCaptionPage(std::string_view address, std::string_view captionPage);

// The observer, to run only in a document at the caption page's address (and in the frames of
// one that may read it): a page the window goes to is never instrumented.
std::string ObserverAtCaptionPage(std::string_view captionPage);

}  // namespace rvx
