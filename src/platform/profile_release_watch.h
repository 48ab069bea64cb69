// Waiting for a browser to let go of its profile folder, woken by the event itself: the holder's
// end, or a change among the folder's entries (the lock's removal). What cannot be watched (no
// pidfds, no inotify) is left to the caller's next look, as a poll would find it.
#pragma once

#include <poll.h>

#include <string>
#include <vector>

namespace rvx {

class ProfileReleaseWatch {
 public:
  ProfileReleaseWatch() = default;
  ~ProfileReleaseWatch() { Disarm(); }
  ProfileReleaseWatch(const ProfileReleaseWatch&) = delete;
  ProfileReleaseWatch& operator=(const ProfileReleaseWatch&) = delete;

  // Starts watching profileFolder, then tells whether a browser holds it (BrowserHoldsProfile);
  // watching first, a release right after the look is not missed.
  bool ArmAndLook(const std::string& profileFolder);
  // What to poll for the release while armed and the profile held: readable once it may have
  // happened. Empty when nothing could be watched.
  std::vector<pollfd> Descriptors() const;
  // Stops watching; nothing stays queued for RVX between two waits.
  void Disarm();

 private:
  int folderChanges_ = -1;  // inotify on the profile folder
  int holder_ = -1;         // pidfd of the process holding the lock
};

}  // namespace rvx
