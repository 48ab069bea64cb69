#include "keeper/notice_sender.h"

namespace rvx {

NoticeSender::NoticeSender(MakeNotice makeNotice, UiLanguage language)
    : makeNotice_(std::move(makeNotice)), language_(language), thread_([this] { Run(); }) {}

NoticeSender::~NoticeSender() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_one();
  thread_.join();
}

void NoticeSender::Tell(const KeeperNotice& notice) {
  {
    std::lock_guard lock(mutex_);
    // Notices pile up only behind a stuck service; then the newest are what matter.
    if (waiting_.size() >= 8) waiting_.pop_front();
    waiting_.push_back(notice);
  }
  work_.notify_one();
}

void NoticeSender::Run() {
  std::unique_ptr<DesktopNotice> desktop;
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) break;
    const KeeperNotice notice = waiting_.front();
    waiting_.pop_front();
    lock.unlock();
    if (!desktop) desktop = makeNotice_();
    // A desktop that took no notice has the log and the status file to tell it.
    desktop->Show(NoticeTitle(notice.kind, language_), NoticeText(notice, language_),
                  notice.kind == KeeperNotice::Kind::Stopped);
    lock.lock();
  }
  lock.unlock();
  desktop.reset();
}

}  // namespace rvx
