/*
 * Pins the legacy page address character by character: the base address from default settings, the
 * optional translation tails appended to it, and awkward values that must pass through unchanged.
 */
#include "auto/legacy_page_url.h"

#include <gtest/gtest.h>

namespace rvx {
namespace {

// Spells the defaults out instead of using their constants, so a changed default or a reordered
// query piece fails here.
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
    settings.font2 = "F2";
    settings.font3 = "F3";
    settings.translate = c.translate;
    settings.translateTwice = c.translate2;
    EXPECT_EQ(BuildLegacyPageUrl(settings, "text.example"), kDefaultUrl + c.tail)
        << c.translate << c.translate2;
  }
}

TEST(BuildLegacyPageUrl, ValuesGoInAsStored) {
  // The colour holds a # and the target language & and =, so escaping any of them would change the
  // expected text. The browser path must not show up in it.
  const AutoLaunchSettings settings{
      .backgroundColor = "#00FF00", .textColor = "c", .outlineColor = "", .font1 = "Noto%20Sans",
      .font2 = "a b", .font3 = "f3", .sourceLanguage = "zh-TW", .targetLanguage = "x&y=z",
      .browserPath = "/unused", .size = " 7", .weight = "-1", .outlineWidth = "0",
      .deployId = "AKfy+/=", .verticalPosition = "top", .translate = true, .translateTwice = true};
  EXPECT_EQ(BuildLegacyPageUrl(settings, "h"),
            "https://h/pikorukaText/text.html?recog=zh-TW&trans=x&y=z&bgcolor=#00FF00&size= 7"
            "&weight=-1&color=c&st_color=&st_width=0&speech_text_font=Noto%20Sans&v_align=top"
            "&trans_text_font=a b&gas_key=AKfy+/=&trans_text2_font=f3");
}

}  // namespace
}  // namespace rvx
