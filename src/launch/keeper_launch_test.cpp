#include "launch/keeper_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>

#include "core/browser_launch.h"
#include "keeper/report/status_file.h"
#include "testing/file_bytes.h"
#include "testing/keeper_waits_text.h"
#include "testing/temporary_folder.h"

#ifndef _WIN32
#include "testing/planted_file_posix.h"
#endif

namespace rvx {
namespace {

// The keeper is told its page, the covered window and its waits in the launch itself, never
// from the browser's arguments: an address that reads as a switch, or arguments that hold
// another address, come back as the launch said.
TEST(KeeperLaunch, TheCommandLineReadsBackAsTheLaunch) {
  KeeperWaits shortWaits;
  shortWaits.restartGrace = std::chrono::milliseconds(300);
  shortWaits.rendererEndLimit = std::chrono::milliseconds(0);
  for (const KeeperLaunch& launch :
       {KeeperLaunch{{"/data dir/", "https://captions.test/?a=1", 15, true, true, {}}, {}, "4242", "/opt/chrome",
                     {"--app=https://other.test/", "--x", "", "--", "-odd"}},
        KeeperLaunch{{"C:\\RVX\\", "-odd.test/page", 0, false, false, {}, {true, "C:\\OBS: portable\\", "pt-BR"}},
                     shortWaits, "", "chrome.exe", {}},
        KeeperLaunch{{"/d/", "https://c.test/", 0, false, true, {}, {true, "", "ja"}}, {}, "", "/b", {}},
        // The transcript's folder may hold a colon, a space and the person's own script.
        KeeperLaunch{{"C:\\RVX\\", "-odd.test/page", 0, false, false, {true, "C:\\字幕 files:x\\", "zh-TW"},
                      {true, "/obs", "en"}},
                     shortWaits, "", "chrome.exe", {}}}) {
    const std::vector<std::string> line = KeeperCommandLine(launch);
    EXPECT_EQ(line[0], kKeeperSwitch);
    EXPECT_EQ(line[1], launch.order.dataFolder);  // where the tests and the bench find a keeper
    EXPECT_EQ(line[kKeeperHandOverArgument], launch.browserHandOver);
    const auto back = ParseKeeperCommandLine({line.begin() + 1, line.end()});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->order.dataFolder, launch.order.dataFolder);
    EXPECT_EQ(back->order.captionPage, launch.order.captionPage);
    EXPECT_EQ(back->order.quietMinutes, launch.order.quietMinutes);
    EXPECT_EQ(back->order.keepDrawing, launch.order.keepDrawing);
    EXPECT_EQ(back->order.keepRunning, launch.order.keepRunning);
    EXPECT_EQ(back->order.transcript, launch.order.transcript);
    EXPECT_EQ(back->order.obs, launch.order.obs);
    EXPECT_EQ(back->waits, launch.waits);
    EXPECT_EQ(back->browserHandOver, launch.browserHandOver);
    EXPECT_EQ(back->browser, launch.browser);
    EXPECT_EQ(back->browserArguments, launch.browserArguments);
    const KeeperTimings timings = KeeperTimingsOf(*back);
    EXPECT_EQ(timings.restartGrace, launch.waits.restartGrace);
    EXPECT_EQ(timings.rendererEndLimit, launch.waits.rendererEndLimit);
    EXPECT_EQ(timings.quietLimit, std::chrono::minutes(launch.order.quietMinutes));
    EXPECT_EQ(timings.coveredWindowDraws, launch.order.keepDrawing);
    EXPECT_EQ(timings.startsPagesOver, launch.order.keepRunning);
  }

  // A start by a person carries the rules' own waits.
  const KeeperTimings rules;
  const KeeperTimings started = KeeperTimingsOf(KeeperLaunch{});
  EXPECT_EQ(started.restartGrace, rules.restartGrace);
  EXPECT_EQ(started.firstBackOff, rules.firstBackOff);
  EXPECT_EQ(started.largestBackOff, rules.largestBackOff);
  EXPECT_EQ(started.pingEvery, rules.pingEvery);
  EXPECT_EQ(started.hangLimit, rules.hangLimit);
  EXPECT_EQ(started.rendererEndLimit, rules.rendererEndLimit);

