#include "platform/profile_microphone.h"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "testing/file_bytes.h"
#include "testing/temporary_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include "testing/file_size_limit.h"
#endif

namespace rvx {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;

const CaptionPage kPage = CaptionPageAt("https://captions.example/main.html");
const MicrophoneChoice kChosen{"alsa_input.usb-mic", "USB Mic"};

// A data folder with a profile in it, the way RVX lays it out.
struct DataFolder {
  // First, because the members below are initialized from it in order of declaration.
  TemporaryFolderForTests folder;
  // Appending an empty name adds the trailing separator that WriteMicrophoneChoice expects of its
  // data folder.
  std::string data = (folder.path() / "").string();
  fs::path profile = folder.path() / "Profile";
  fs::path preferences = profile / "Default" / "Preferences";
  // The path as the code under test spells it, for finding it in a warning; `preferences` is for
  // reaching the file.
  std::string preferencesPath = PreferencesFilePath(data);

  void Put(const std::string& bytes) {
    fs::create_directories(preferences.parent_path());
    WriteBytes(preferences, bytes);
  }
  // Every entry under the profile, for "nothing was touched".
  std::vector<std::string> Entries() const {
    // Paths without contents, so a test that cares about the bytes compares them as well. The walk
    // starts at the data folder, so a file left beside the profile would show too.
    std::vector<std::string> names;
    if (fs::exists(folder.path()))
      for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
        names.push_back(entry.path().string());
    // Directory iteration has no fixed order, and two listings are compared as they are.
    std::ranges::sort(names);
    return names;
  }
};

// Holds the profile's lock as a running browser does, for as long as it lives.
class ProfileHeldForTests {
 public:
  explicit ProfileHeldForTests(const fs::path& profile) {
    fs::create_directories(profile);
#ifdef _WIN32
    // The share mode 0 is what matters: another open of the file then fails with a sharing
    // violation, which is the sign BrowserHoldsProfile looks for.
    lock_ = CreateFileW((profile / "lockfile").wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (lock_ == INVALID_HANDLE_VALUE) throw std::runtime_error("Cannot hold the test profile's lock");
#else
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    // The link reads "host-pid" with the pid of the test itself, a process that is certain to be
    // alive during the check.
    fs::create_symlink(std::string(host) + "-" + std::to_string(getpid()), profile / "SingletonLock");
#endif
  }
#ifdef _WIN32
  // A holder is declared after its DataFolder and so destroyed first: the handle is closed before
  // the folder goes, as Windows does not delete a file held open without sharing.
  ~ProfileHeldForTests() { CloseHandle(lock_); }

 private:
  HANDLE lock_;
#endif
};

TEST(WriteMicrophoneChoice, WritesANewProfileAndRewritesAnExistingOne) {
  DataFolder folder;
  EXPECT_EQ(WriteMicrophoneChoice(folder.data, kPage, kChosen), std::nullopt);
  // A missing file counts as empty text, hence the "" here.
  EXPECT_EQ(ReadBytes(folder.preferences), PreferencesWithMicrophone("", kChosen, kPage));

  // A second start with another device rewrites RVX's keys and keeps the browser's.
  const std::string browsers = R"({"browser":{"window_placement":{"left":10}},"media":{"x":[1,{"y":2}]}})";
  folder.Put(browsers);
  const MicrophoneChoice other{"alsa_input.pci", "Built-in"};
  EXPECT_EQ(WriteMicrophoneChoice(folder.data, kPage, other), std::nullopt);
  EXPECT_EQ(ReadBytes(folder.preferences), PreferencesWithMicrophone(browsers, other, kPage));
  // No temporary file stays beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.preferences.parent_path()), fs::directory_iterator()), 1);
}

TEST(WriteMicrophoneChoice, TheSameChoiceAsInTheFileLeavesItUntouched) {
  DataFolder folder;
  // The browser wrote the choice back in its own spacing: the values are the same, so no write.
  const std::string asTheBrowserWroteIt =
      nlohmann::json::parse(PreferencesWithMicrophone("", kChosen, kPage)).dump(2);
  folder.Put(asTheBrowserWroteIt);
  EXPECT_EQ(WriteMicrophoneChoice(folder.data, kPage, kChosen), std::nullopt);
  EXPECT_EQ(ReadBytes(folder.preferences), asTheBrowserWroteIt);
  // The counterpart: a different choice on the same file does rewrite it, so the untouched bytes
  // above come from the comparison of the values.
  EXPECT_EQ(WriteMicrophoneChoice(folder.data, kPage, {"default", ""}), std::nullopt);
  EXPECT_NE(ReadBytes(folder.preferences), asTheBrowserWroteIt);
}

TEST(WriteMicrophoneChoice, AnEmptyChoiceTouchesNothing) {
  for (const bool existing : {false, true}) {
    DataFolder folder;
    // Reading this text would give a warning, and so would the held lock below; the nullopt shows
    // that neither was reached.
    if (existing) folder.Put("not even JSON");
    ProfileHeldForTests held(folder.profile);  // not even a held profile is looked at
    // Taken after the lock is in place, since holding the profile creates entries of its own.
    const auto before = folder.Entries();
    // The empty microphone id decides, even with a label beside it.
    EXPECT_EQ(WriteMicrophoneChoice(folder.data, kPage, {"", "USB Mic"}), std::nullopt);
    EXPECT_EQ(folder.Entries(), before);
    if (existing) {
      EXPECT_EQ(ReadBytes(folder.preferences), "not even JSON");
    }
  }
}

// Each case leaves the file as it was, and the warning names the file and the reason.
TEST(WriteMicrophoneChoice, WhatCannotBeRewrittenStaysAsItWasWithAWarning) {
  const struct {
    const char* name;
    std::function<void(DataFolder&)> setUp;
    const char* reason;
  } cases[] = {
      {"not JSON", [](DataFolder& f) { f.Put("{\"media\": {"); }, "not valid JSON"},
      {"no object", [](DataFolder& f) { f.Put("[]"); }, "no JSON object"},
      {"nested too deep for the stack",
       [](DataFolder& f) { f.Put("{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}"); },
       "nests deeper than 512 levels"},
      {"too large",
       [](DataFolder& f) { f.Put("{\"a\":\"" + std::string(kPreferencesSizeLimit, 'x') + "\"}"); },
       "larger than 4 MB"},
      {"a folder in its place",
       [](DataFolder& f) { fs::create_directories(f.preferences / "inside"); }, "Cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataFolder folder;
    c.setUp(folder);
    const auto before = folder.Entries();
    const std::string bytes = fs::is_regular_file(folder.preferences) ? ReadBytes(folder.preferences) : "";
    const std::optional<MicrophoneNotWritten> warning = WriteMicrophoneChoice(folder.data, kPage, kChosen);
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->path, folder.preferencesPath);
    EXPECT_THAT(MicrophoneWarningText(*warning), AllOf(HasSubstr(folder.preferencesPath), HasSubstr(c.reason)));
    EXPECT_EQ(folder.Entries(), before);
    if (!bytes.empty()) {
      EXPECT_EQ(ReadBytes(folder.preferences), bytes);
    }
  }
}

// A settings file saved in a code page where the ANSI code page is UTF-8 (Latin-1, Shift-JIS
// without a mark), or a UTF-16 one holding half a surrogate pair, gives texts that are no UTF-8:
// no JSON text can hold them, and no label the browser lists (all UTF-8) matches them. The file
// stays as it was, and the answer says which setting and where; nothing is thrown.
TEST(WriteMicrophoneChoice, AChoiceThatIsNotUtf8LeavesTheFileAsItWas) {
  const struct {
    const char* name;
    MicrophoneChoice choice;
    MicrophoneTrouble trouble;
    std::size_t at;
    unsigned char byte;
  } cases[] = {
      {"Latin-1 name", {"alsa_input.usb", "Mikrofon f\xFCr USB"}, MicrophoneTrouble::NameNotUtf8, 10, 0xFC},
      {"Shift-JIS name", {"alsa_input.usb", "\x83\x7D\x83\x43\x83\x4E"}, MicrophoneTrouble::NameNotUtf8, 0, 0x83},
      {"half a surrogate pair", {"alsa_input.usb", "Mic \xED\xA0\x80"}, MicrophoneTrouble::NameNotUtf8, 4, 0xED},
      {"a name cut short", {"alsa_input.usb", "Mic \xE3\x83"}, MicrophoneTrouble::NameNotUtf8, 4, 0xE3},
      {"Latin-1 device", {"alsa_input.f\xFCr", "USB Mic"}, MicrophoneTrouble::DeviceNotUtf8, 12, 0xFC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool existing : {false, true}) {
      DataFolder folder;
      if (existing) folder.Put(R"({"browser":{"x":1}})");
      const auto before = folder.Entries();
      std::optional<MicrophoneNotWritten> warning;
      ASSERT_NO_THROW(warning = WriteMicrophoneChoice(folder.data, kPage, c.choice));
      ASSERT_TRUE(warning);
      EXPECT_EQ(warning->path, folder.preferencesPath);
      EXPECT_EQ(warning->trouble, c.trouble);
      EXPECT_EQ(warning->badByteAt, c.at);
      EXPECT_EQ(warning->badByte, c.byte);
      EXPECT_THAT(MicrophoneWarningText(*warning),
                  AllOf(HasSubstr(folder.preferencesPath), HasSubstr("is not UTF-8 text"),
                        HasSubstr(c.trouble == MicrophoneTrouble::NameNotUtf8 ? "\"MicrophoneName\"" : "\"Microphone\"")));
      EXPECT_EQ(folder.Entries(), before);
      if (existing) {
        EXPECT_EQ(ReadBytes(folder.preferences), R"({"browser":{"x":1}})");
      }
    }
  }
  // The system's default microphone stores no name: a stored one that is no UTF-8 is no matter.
  DataFolder folder;
  EXPECT_EQ(WriteMicrophoneChoice(folder.data, kPage, {"default", "Mikrofon f\xFCr USB"}), std::nullopt);
  EXPECT_EQ(ReadBytes(folder.preferences), PreferencesWithMicrophone("", {"default", ""}, kPage));
}

TEST(WriteMicrophoneChoice, AProfileARunningBrowserHoldsIsNotWritten) {
  DataFolder folder;
  folder.Put("{}");
  ProfileHeldForTests held(folder.profile);
  const std::optional<MicrophoneNotWritten> warning = WriteMicrophoneChoice(folder.data, kPage, kChosen);
  ASSERT_TRUE(warning);
  EXPECT_EQ(warning->trouble, MicrophoneTrouble::ProfileInUse);
  EXPECT_THAT(MicrophoneWarningText(*warning), AllOf(HasSubstr(folder.preferencesPath), HasSubstr("running browser")));
  EXPECT_EQ(ReadBytes(folder.preferences), "{}");
}

#ifndef _WIN32
TEST(WriteMicrophoneChoice, AFileThatCannotBeReplacedStaysAsItWas) {
  DataFolder folder;
  folder.Put("{}");
  std::optional<MicrophoneNotWritten> warning;
  {
    FileSizeLimitForTests full(1);  // a full disk: the new file cannot be written
    warning = WriteMicrophoneChoice(folder.data, kPage, kChosen);
  }
  ASSERT_TRUE(warning);
  EXPECT_THAT(MicrophoneWarningText(*warning), AllOf(HasSubstr(folder.preferencesPath), HasSubstr("File too large")));
  EXPECT_EQ(ReadBytes(folder.preferences), "{}");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.preferences.parent_path()), fs::directory_iterator()), 1);
}

TEST(WriteMicrophoneChoice, TheFileKeepsItsMode) {
  DataFolder folder;
  folder.Put("{}");
  ASSERT_EQ(::chmod(folder.preferences.c_str(), 0640), 0);
  EXPECT_EQ(WriteMicrophoneChoice(folder.data, kPage, kChosen), std::nullopt);
  struct stat info {};
  ASSERT_EQ(::stat(folder.preferences.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds and keeps the permissions with the
  // set-id and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // Shows that the file was replaced, as an untouched one would keep its mode anyway.
  EXPECT_NE(ReadBytes(folder.preferences), "{}");
}
#endif

}  // namespace
}  // namespace rvx
