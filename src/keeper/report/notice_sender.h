// Hands the keeper's notices to the desktop on a thread of its own, so that a
// desktop whose notification service is slow, missing or stuck never holds up
// the watch of the page or the log.
//
// Each notice takes the place of the one before, so that "Captions running
// again" does not leave "Captions stopped" on screen. That needs the desktop's
// id of the earlier notice, which comes with the service's answer, however late:
// a notice told while the one before is unanswered waits for that answer (for a
// while at most; then it is shown on its own, and the earlier one is closed once
// its id comes).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "core/ui_language.h"
#include "keeper/bounded_worker.h"
#include "keeper/report/captions_notice.h"
#include "platform/desktop_notice.h"

namespace rvx {

struct NoticeWaits {
  // How long a notice waits for the service's answer to the one before, to take its place.
  std::chrono::milliseconds replace{std::chrono::seconds(5)};
  // How long the sender's end waits for answers still needed to replace or close a notice.
  std::chrono::milliseconds end{std::chrono::seconds(1)};
};

class NoticeSender {
 public:
  using MakeNotice = std::function<std::unique_ptr<DesktopNotice>()>;
  // The desktop notice is made on the sender's thread (a notice belongs to the thread that made
  // it) when the first notice comes, and taken down when the sender ends.
  NoticeSender(MakeNotice makeNotice, UiLanguage language, NoticeWaits waits = {});
  // Shows what still waits, then takes the notice down; waits for the service's answers no
  // longer than the end wait (and a moment to notice it is asked to end).
  ~NoticeSender();
  NoticeSender(const NoticeSender&) = delete;
  NoticeSender& operator=(const NoticeSender&) = delete;

  // Queues the notice; returns at once.
  void Tell(const CaptionsNotice& notice);

 private:
  using Clock = std::chrono::steady_clock;

  // A notice handed to the desktop whose answer has not come.
  struct Unanswered {
    std::uint64_t request;
    std::uint32_t replaces;
    Clock::time_point handedOver;
  };

  // The rest run on the sender's thread only.
  std::optional<std::chrono::milliseconds> Handle(BoundedWorker<CaptionsNotice>::Round& round);
  void Finish();
  void Take(const CaptionsNotice& notice);
  void HandOver(const CaptionsNotice& notice);
  void Learn(const DesktopNotice::Answer& answer);
  void AwaitAnswers(std::chrono::milliseconds limit);
  bool SupersededUnanswered() const;

  const MakeNotice makeNotice_;
  const UiLanguage language_;
  const NoticeWaits waits_;

  std::unique_ptr<DesktopNotice> desktop_;
  std::uint32_t shownId_ = 0;       // the desktop's id of the notice that stands for the keeper
  std::uint64_t newest_ = 0;        // the request of the notice handed over last
  std::deque<Unanswered> unanswered_;
  std::optional<CaptionsNotice> held_;  // told while the one before is unanswered

  // Notices pile up only behind a stuck service; then the newest are what matter.
  BoundedWorker<CaptionsNotice> worker_;  // last: it starts once everything above is in place
};

}  // namespace rvx
