#include "launch/keeper_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>

#include "core/browser_launch.h"
#include "keeper/report/status_file.h"
#include "testing/file_bytes.h"
#include "testing/temporary_folder.h"

#ifndef _WIN32
#include "testing/planted_file_posix.h"
#endif

namespace rvx {
namespace {

TEST(KeeperLaunch, FindsTheCaptionPageInEveryFormRVXStartsTheBrowserWith) {
  const std::vector<std::string> switches{"--user-data-dir=/d/Profile", "--window-size=1,2"};
  for (const char* url : {"https://captions.test/p?a=1", "-odd.test/page"})
    for (bool app : {false, true})
      for (PathStyle style : {PathStyle::Posix, PathStyle::Windows})
        EXPECT_EQ(CaptionPageInArguments(ChromeArguments(url, app, switches, style)), url)
            << url << " app " << app;
  EXPECT_EQ(CaptionPageInArguments({"--flag"}), "");
  EXPECT_EQ(CaptionPageInArguments({}), "");
}

// The keeper learns "KeepDrawing" from the browser's arguments it is started with, as both
// variants build them.
TEST(KeeperLaunch, TheBrowsersArgumentsSayWhetherACoveredWindowKeepsDrawing) {
  for (LaunchVariant variant : {LaunchVariant::Window, LaunchVariant::Unattended})
    for (CoveredWindow covered : {CoveredWindow::KeepsDrawing, CoveredWindow::Throttled}) {
      const KeeperLaunch launch{
          "/d/", 10, "4242", "/opt/chrome",
          ChromeArguments("https://captions.test/", true,
                          BuildChromeArgs(variant, "/d/", "1", "2", "3", "4", {}, KeeperPipe::With, covered))};
      const std::vector<std::string> line = KeeperCommandLine(launch);
      const auto back = ParseKeeperCommandLine({line.begin() + 1, line.end()});
      ASSERT_TRUE(back);
      EXPECT_EQ(KeepsDrawingWhenCovered(back->browserArguments), covered == CoveredWindow::KeepsDrawing);
    }
  EXPECT_FALSE(KeepsDrawingWhenCovered({"https://captions.test/", "--disable-renderer-backgrounding"}));
}

TEST(KeeperLaunch, TheCommandLineReadsBackAsTheLaunch) {
  const KeeperLaunch launch{"/data dir/", 15, "4242", "/opt/chrome",
                            {"--app=https://captions.test/?a=1", "--x", "", "--", "-odd"}};
  const std::vector<std::string> line = KeeperCommandLine(launch);
  EXPECT_EQ(line[0], kKeeperSwitch);
  EXPECT_EQ(line[kKeeperHandOverArgument], "4242");
  const auto back = ParseKeeperCommandLine({line.begin() + 1, line.end()});
  ASSERT_TRUE(back);
  EXPECT_EQ(back->dataFolder, launch.dataFolder);
  EXPECT_EQ(back->quietMinutes, launch.quietMinutes);
  EXPECT_EQ(back->browserHandOver, launch.browserHandOver);
  EXPECT_EQ(back->browser, launch.browser);
  EXPECT_EQ(back->browserArguments, launch.browserArguments);

  for (const std::vector<std::string>& broken :
       {std::vector<std::string>{"/d/", "10", "4242"}, {"/d/", "ten", "4242", "/b"}, {"/d/", "10x", "1", "/b"}})
    EXPECT_FALSE(ParseKeeperCommandLine(broken)) << broken[1];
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
