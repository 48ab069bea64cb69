// Hands the keeper's notices to the desktop on a thread of its own, so that a
// desktop whose notification service is slow, missing or stuck never holds up
// the watch of the page or the log.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/ui_language.h"
#include "keeper/keeper_notice.h"
#include "platform/desktop_notice.h"

namespace rvx {

class NoticeSender {
 public:
  using MakeNotice = std::function<std::unique_ptr<DesktopNotice>()>;
  // The desktop notice is made on the sender's thread (a notice belongs to the thread that made
  // it) when the first notice comes, and taken down when the sender ends.
  NoticeSender(MakeNotice makeNotice, UiLanguage language);
  // Shows what still waits, then takes the notice down.
  ~NoticeSender();
  NoticeSender(const NoticeSender&) = delete;
  NoticeSender& operator=(const NoticeSender&) = delete;

  // Queues the notice; returns at once.
  void Tell(const KeeperNotice& notice);

 private:
  void Run();

  const MakeNotice makeNotice_;
  const UiLanguage language_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::deque<KeeperNotice> waiting_;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once everything above is in place
};

}  // namespace rvx
