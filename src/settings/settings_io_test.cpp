/*
 * Checks what a load takes from a settings file and what a save puts into it. Settings start from
 * FreshSettings, pass through LoadSettingsFile, and go back out through SaveSettingsFile on a real
 * path or WriteSettings on a document in memory; the results are compared as raw bytes or read
 * again by key. Saved values appear twice, as stored for the window in "Settings" and converted
 * for the unattended run in "Auto", so several tests check both sections. The tests share only the
 * constant font list and the two helpers.
 */
#include "settings/settings_io.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/language_table.h"
#include "core/settings_table.h"
#include "core/value_encoders.h"
#include "settings/auto_section_reader.h"
#include "testing/file_bytes.h"
#include "testing/file_size_limit.h"
#include "testing/temporary_folder.h"

namespace rvx {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string Fixture(const std::string& name) {
  return ReadBytes(std::string(RVX_SETTINGS_TESTDATA) + "/" + name);
}

// The order matters: stored font indexes count from 0 into this list, so 2 is "Noto Sans CJK JP"
// and 3, the list's length, already names no font.
const std::vector<std::string> kFontList = {"DejaVu Sans", "IPAGothic", "Noto Sans CJK JP"};

// The path is filled in because a load replaces an empty browserPath by DefaultChromePath(), which
// would make the expected values depend on the machine.
CaptionSettings FreshSettings() {
  CaptionSettings settings;
  settings.browserPath = "/usr/bin/chromium";
  return settings;
}

TEST(SettingsIo, WithoutAFileTheWindowOpensOnDefaultsAndItsCloseWritesTheWholeFile) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  CaptionSettings settings = FreshSettings();
  const LoadedSettings loaded = LoadSettingsFile(path, settings, kFontList);
  const PageAddresses& pages = loaded.pages;

  EXPECT_TRUE(loaded.firstRun);
  EXPECT_EQ(loaded.position, std::nullopt);
  EXPECT_EQ(settings.mainPageUrl, PageAddresses{}.mainPage);
  EXPECT_EQ(pages.howToPage, PageAddresses{}.howToPage);
  // With no index stored, the lines resolve to the first entry of kFontList.
  for (const LineStyle& line : settings.lines) EXPECT_EQ(line.fontName, "DejaVu Sans");
  EXPECT_EQ(settings.browserPath, "/usr/bin/chromium");
  EXPECT_EQ(settings.backgroundColor, 65280);

  // The save needs no existing file; the comparison covers the complete bytes, so a changed key
  // order, line ending or default shows up here too.
  SaveSettingsFile(path, settings, Point{340, 120}, "DejaVu Sans");
  EXPECT_EQ(ReadBytes(path), Fixture("defaults.expected.ini"));
}

TEST(SettingsIo, LoadsEveryStoredValue) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  WriteBytes(path, Fixture("stored.ini"));
  CaptionSettings s = FreshSettings();
  const LoadedSettings loaded = LoadSettingsFile(path, s, kFontList);
  const PageAddresses& pages = loaded.pages;

  EXPECT_FALSE(loaded.firstRun);
  ASSERT_TRUE(loaded.position);
  EXPECT_EQ(loaded.position->y, -5);
  EXPECT_EQ(loaded.position->x, 2000);
  // Languages are not clamped as the alignments below are: -1 and 500 arrive as stored.
  EXPECT_EQ(s.lines[0].language, 12);
  EXPECT_EQ(s.lines[1].language, -1);
  EXPECT_EQ(s.lines[2].language, 500);
  EXPECT_EQ(s.browserPath, "/opt/chrome dir/chrome");
  EXPECT_EQ(s.lines[0].textColor, 255);
  EXPECT_EQ(s.lines[1].textColor, -1);
  EXPECT_EQ(s.lines[2].textColor, 0);  // "12px" gives the default
  EXPECT_EQ(s.lines[2].outlineColor, 16777215);
  // Sizes, weights and widths are kept as text, so "abc" and an empty value load unchanged, while
  // a colour that is no integer falls back to its default.
  EXPECT_EQ(s.lines[1].size, "abc");
  EXPECT_EQ(s.lines[2].weight, "");
  EXPECT_EQ(s.lines[0].outlineWidth, "3");
  EXPECT_EQ(s.deployId, "AKfy=x");
  EXPECT_EQ(s.windowWidth, "");      // present but empty
  EXPECT_EQ(s.windowHeight, "500");  // missing
  EXPECT_EQ(s.windowX, "-10");
  EXPECT_EQ(s.horizontalAlignment, 2);           // stored 5
  EXPECT_EQ(s.verticalAlignment, -1);          // stored -3
  EXPECT_EQ(s.removeDelay, "3000");   // from "Auto", not "Settings"
  EXPECT_EQ(s.sentencePause, "750");  // "Auto" has none
  // Flags are read as integers: 2, -1 and 0x1 count as true and 0 as false, while the word "true"
  // is no integer and leaves the default.
  EXPECT_TRUE(s.translate);          // 2
  EXPECT_FALSE(s.appMode);        // true: not an integer
  EXPECT_TRUE(s.translateTwice);         // -1
  EXPECT_FALSE(s.bouyomiLink);           // 0
  EXPECT_TRUE(s.sensitiveWordsOff);             // 0x1
  EXPECT_FALSE(s.useCompleteUrl);            // missing
  EXPECT_EQ(s.completeUrl, "https://captions.example/p?a=1&b=2");
  EXPECT_EQ(s.backgroundColor, 255);
  EXPECT_TRUE(s.transcript);                                        // -1
  EXPECT_EQ(s.transcriptFolder, "/home/a b/\xE5\xAD\x97\xE5\xB9\x95");  // the space at its end trimmed
  EXPECT_FALSE(s.obsCaptions);                                      // true: not an integer
  EXPECT_EQ(s.obsFolder, "");                                       // present but empty
  EXPECT_EQ(s.mainPageUrl, "https://mirror.example/main.html");
  EXPECT_EQ(pages.mainPage, "https://mirror.example/main.html");
  EXPECT_EQ(pages.textHost, PageAddresses{}.textHost);  // stored empty
  EXPECT_EQ(pages.howToPage, "https://mirror.example/howto.html");
  // The indexes stay as stored even when they point outside the list. Only the name shows it: 2
  // finds the third font, 3 and -1 give an empty name.
  const int fontIndexes[] = {2, 3, -1};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.lines[i].fontIndex, fontIndexes[i]);
  EXPECT_EQ(s.lines[0].fontName, "Noto Sans CJK JP");
  EXPECT_EQ(s.lines[1].fontName, "");  // the list's length
  EXPECT_EQ(s.lines[2].fontName, "");
}

