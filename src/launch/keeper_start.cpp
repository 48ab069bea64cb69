#include "launch/keeper_start.h"

#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "core/unkept_start.h"
#include "launch/keeper_launch.h"
#include "keeper/report/report_writer.h"
#include "keeper/report/status_file.h"
#include "platform/keeper_lock.h"
#include "platform/profile_lock.h"
#include "platform/program_start.h"

namespace rvx {
namespace {

// Waits up to attempts × 50 ms for the condition to turn false; whether it did.
template <typename Condition>
bool CameFalse(Condition holds, int attempts) {
  for (int attempt = 0; attempt < attempts && holds(); ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return !holds();
}

// The browser's output goes to its log in the data folder, whichever way it starts.
std::string BrowserLog(const std::string& dataFolder) { return dataFolder + std::string(kBrowserLogFile); }

class KeeperStarter : public ProgramStarter {
 public:
  KeeperStarter(KeeperOrder order, bool endsAtOnce, const KeeperWaits& waits)
      : order_(std::move(order)), waits_(waits), endsAtOnce_(endsAtOnce),
        plain_(MakeProgramStarter(endsAtOnce, BrowserLog(order_.dataFolder))) {}

  void Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingFolder) override {
    // A keeper whose browser is closing lets go as soon as its pipe ends.
    const std::string lock = order_.dataFolder + std::string(kKeeperLockFile);
    KeeperLockLook look;
    const auto held = [&] {
      look = LookAtKeeperLock(lock);
      return look.found == KeeperLockLook::Found::Held;
    };
    if (!CameFalse(held, 40)) {
      // The running keeper's browser takes the start over: its keeper is asked to watch the window.
      NoteHandOff(order_.dataFolder);
      plain_->Start(program, arguments, workingFolder);
      return;
    }
    if (look.found == KeeperLockLook::Found::NotAFile) {
      // Something in the lock file's place (a team folder's member may have put a named pipe or a
      // link there) that no keeper can hold: the captions start, unkept, and RVX says why.
      plain_->Start(program, arguments, workingFolder);
      {
        ReportWriter report(order_.dataFolder);
        report.Log("not kept running: " + look.problem);
        report.Ended();
      }
      throw UnkeptStart("The captions were started, but RVX cannot keep them running. " + look.problem +
                            " Then start the captions again.",
                        UnkeptStart::Cause::LockNotAFile, lock);
    }
    // A browser that RVX asked to close may still be on its way out.
    const std::string profile = ProfileFolder(order_.dataFolder);
    if (!CameFalse([&] { return BrowserHoldsProfile(profile); }, 60)) {
      // A browser of the profile that RVX did not start (a window of it still open) takes the
      // start over and quits the new one at once: the captions show, but no pipe reaches them.
      plain_->Start(program, arguments, workingFolder);
      {
        ReportWriter report(order_.dataFolder);
        report.Log("not kept running: a browser of the profile was already running and took the start");
        report.Ended();
      }
      throw UnkeptStart(
          "The captions were started, but RVX cannot keep them running: a browser window of the "
          "profile " + profile + " is still open and took the start over. Close every window of "
          "that browser, then start the captions again.",
          UnkeptStart::Cause::ProfileInUse, profile);
    }
    const KeeperLaunch launch{order_, waits_, "", program, arguments};
    StartBrowserAndKeeper(program, arguments, workingFolder, KeeperCommandLine(launch),
                          kKeeperHandOverArgument, endsAtOnce_, BrowserLog(order_.dataFolder));
  }

  PathStyle pathStyle() const override { return plain_->pathStyle(); }

 private:
  KeeperOrder order_;
  KeeperWaits waits_;
  bool endsAtOnce_;
  std::unique_ptr<ProgramStarter> plain_;
};

}  // namespace

std::unique_ptr<ProgramStarter> MakeKeeperStarter(const KeeperOrder& order, bool endsAtOnce,
                                                  const KeeperWaits& waits) {
  return std::make_unique<KeeperStarter>(order, endsAtOnce, waits);
}

KeeperStarterFactory KeeperStarters(bool endsAtOnce, const KeeperWaits& waits) {
  return [endsAtOnce, waits](const KeeperOrder& order) {
    return MakeKeeperStarter(order, endsAtOnce, waits);
  };
}

}  // namespace rvx
