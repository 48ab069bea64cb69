/*
 * Checks how the [Auto] section turns into launch settings, from documents parsed in memory, so no
 * settings file is needed on disk. The three tests cover missing keys, a value for each key, and
 * values that are empty or oddly written flags.
 */
#include "settings/auto_section_reader.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

// Leaves out the warning callback, so the tests see the resulting values only. The browser path is
// a fixed text that shows up wherever the caller's default is used.
AutoLaunchSettings Read(std::string_view bytes) {
  return ReadAutoLaunchSettings(SettingsFile::FromBytes(bytes), "/usr/bin/browser");
}

TEST(ReadAutoLaunchSettings, MissingKeysGiveTheDefaults) {
  // The second document has known keys under another section; they must not leak into the [Auto]
  // values.
  for (std::string_view bytes : {"", "[Settings]\r\nBGColor=255\r\nGoogleChrome=/x\r\n"}) {
    const AutoLaunchSettings s = Read(bytes);
    EXPECT_EQ(s.backgroundColor, "Lightgreen");
    EXPECT_EQ(s.textColor, "White");
    EXPECT_EQ(s.outlineColor, "Red");
    EXPECT_EQ(s.font1, "MS GOTHIC");
    EXPECT_EQ(s.font2, "MS GOTHIC");
    EXPECT_EQ(s.font3, "MS GOTHIC");
    EXPECT_EQ(s.sourceLanguage, "ja");
    EXPECT_EQ(s.targetLanguage, "en");
    EXPECT_EQ(s.browserPath, "/usr/bin/browser");
    EXPECT_EQ(s.size, "20");
    EXPECT_EQ(s.weight, "900");
    EXPECT_EQ(s.outlineWidth, "2");
    EXPECT_EQ(s.deployId, "");
    EXPECT_EQ(s.windowWidth, "800");
    EXPECT_EQ(s.windowHeight, "500");
    EXPECT_EQ(s.windowX, "100");
    EXPECT_EQ(s.windowY, "100");
    EXPECT_EQ(s.verticalPosition, "Bottom");
    EXPECT_FALSE(s.translate);
    EXPECT_FALSE(s.translateTwice);
    EXPECT_FALSE(s.appMode);
    EXPECT_EQ(s.microphone, "");
    EXPECT_EQ(s.microphoneName, "");
    EXPECT_FALSE(s.transcript);
    EXPECT_EQ(s.transcriptFolder, "");
    EXPECT_FALSE(s.obsCaptions);
    EXPECT_EQ(s.obsFolder, "");
  }
}

// Nearly every text value is different, so a key wired to the wrong field shows up as a mismatch.
// The lower-case "[auto]" and "bgcolor" also check that names match without regard to case.
TEST(ReadAutoLaunchSettings, EveryKeyFeedsItsOwnField) {
  // The mark makes the file UTF-8 on every platform (Windows reads an unmarked one in its code page).
  const AutoLaunchSettings s = Read(
      "\xEF\xBB\xBF[auto]\r\nbgcolor=#010203\r\nFontColor=fc\r\nBorderColor=bc\r\nFonts1=f1\r\nFonts2=f2\r\n"
      "Fonts3=f3\r\nSourceLang=sl\r\nDestLang=dl\r\nDestLang2=unused\r\nGoogleChrome=/opt/b c\r\n"
      "FontSize=fs\r\nFontWidth=fw\r\nBorderWidth=bw\r\nGASKey=key\r\nChromeWidth=cw\r\n"
      "ChromeHeight=ch\r\nChromeTop=ct\r\nChromeLeft=cl\r\nWordPos=wp\r\nTranslate=1\r\n"
      "Translate2=1\r\nUseAppMode=1\r\nMicrophone=alsa_input.usb-1\r\n"
      "MicrophoneName=USB \xE3\x83\x9E\xE3\x82\xA4\xE3\x82\xAF\r\nTranscript=1\r\n"
      "TranscriptFolder=/home/a b/\xE5\xAD\x97\xE5\xB9\x95\r\nOBSCaptions=1\r\n"
      "OBSFolder=D:\\OBS\\config\\obs-studio\r\n");
  EXPECT_EQ(s.backgroundColor, "#010203");
  EXPECT_EQ(s.textColor, "fc");
  EXPECT_EQ(s.outlineColor, "bc");
  EXPECT_EQ(s.font1, "f1");
  EXPECT_EQ(s.font2, "f2");
  EXPECT_EQ(s.font3, "f3");
  EXPECT_EQ(s.sourceLanguage, "sl");
  EXPECT_EQ(s.targetLanguage, "dl");
  EXPECT_EQ(s.browserPath, "/opt/b c");
  EXPECT_EQ(s.size, "fs");
  EXPECT_EQ(s.weight, "fw");
  EXPECT_EQ(s.outlineWidth, "bw");
  EXPECT_EQ(s.deployId, "key");
  // Window numbers are kept as text even when they are not numbers: "cw" arrives unchanged.
  EXPECT_EQ(s.windowWidth, "cw");
  EXPECT_EQ(s.windowHeight, "ch");
  // ChromeTop feeds windowX and ChromeLeft feeds windowY; changing that mapping in the table fails
  // here.
  EXPECT_EQ(s.windowX, "ct");
  EXPECT_EQ(s.windowY, "cl");
  EXPECT_EQ(s.verticalPosition, "wp");
  EXPECT_TRUE(s.translate);
  EXPECT_TRUE(s.translateTwice);
  EXPECT_TRUE(s.appMode);
  EXPECT_EQ(s.microphone, "alsa_input.usb-1");
  EXPECT_EQ(s.microphoneName, "USB \xE3\x83\x9E\xE3\x82\xA4\xE3\x82\xAF");
  EXPECT_TRUE(s.transcript);
  EXPECT_EQ(s.transcriptFolder, "/home/a b/\xE5\xAD\x97\xE5\xB9\x95");
  EXPECT_TRUE(s.obsCaptions);
  // Backslashes are plain characters in a value, not escapes.
  EXPECT_EQ(s.obsFolder, "D:\\OBS\\config\\obs-studio");
}

TEST(ReadAutoLaunchSettings, EmptyValuesStayEmptyAndFlagsParseAsIntegers) {
  const AutoLaunchSettings s =
      Read("[Auto]\r\nChromeWidth=\r\nGoogleChrome=\r\nBGColor=\r\nTranslate=2\r\n"
           "Translate2=true\r\nUseAppMode=0x1\r\nTranscript=-1\r\nOBSCaptions=yes\r\n"
           "TranscriptFolder=\r\n");
  // A key that is present but empty overrides the default: the width is "" rather than "800", and
  // the browser path does not fall back to the caller's.
  EXPECT_EQ(s.windowWidth, "");
  EXPECT_EQ(s.browserPath, "");
  EXPECT_EQ(s.backgroundColor, "");
  // A flag is on for any of the non-zero integers tried: 2, 0x1 and -1. Words such as "true" and
  // "yes" are no integers, so those flags keep their default, false.
  EXPECT_TRUE(s.translate);
  EXPECT_FALSE(s.translateTwice);
  EXPECT_TRUE(s.appMode);
  EXPECT_TRUE(s.transcript);
  EXPECT_FALSE(s.obsCaptions);
  EXPECT_EQ(s.transcriptFolder, "");
}

}  // namespace
}  // namespace rvx