// A position is stored only when both of its keys hold integers.
TEST(SettingsIo, StoredWindowPositionNeedsBothKeys) {
  const struct {
    const char* form;
    std::optional<std::pair<int, int>> position;  // top, left
  } cases[] = {
      {"Top=120\r\nLeft=340", std::pair{120, 340}},
      {"Top=-2147483648\r\nLeft=2147483647", std::pair{-2147483648, 2147483647}},
      {"Top=0\r\nLeft=1", std::pair{0, 1}},
      {"Top=120", std::nullopt},
      {"Left=340", std::nullopt},
      {"Top=abc\r\nLeft=340", std::nullopt},
      {"Top=\r\nLeft=340", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    CaptionSettings settings = FreshSettings();
    // This overload takes an open document, so the cases need no file on disk.
    const LoadedSettings loaded = LoadSettingsFile(
        SettingsFile::FromBytes(std::string("[Form]\r\n") + c.form + "\r\n"), settings, kFontList);
    std::optional<std::pair<int, int>> position;
    // "Top" is the y coordinate and "Left" the x, so the pair is built as y, x to match the order
    // of the table.
    if (loaded.position) position = std::pair{loaded.position->y, loaded.position->x};
    EXPECT_EQ(position, c.position) << c.form;
  }
}

// Section and key names match without regard to case. A save changes the value under the spelling
// the file already has, drops the blanks around "=", and adds keys the section lacks after those
// present.
TEST(SettingsIo, LowerCaseNamesAreRewrittenInPlace) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  WriteBytes(path, "[settings]\r\nbgcolor = 255\r\n");
  CaptionSettings settings = FreshSettings();
  LoadSettingsFile(path, settings, kFontList);
  EXPECT_EQ(settings.backgroundColor, 255);
  SaveSettingsFile(path, settings, Point{0, 0}, "");
  const std::string saved = ReadBytes(path);
  EXPECT_TRUE(saved.starts_with("[settings]\r\nbgcolor=255\r\nFontColor1=0\r\n")) << saved;
  EXPECT_EQ(saved.find("[Settings]"), std::string::npos);
  // Looks for a second copy of the key under its usual spelling, which would start "BGColor=2" for
  // 255. The copy in "Auto" cannot match, since it is written as "#" and hex digits.
  EXPECT_EQ(saved.find("BGColor=2"), std::string::npos);
}

