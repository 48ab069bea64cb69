#include "auto/legacy_page_url.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

const std::string kDefaultUrl =
    "https://text.example/pikorukaText/text.html?recog=ja&trans=en&bgcolor=Lightgreen&size=20"
    "&weight=900&color=White&st_color=Red&st_width=2&speech_text_font=MS GOTHIC&v_align=Bottom";

TEST(BuildLegacyPageUrl, DefaultsGiveTheBasePiecesOnly) {
  EXPECT_EQ(BuildLegacyPageUrl(AutoLaunchSettings{}, "text.example"), kDefaultUrl);
}

TEST(BuildLegacyPageUrl, TranslationPiecesAreIndependent) {
  const struct {
    bool translate, translate2;
    std::string tail;
  } cases[] = {
      {false, false, ""},
      {true, false, "&trans_text_font=F2&gas_key="},
      {false, true, "&trans_text2_font=F3"},
      {true, true, "&trans_text_font=F2&gas_key=&trans_text2_font=F3"},
  };
  for (const auto& c : cases) {
    AutoLaunchSettings settings;
    settings.Fonts2 = "F2";
    settings.Fonts3 = "F3";
    settings.Translate = c.translate;
    settings.Translate2 = c.translate2;
    EXPECT_EQ(BuildLegacyPageUrl(settings, "text.example"), kDefaultUrl + c.tail)
        << c.translate << c.translate2;
  }
}

TEST(BuildLegacyPageUrl, ValuesGoInAsStored) {
  const AutoLaunchSettings settings{
      .BGColor = "#00FF00", .FontColor = "c", .BorderColor = "", .Fonts1 = "Noto%20Sans",
      .Fonts2 = "a b", .Fonts3 = "f3", .SourceLang = "zh-TW", .DestLang = "x&y=z",
      .GoogleChrome = "/unused", .FontSize = " 7", .FontWidth = "-1", .BorderWidth = "0",
      .GASKey = "AKfy+/=", .WordPos = "top", .Translate = true, .Translate2 = true};
  EXPECT_EQ(BuildLegacyPageUrl(settings, "h"),
            "https://h/pikorukaText/text.html?recog=zh-TW&trans=x&y=z&bgcolor=#00FF00&size= 7"
            "&weight=-1&color=c&st_color=&st_width=0&speech_text_font=Noto%20Sans&v_align=top"
            "&trans_text_font=a b&gas_key=AKfy+/=&trans_text2_font=f3");
}

}  // namespace
}  // namespace rvx
