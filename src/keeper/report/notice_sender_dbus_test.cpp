// The notice sender with the desktop's notification service on a private session bus: dunst,
// stopped as a process while "Captions stopped" is sent, which shows the notice once it goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "keeper/report/notice_sender.h"
#include "testing/environment.h"
#include "testing/notification_service_for_tests.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

using namespace std::chrono_literals;

constexpr CaptionsNotice kStopped{CaptionsNotice::Kind::Stopped, StopCause::MicrophoneRefused};
constexpr CaptionsNotice kRunningAgain{CaptionsNotice::Kind::RunningAgain, StopCause::MicrophoneRefused};

template <typename Condition>
bool Within(std::chrono::milliseconds bound, Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class NoticeSenderOnTheBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto why = NotificationServiceForTests::WhyNotHere()) GTEST_SKIP() << *why;
    ASSERT_NO_FATAL_FAILURE(service.StartBus());
    ASSERT_NO_FATAL_FAILURE(service.StartService());
  }

  TemporaryFolderForTests scratch;
  EnvironmentForTests environment;
  NotificationServiceForTests service{scratch.path(), environment};
};

// dunst does not answer "stopped" for a second (far longer than a sender that gave up after
// 200 ms waited), then goes on; "running again" is told after that, or while dunst is still
// stopped. Either way one notice is left on screen: "running again".
TEST_F(NoticeSenderOnTheBusTest, ALateServiceIsLeftWithRunningAgainAlone) {
  for (const bool toldWhileStopped : {false, true}) {
    SCOPED_TRACE(toldWhileStopped ? "running again told while dunst is stopped"
                                  : "running again told once dunst goes on");
    const std::size_t before = service.Received().size();
    {
      NoticeSender sender(MakeDesktopNotice, UiLanguage::English);
      service.Pause();
      sender.Tell(kStopped);
      std::this_thread::sleep_for(1s);
      if (toldWhileStopped) sender.Tell(kRunningAgain);
      service.Continue();
      if (!toldWhileStopped) {
        ASSERT_TRUE(Within(30s, [&] { return service.Received().size() >= before + 1; }));
        sender.Tell(kRunningAgain);
      }
      ASSERT_TRUE(Within(30s, [&] { return service.Received().size() >= before + 2; }));
      // A stop shown on its own is closed a moment after "running again" shows.
      EXPECT_TRUE(Within(30s, [&] { return service.Displayed() == 1; }))
          << service.Displayed() << " notices on screen";
    }
    const std::vector<std::string> received = service.Received();
    ASSERT_EQ(received.size(), before + 2);
    EXPECT_NE(received[before].find("|CRITICAL|RVX|Captions stopped|"), std::string::npos)
        << received[before];
    EXPECT_NE(received[before + 1].find("|NORMAL|RVX|Captions running again|"), std::string::npos)
        << received[before + 1];
    EXPECT_EQ(service.Displayed(), 1) << "the sender's end takes nothing down";
    // Both cases in one service: the next starts from a clear screen.
    std::system("dunstctl close-all >/dev/null 2>&1");
    ASSERT_TRUE(Within(30s, [&] { return service.Displayed() == 0; }));
  }
}

// A keeper that ends while dunst does not answer is not held up beyond a short bound.
TEST_F(NoticeSenderOnTheBusTest, AnEndWhileTheServiceIsStoppedIsBounded) {
  auto sender = std::make_unique<NoticeSender>(MakeDesktopNotice, UiLanguage::English);
  service.Pause();
  sender->Tell(kStopped);
  sender->Tell(kRunningAgain);
  std::this_thread::sleep_for(500ms);
  const auto start = std::chrono::steady_clock::now();
  sender.reset();
  const auto ending = std::chrono::steady_clock::now() - start;
  service.Continue();
  EXPECT_LT(ending, 10s);
  // What was handed over still reaches dunst once it goes on, the newest word last.
  ASSERT_TRUE(Within(30s, [&] { return service.Received().size() >= 2; }));
  EXPECT_NE(service.Received().back().find("|Captions running again|"), std::string::npos);
}

}  // namespace
}  // namespace rvx