  const std::vector<std::string> good{"/d/", "10", "4242", "https://c.test/", "1", "1,2,3,4,5,6", "1", "-", "0", "/b"};
  ASSERT_TRUE(ParseKeeperCommandLine(good));
  for (const auto& [field, value] : std::vector<std::pair<std::size_t, std::string>>{
           {1, "ten"}, {1, "10x"}, {4, "yes"}, {5, "1,2,3,4,5"}, {5, "1,2,3,4,5,6,7"}, {5, "1,2,-3,4,5,6"},
           {5, "1,2,,4,5,6"}, {6, "yes"}, {7, "ja"}, {7, "ja:"}, {7, ""}, {8, "1"}, {8, "1:en"}, {8, "2:en:/f"},
           {8, ""}}) {
    std::vector<std::string> broken = good;
    broken[field] = value;
    EXPECT_FALSE(ParseKeeperCommandLine(broken)) << value;
  }
  EXPECT_FALSE(ParseKeeperCommandLine({good.begin(), good.end() - 1}));
}

TEST(KeeperWaitsForTests, ShortenOnlyWhatTheTextNames) {
  const KeeperWaits defaults;
  const KeeperWaits waits = KeeperWaitsWithTestValues(
      defaults, "grace=300,largest-back-off=400,hang=x,unknown=5,ping=-1,first-back-off=100,renderer-end=700");
  EXPECT_EQ(waits.restartGrace, std::chrono::milliseconds(300));
  EXPECT_EQ(waits.firstBackOff, std::chrono::milliseconds(100));
  EXPECT_EQ(waits.largestBackOff, std::chrono::milliseconds(400));
  EXPECT_EQ(waits.hangLimit, defaults.hangLimit);
  EXPECT_EQ(waits.pingEvery, defaults.pingEvery);
  EXPECT_EQ(waits.rendererEndLimit, std::chrono::milliseconds(700));
  EXPECT_EQ(KeeperWaitsWithTestValues(defaults, "").restartGrace, defaults.restartGrace);
}

TEST(KeeperHandOff, ANotedHandOffServesOneWindowWithinAMinute) {
  TemporaryFolderForTests folder;
  const std::string dataFolder = folder.File("");
  EXPECT_FALSE(TakeHandOff(dataFolder));  // none noted
  NoteHandOff(dataFolder);
  EXPECT_TRUE(TakeHandOff(dataFolder));
  EXPECT_FALSE(TakeHandOff(dataFolder));  // taken
  const std::string note = folder.File(std::string(kKeeperHandOffFile));
  for (const std::string& stale : {std::to_string(std::time(nullptr) - 120), std::string("soon"),
                                   std::to_string(std::time(nullptr) + 3600)}) {
    WriteBytes(note, stale);
    EXPECT_FALSE(TakeHandOff(dataFolder)) << stale;
  }
}

#ifndef _WIN32
// The note with what another member of a shared data folder may put in its place: a link is
// neither read (a link to a file that holds a time is no hand-off) nor written through; a noted
// hand-off replaces it with the note. A pipe or a folder is left alone and serves no window, and
// nothing waits on a pipe.
TEST(KeeperHandOff, NeverGoesThroughALinkNorWaitsOnAPipeInTheNotesPlace) {
  for (const Planted planted : kEveryPlanted) {
    SCOPED_TRACE(PlantedName(planted));
    TemporaryFolderForTests folder;
    const std::string dataFolder = folder.File("");
    const PlantedFile file(planted, dataFolder, std::string(kKeeperHandOffFile));
    // A time a link's reading would take for a note.
    const std::string users = std::to_string(std::time(nullptr));
    WriteBytes(folder.File("users/notes.txt"), users);
    EXPECT_FALSE(TakeHandOff(dataFolder));
    NoteHandOff(dataFolder);
    const bool noted = PlantedKind(planted).empty() || IsLink(planted);
    EXPECT_EQ(TakeHandOff(dataFolder), noted);
    EXPECT_EQ(ReadBytes(folder.File("users/notes.txt")), users) << "written through";
    EXPECT_FALSE(std::filesystem::exists(folder.File("users/none.txt")));
    if (!noted) {
      EXPECT_TRUE(file.StillThere());
    }
    EXPECT_EQ(file.ReadFromPipe(), "");
  }
}
#endif

}  // namespace
}  // namespace rvx