// WordPos is held to -1..2 and WordTop to -1..1, so 5 becomes 2 and 3 becomes 1; text that is no
// integer gives 0. "Auto" gets words in place of the numbers, and for -1 no key at all.
TEST(SettingsIo, TheGroupsOfChoicesAreClampedAndWrittenInBothForms) {
  const struct {
    const char* stored;
    std::int32_t wordPos, wordTop;
    const char* savedSettings;
    const char* wordPosL;  // null: not written
    const char* wordPosT;
  } cases[] = {
      {"WordPos=5\nWordTop=3", 2, 1, "WordPos=2\r\nWordTop=1\r\n", "right", "top"},
      {"WordPos=-3\nWordTop=-1", -1, -1, "WordPos=-1\r\nWordTop=-1\r\n", nullptr, nullptr},
      {"WordPos=0\nWordTop=0", 0, 0, "WordPos=0\r\nWordTop=0\r\n", "left", "bottom"},
      {"WordPos=1\nWordTop=x", 1, 0, "WordPos=1\r\nWordTop=0\r\n", "center", "bottom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The input has bare "\n" line ends, while the expected text has "\r\n": the save writes its
    // own line ends.
    SettingsFile file = SettingsFile::FromBytes(std::string("[Settings]\n") + c.stored);
    CaptionSettings settings = FreshSettings();
    LoadSettingsFile(file, settings, kFontList);
    EXPECT_EQ(settings.horizontalAlignment, c.wordPos);
    EXPECT_EQ(settings.verticalAlignment, c.wordTop);
    WriteSettings(file, settings, Point{0, 0}, "");
    EXPECT_THAT(file.ToBytes(), HasSubstr(c.savedSettings));
    // The document starts without an "Auto" section, so reading back the fallback "none" proves
    // that the save did not write the key.
    EXPECT_EQ(file.ReadString("Auto", "WordPosL", "none"), c.wordPosL ? c.wordPosL : "none");
    EXPECT_EQ(file.ReadString("Auto", "WordPosT", "none"), c.wordPosT ? c.wordPosT : "none");
  }
}

TEST(SettingsIo, TheAutoCopyHoldsThePageForms) {
  SettingsFile file = SettingsFile::FromBytes("");
  CaptionSettings s = FreshSettings();
  // As 32 bits this is 0xFF00000F. The top byte is dropped and the lowest is red, which gives
  // "#0F0000".
  s.backgroundColor = -16777201;
  s.lines[0].language = -1;
  s.lines[2].language = 109;
  s.lines[0].fontName = "MS Gothic\\x";
  // The "%20" must come through unchanged; encoding it again would turn it into "%2520".
  s.lines[1].fontName = "MS%20GOTHIC";  // already in its URL form
  s.lines[2].fontName = "";
  // The font box text is encoded differently from the line fonts: a blank becomes "+" and a plus
  // sign "%2B", whereas "Fonts1" has "%20" for its blank.
  WriteSettings(file, s, Point{0, 0}, "A+B \xE3\x83\xA1");
  const struct {
    const char* key;
    const char* value;
  } cases[] = {
      {"BGColor", "#0F0000"},  // a system colour keeps only its number
      {"Font", "A%2BB+%E3%83%A1"},
      {"SourceLang", "ja"},
      {"DestLang", "en"},
      {"DestLang2", ""},
      {"Fonts1", "MS%20Gothic%5Cx"},
      {"Fonts2", "MS%20GOTHIC"},
      {"Fonts3", ""},
      {"GoogleChrome", "/usr/bin/chromium"},
      {"UseURL", "0"},
      {"DelimiteWord", "750"},
  };
  // The fallback "none" separates a missing key from one written empty, as "DestLang2" and
  // "Fonts3" are expected to be.
  for (const auto& c : cases) EXPECT_EQ(file.ReadString("Auto", c.key, "none"), c.value) << c.key;
  // Read by the unattended run, written by nobody: it always gets its defaults.
  for (const char* key :
       {"FontColor", "BorderColor", "FontSize", "FontWidth", "BorderWidth", "WordPos"})
    EXPECT_EQ(file.ReadString("Auto", key, "none"), "none") << key;
}

// A value of every field of the table, each unlike its default and unlike
// the others, goes through a save and comes back from "Settings" as it was,
// and from "Auto" as the unattended launch takes it.
TEST(SettingsIo, EverySettingOfTheTableComesBackThroughBothSections) {
  CaptionSettings saved = FreshSettings();
  // Counts every visit, three to a row, so n % 3 runs 1, 2, 0 over the lines of each row, and text
  // values such as "v4" and "v5" never repeat.
  int n = 0;
  for (const SettingRow& row : SettingsTable()) {
    for (int line = 0; line < 3; ++line) {
      ++n;
      // A field that is not kept per line is visited three times. The odd number matters: a flag
      // flipped three times ends unlike its default, and a choice that starts at 0 goes 1, 0, 1.
      VisitField(saved, row, line, [&](auto& value) {
        using Value = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, bool>)
          value = !value;
        else if constexpr (std::is_same_v<Value, std::string>)
          value = "v" + std::to_string(n) + " \xE3\x83\xA1";
        else if (!row.choices.empty())
          value = value == 0 ? 1 : 0;
        else
          value = n % 3;  // a font list index, a language, a colour
      });
    }
  }
  // A load derives the names from the indexes, so the two must agree before the save. The indexes
  // are 1, 2, 0 here, which makes the first line "IPAGothic"; n % 3 also keeps this lookup inside
  // the three-entry list.
  for (LineStyle& line : saved.lines) line.fontName = kFontList[line.fontIndex];

  SettingsFile file = SettingsFile::FromBytes("");
  WriteSettings(file, saved, Point{7, 8}, "Noto Sans");
  // Going through the bytes makes the comparison see what a file would hold, not what the open
  // document remembers.
  const SettingsFile reread = SettingsFile::FromBytes(file.ToBytes());
  CaptionSettings loaded = FreshSettings();
  const LoadedSettings found = LoadSettingsFile(reread, loaded, kFontList);
  EXPECT_FALSE(found.firstRun);
  const AutoLaunchSettings unattended = ReadAutoLaunchSettings(reread, "/usr/bin/browser");
  // Supplies the expected defaults for keys that the unattended launch reads but a save does not
  // write.
  const AutoLaunchSettings untouched;

  for (const SettingRow& row : SettingsTable()) {
    for (int line = 0; line < 3; ++line) {
      VisitField(saved, row, line, [&](const auto& value) {
        using Value = std::remove_cvref_t<decltype(value)>;
        const std::string key(row.settings.keys[IsLineField(row) ? line : 0]);
        // The inner visitor is compiled for every pair of field types, although one row has the
        // same type on both sides at run time. The type test keeps mismatched comparisons from
        // being compiled.
        VisitField(loaded, row, line, [&](const auto& back) {
          if constexpr (std::is_same_v<std::remove_cvref_t<decltype(back)>, Value>) {
            EXPECT_EQ(back, value) << key << " line " << line + 1;
          }
        });
        const AutoRead& read = row.autoReads[line];
        // The member pointer tells which field of AutoLaunchSettings the row fills. Text may be a
        // converted form, so the expected value repeats the conversion of the save; flags and
        // numbers below must arrive unconverted.
        if (const auto* into = std::get_if<std::string AutoLaunchSettings::*>(&read.into)) {
          std::string expected;
          if constexpr (std::is_same_v<Value, std::string>)
            expected = row.autoCopy.stored == Stored::PageFontName ? PatchFontNameOnSave(value) : value;
          else if constexpr (std::is_same_v<Value, std::int32_t>)
            expected = row.autoCopy.stored == Stored::WebColor ? ColorToWebHex(value) : GetLangCode(value);
          // A key only the unattended launch knows is never written by a save.
          if (!read.key.empty()) expected = untouched.*(*into);
          EXPECT_EQ(unattended.*(*into), expected) << key << " line " << line + 1;
        }
        if (const auto* into = std::get_if<bool AutoLaunchSettings::*>(&read.into)) {
          if constexpr (std::is_same_v<Value, bool>) {
            EXPECT_EQ(unattended.*(*into), value) << key;
          }
        }
        if (const auto* into = std::get_if<std::int32_t AutoLaunchSettings::*>(&read.into)) {
          if constexpr (std::is_same_v<Value, std::int32_t>) {
            EXPECT_EQ(unattended.*(*into), value) << key;
          }
        }
      });
    }
  }
}

