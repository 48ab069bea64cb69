/*
 * Checks how OBS's WebSocket server settings are read from the two places OBS keeps them, a JSON
 * config and a section of global.ini. The first tests hand text straight to the two parsers; the
 * fixture at the end writes real files and goes through the folder reader that chooses between
 * them. A reading holds either settings or a problem text, so tests that expect settings from a
 * full sample assert on them before dereferencing.
 */
#include "keeper/obs/obs_server_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testing/temporary_folder.h"

namespace rvx {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// Builds the expected value positionally, so the argument order must follow the member order of
// ObsServerSettings.
ObsServerSettings Settings(bool enabled, std::uint16_t port, bool auth, const char* password) {
  return {enabled, port, auth, ObsPassword(password)};
}

TEST(ObsServerSettingsTest, ReadsObs30ConfigJson) {
  const ObsServerSettingsReading reading = ParseObsWebSocketConfig(
      R"({"alerts_enabled":false,"auth_required":true,"first_load":false,"server_enabled":true,)"
      R"("server_password":"s3cr3t pass","server_port":4466})");
  ASSERT_TRUE(reading.settings) << reading.problem;
  EXPECT_EQ(*reading.settings, Settings(true, 4466, true, "s3cr3t pass"));
  // Compares the plain text as well, so the check does not rest only on how two ObsPassword values
  // compare.
  EXPECT_EQ(reading.settings->serverPassword.ForAuthentication(), "s3cr3t pass");
  // Missing keys take obs-websocket's defaults: the server is off until turned on.
  EXPECT_EQ(*ParseObsWebSocketConfig("{}").settings, Settings(false, 4455, false, ""));
  EXPECT_EQ(*ParseObsWebSocketConfig(R"({"server_enabled":false,"server_port":4455})").settings,
            Settings(false, 4455, false, ""));
}

TEST(ObsServerSettingsTest, ReadsObs29GlobalIniSection) {
  // The same keys stand in the sections before and after with other values, and once behind a
  // semicolon. A parser that ignored sections or comments would end with port 1 instead of 4456.
  // The byte order mark and the CRLF line ends must not become part of a name or value.
  const ObsServerSettingsReading reading = ParseObsGlobalIni(
      "\xEF\xBB\xBF[General]\r\nServerEnabled=false\r\nServerPassword=not this\r\n"
      "[OBSWebSocket]\r\nFirstLoad=false\r\nServerEnabled=true\r\nServerPort=4456\r\n"
      "AlertsEnabled=false\r\nAuthRequired=true\r\nServerPassword=hunter2\r\n;ServerPort=1\r\n"
      "[BasicWindow]\r\nServerPort=1\r\n");
  ASSERT_TRUE(reading.settings) << reading.problem;
  EXPECT_EQ(*reading.settings, Settings(true, 4456, true, "hunter2"));
  EXPECT_EQ(*ParseObsGlobalIni("[General]\nName=x\n").settings, Settings(false, 4455, false, ""));
  // Booleans may also be 0 or 1 here, and the last line counts without a line end. The absent port
  // stays 4455.
  EXPECT_EQ(*ParseObsGlobalIni("[OBSWebSocket]\nServerEnabled=0\nAuthRequired=1").settings,
            Settings(false, 4455, true, ""));
}

TEST(ObsServerSettingsTest, MalformedFilesSayWhichKey) {
  struct Case {
    ObsServerSettingsReading reading;
    const char* problem;
  };
  // Both ends of the port range are covered: 0 is refused, and 65536 would wrap to 0 if it were
  // narrowed to 16 bits unchecked. "44x5" catches a number parser that stops at the first bad
  // character and accepts 44. The JSON reader refuses 1 as a boolean, although the ini reader
  // takes it.
  const Case cases[] = {
      {ParseObsWebSocketConfig("not json"), "not a JSON object"},
      {ParseObsWebSocketConfig("[true]"), "not a JSON object"},
      {ParseObsWebSocketConfig(R"({"server_enabled":"yes"})"), "server_enabled"},
      {ParseObsWebSocketConfig(R"({"auth_required":1})"), "auth_required"},
      {ParseObsWebSocketConfig(R"({"server_port":0})"), "server_port"},
      {ParseObsWebSocketConfig(R"({"server_port":65536})"), "server_port"},
      {ParseObsWebSocketConfig(R"({"server_port":"4455"})"), "server_port"},
      {ParseObsWebSocketConfig(R"({"server_password":12})"), "server_password"},
      {ParseObsGlobalIni("[OBSWebSocket]\nServerPort=44x5\n"), "ServerPort"},
      {ParseObsGlobalIni("[OBSWebSocket]\nServerPort=99999\n"), "ServerPort"},
      {ParseObsGlobalIni("[OBSWebSocket]\nServerEnabled=yes\n"), "ServerEnabled"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.reading.settings) << c.problem;
    EXPECT_THAT(c.reading.problem, HasSubstr(c.problem));
  }
}

TEST(ObsServerSettingsTest, PrintingNeverShowsThePassword) {
  std::ostringstream out;
  const ObsServerSettings settings = Settings(true, 4455, true, "hunter2");
  out << settings << " " << settings.serverPassword;
  EXPECT_THAT(out.str(), AllOf(HasSubstr("enabled, port 4455, password required"),
                               HasSubstr("(hidden)"), Not(HasSubstr("hunter2"))));
  // GoogleTest prints values this way when an expectation fails, so a password must not reach a
  // test log by this path either.
  EXPECT_THAT(::testing::PrintToString(settings), Not(HasSubstr("hunter2")));
}

class ObsConfigFolderFiles : public ::testing::Test {
 protected:
  // Creates the parent folders first, because ofstream does not. Binary mode keeps the bytes as
  // given, and the temporary stream is closed by the end of the statement, so a read that follows
  // sees the whole file. Writing the same path again replaces its content.
  void Write(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = folder_.path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Folder() const { return folder_.path().string(); }
  TemporaryFolderForTests folder_;
};

TEST_F(ObsConfigFolderFiles, ConfigJsonIsPreferredWhereItExists) {
  Write("global.ini", "[OBSWebSocket]\nServerEnabled=true\nServerPassword=old\n");
  EXPECT_EQ(*ReadObsServerSettings(Folder()).settings, Settings(true, 4455, false, "old"));
  Write("plugin_config/obs-websocket/config.json",
        R"({"server_enabled":false,"server_password":"new"})");
  // The two files are not merged: global.ini still says enabled with password "old", yet neither
  // value shows through.
  EXPECT_EQ(*ReadObsServerSettings(Folder()).settings, Settings(false, 4455, false, "new"));
  // A broken config.json is reported, not passed over for the older file.
  Write("plugin_config/obs-websocket/config.json", "{\"server_enabled\":");
  // The added slash also checks that a folder given with a trailing separator is accepted.
  const ObsServerSettingsReading broken = ReadObsServerSettings(Folder() + "/");
  EXPECT_FALSE(broken.settings);
  EXPECT_THAT(broken.problem,
              AllOf(HasSubstr("config.json"), HasSubstr("WebSocket Server Settings")));
}

TEST_F(ObsConfigFolderFiles, MissingFilesAndFolderAreNamed) {
  const ObsServerSettingsReading none = ReadObsServerSettings(Folder());
  EXPECT_FALSE(none.settings);
  EXPECT_THAT(none.problem, AllOf(HasSubstr(Folder()), HasSubstr("OBSFolder")));
  EXPECT_THAT(ReadObsServerSettings((folder_.path() / "absent").string()).problem,
              HasSubstr("absent"));
  EXPECT_THAT(ReadObsServerSettings("").problem, HasSubstr("OBSFolder"));
  // A folder where the file should be: the reading says so, it does not throw.
  std::filesystem::create_directories(folder_.path() / "global.ini");
  EXPECT_THAT(ReadObsServerSettings(Folder()).problem, HasSubstr("global.ini"));
}

}  // namespace
}  // namespace rvx
