/*
 * Checks the settings reader on INI text held in memory, with no file on disk. The cases cover
 * absent keys, a full section in which each key has to reach its own field, and stored values that
 * are empty or unusual as flags.
 */
#include "auto/auto_launch_settings.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

AutoLaunchSettings Read(std::string_view bytes) {
  return ReadAutoLaunchSettings(SettingsFile::FromBytes(bytes), "/usr/bin/browser");
}

TEST(ReadAutoLaunchSettings, MissingKeysGiveTheDefaults) {
  // The second input holds known key names under another section, so it shows that values in
  // "Settings" do not leak into "Auto".
  for (std::string_view bytes : {"", "[Settings]\r\nBGColor=255\r\nGoogleChrome=/x\r\n"}) {
    const AutoLaunchSettings s = Read(bytes);
    EXPECT_EQ(s.BGColor, "Lightgreen");
    EXPECT_EQ(s.FontColor, "White");
    EXPECT_EQ(s.BorderColor, "Red");
    EXPECT_EQ(s.Fonts1, "MS GOTHIC");
    EXPECT_EQ(s.Fonts2, "MS GOTHIC");
    EXPECT_EQ(s.Fonts3, "MS GOTHIC");
    EXPECT_EQ(s.SourceLang, "ja");
    EXPECT_EQ(s.DestLang, "en");
    EXPECT_EQ(s.GoogleChrome, "/usr/bin/browser");
    EXPECT_EQ(s.FontSize, "20");
    EXPECT_EQ(s.FontWidth, "900");
    EXPECT_EQ(s.BorderWidth, "2");
    EXPECT_EQ(s.GASKey, "");
    EXPECT_EQ(s.ChromeWidth, "800");
    EXPECT_EQ(s.ChromeHeight, "500");
    EXPECT_EQ(s.ChromeTop, "100");
    EXPECT_EQ(s.ChromeLeft, "100");
    EXPECT_EQ(s.WordPos, "Bottom");
    EXPECT_FALSE(s.Translate);
    EXPECT_FALSE(s.Translate2);
    EXPECT_FALSE(s.UseAppMode);
  }
}

TEST(ReadAutoLaunchSettings, EveryKeyFeedsItsOwnField) {
  // The text values all differ, so two fields wired to each other's keys would show up. The
  // lower-case "auto" and "bgcolor" show that section and key names match regardless of case, and
  // DestLang2 that a longer key is not taken for DestLang.
  const AutoLaunchSettings s = Read(
      "[auto]\r\nbgcolor=#010203\r\nFontColor=fc\r\nBorderColor=bc\r\nFonts1=f1\r\nFonts2=f2\r\n"
      "Fonts3=f3\r\nSourceLang=sl\r\nDestLang=dl\r\nDestLang2=unused\r\nGoogleChrome=/opt/b c\r\n"
      "FontSize=fs\r\nFontWidth=fw\r\nBorderWidth=bw\r\nGASKey=key\r\nChromeWidth=cw\r\n"
      "ChromeHeight=ch\r\nChromeTop=ct\r\nChromeLeft=cl\r\nWordPos=wp\r\nTranslate=1\r\n"
      "Translate2=1\r\nUseAppMode=1\r\n");
  EXPECT_EQ(s.BGColor, "#010203");
  EXPECT_EQ(s.FontColor, "fc");
  EXPECT_EQ(s.BorderColor, "bc");
  EXPECT_EQ(s.Fonts1, "f1");
  EXPECT_EQ(s.Fonts2, "f2");
  EXPECT_EQ(s.Fonts3, "f3");
  EXPECT_EQ(s.SourceLang, "sl");
  EXPECT_EQ(s.DestLang, "dl");
  EXPECT_EQ(s.GoogleChrome, "/opt/b c");
  EXPECT_EQ(s.FontSize, "fs");
  EXPECT_EQ(s.FontWidth, "fw");
  EXPECT_EQ(s.BorderWidth, "bw");
  EXPECT_EQ(s.GASKey, "key");
  EXPECT_EQ(s.ChromeWidth, "cw");
  EXPECT_EQ(s.ChromeHeight, "ch");
  EXPECT_EQ(s.ChromeTop, "ct");
  EXPECT_EQ(s.ChromeLeft, "cl");
  EXPECT_EQ(s.WordPos, "wp");
  EXPECT_TRUE(s.Translate);
  EXPECT_TRUE(s.Translate2);
  EXPECT_TRUE(s.UseAppMode);
}

TEST(ReadAutoLaunchSettings, EmptyValuesStayEmptyAndFlagsParseAsIntegers) {
  // An empty value counts as stored: ChromeWidth becomes "" rather than "800", and GoogleChrome
  // does not fall back to the default path. For flags, 2 and the hexadecimal 0x1 turn the flag on,
  // while the word "true" leaves it off.
  const AutoLaunchSettings s =
      Read("[Auto]\r\nChromeWidth=\r\nGoogleChrome=\r\nBGColor=\r\nTranslate=2\r\n"
           "Translate2=true\r\nUseAppMode=0x1\r\n");
  EXPECT_EQ(s.ChromeWidth, "");
  EXPECT_EQ(s.GoogleChrome, "");
  EXPECT_EQ(s.BGColor, "");
  EXPECT_TRUE(s.Translate);
  EXPECT_FALSE(s.Translate2);
  EXPECT_TRUE(s.UseAppMode);
}

}  // namespace
}  // namespace rvx
