// The keeper's session with the browser: a DevTools client and the watch over
// the caption pages that speaks through it. Transport-free: messages in,
// messages out, a clock in; RunKeeperSession (keeper/run.h) speaks it over the
// browser's pipe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "keeper/watch/caption_page_watch.h"
#include "keeper/devtools/client.h"

namespace rvx {

class KeeperSession {
 public:
  using Send = DevToolsClient::Send;
  using Notify = CaptionPageWatch::Notify;
  using HandedOver = CaptionPageWatch::HandedOver;

  KeeperSession(KeeperTimings timings, std::string captionPage, Send send, Notify notify,
                HandedOver handedOver = [] { return true; }, RecognisedTextSink text = {})
      : client_(std::move(send)),
        watch_(client_, timings, std::move(captionPage), std::move(notify), std::move(handedOver),
               std::move(text)) {}

  // Asks for the pages there are and for word of new ones.
  void Begin() { watch_.Begin(); }
  // One message from the browser. Malformed messages are ignored.
  void OnMessage(std::string_view json, KeeperClock::time_point now) { client_.Receive(json, now); }
  // Reports of the page attached in the session were lost in a flood, after every one of its
  // reports the session was given (see DevToolsInbox::Delivery).
  void OnReportsLost(const std::string& sessionId, KeeperClock::time_point now) {
    watch_.OnReportsLost(sessionId, now);
  }
  // The browser has ended, as its exit status tells: closed, or by a crash or a signal.
  void OnBrowserEnd(BrowserEnd end) { watch_.OnBrowserEnd(end); }
  // This many text reports of the page attached in the session were lost in a flood.
  void OnTextReportsLost(const std::string& sessionId, std::size_t count, KeeperClock::time_point now) {
    watch_.OnTextReportsLost(sessionId, count, now);
  }
  // Carries out what has fallen due by now.
  void OnTime(KeeperClock::time_point now) { watch_.OnTime(now); }
  // When OnTime has something to do next.
  std::optional<KeeperClock::time_point> NextDeadline() const { return watch_.NextDeadline(); }

  std::size_t watchedPages() const { return watch_.watchedPages(); }
  std::size_t textReportsLost() const { return watch_.textReportsLost(); }

 private:
  DevToolsClient client_;  // first: the watch listens through it
  CaptionPageWatch watch_;
};

}  // namespace rvx