TEST(SettingsIo, AFileThatCannotBeReadStopsTheLoadBeforeAnyRead) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  // A directory under the file's name exists but cannot be read as a file, which sets this case
  // apart from a missing file, where the load succeeds with defaults.
  std::filesystem::create_directory(path);
  CaptionSettings settings = FreshSettings();
  EXPECT_THROW(LoadSettingsFile(path, settings, kFontList), std::runtime_error);
  // A completed load would have filled in both the font name and the main page address, so empty
  // values show that it stopped before assigning them.
  EXPECT_EQ(settings.lines[0].fontName, "");
  EXPECT_EQ(settings.mainPageUrl, "");
}

TEST(SettingsIo, ASaveThatFailsLeavesTheOldFileAsItWas) {
  TemporaryFolderForTests folder;
  const std::string path = folder.File("RVX.ini");
  const std::string old = Fixture("stored.ini");
  WriteBytes(path, old);
  // Stays in place if nothing is thrown, so the check of the message fails with a readable text.
  std::string error = "no error";
  try {
    // Half the old size is too small for the new content. The limit lives only inside the try
    // block and is gone before the checks.
    FileSizeLimitForTests limit(old.size() / 2);
    SaveSettingsFile(path, FreshSettings(), Point{0, 0}, "");
  } catch (const std::runtime_error& e) {
    error = e.what();
  }

  EXPECT_THAT(error, AllOf(HasSubstr(path), HasSubstr("File too large")));
  EXPECT_EQ(ReadBytes(path), old);
  // One entry in the folder means that the failed save left no partly written file beside the old
  // one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace rvx
