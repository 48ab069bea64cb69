/*
 * Checks the composed address as exact text, so a change in the order, spelling or presence of a
 * query piece fails here. Each test starts from the same default settings, changes a few fields
 * and compares either the whole query or its end. Show and Copy are compared where they should
 * agree and where they should differ.
 */
#include "core/page_url.h"

#include <gtest/gtest.h>

#include <string>

namespace rvx {
namespace {

constexpr const char* kBase = "https://captions.example/pikorukaMain/main.html";

// Font names are set on all three lines, so a font piece that wrongly appears or goes missing
// shows up in the expected text.
CaptionSettings Defaults() {
  CaptionSettings s;
  s.mainPageUrl = kBase;
  for (auto& line : s.lines) line.fontName = "Tahoma";
  return s;
}

std::string Query(const CaptionSettings& s, UrlPurpose purpose) {
  const std::string url = BuildPageUrl(s, purpose);
  // A failed EXPECT does not stop the test, so the substr below still runs and cuts by length
  // alone.
  EXPECT_EQ(url.rfind(kBase, 0), 0u) << url;
  return url.substr(std::string(kBase).size());
}

TEST(BuildPageUrl, DefaultsGiveTheNoTranslationForms) {
  const CaptionSettings s = Defaults();
  // Both translation switches start off, so neither "&trans=" nor "&gas_key=" appears, while the
  // default pause of 750 still adds its piece.
  EXPECT_EQ(Query(s, UrlPurpose::Show),
            "?recog=ja&bgcolor=#00FF00&size1=20&weight1=900&color1=#000000&st_color1=#000000"
            "&st_width1=2&speech_text_font=Tahoma&trans_text_font=Tahoma&v_align=bottom"
            "&align=center&short_pause=750");
  EXPECT_EQ(Query(s, UrlPurpose::Copy),
            "?recog=ja&bgcolor=#00FF00&size1=20&weight1=900&color1=#000000&st_color1=#000000"
            "&st_width1=2&speech_text_font=Tahoma&v_align=bottom&align=center&short_pause=750");
}

TEST(BuildPageUrl, TwoTranslationsCarryEveryLine) {
  CaptionSettings s = Defaults();
  s.translateTwice = true;
  // Colours hold red in the lowest byte: 255 is 0x0000FF and comes out as #FF0000.
  s.line(3).textColor = 255;
  const std::string expected =
      "?recog=ja&trans=en&trans2=zh-TW&bgcolor=#00FF00&size1=20&weight1=900&color1=#000000"
      "&st_color1=#000000&st_width1=2&size2=20&weight2=900&color2=#000000&st_color2=#000000"
      "&st_width2=2&size3=20&weight3=900&color3=#FF0000&st_color3=#000000&st_width3=2"
      "&speech_text_font=Tahoma&trans_text_font=Tahoma&trans_text2_font=Tahoma&v_align=bottom"
      "&align=center&short_pause=750&gas_key=";
  // The deploy ID is empty here, yet "&gas_key=" is still written because translation is on.
  EXPECT_EQ(Query(s, UrlPurpose::Show), expected);
  EXPECT_EQ(Query(s, UrlPurpose::Copy), expected);
  s.translate = true;  // the second switch wins whatever the first holds
  EXPECT_EQ(Query(s, UrlPurpose::Show), expected);
}

TEST(BuildPageUrl, OneTranslationCarriesLinesOneAndTwo) {
  CaptionSettings s = Defaults();
  s.translate = true;
  s.deployId = "AKfy-123";
  // The values are positional and depend on the order of LineStyle's fields: language 24 gives
  // "fr", and the last two are the text colour, then the outline colour, each with its bytes
  // reversed in the address.
  s.line(2) = {24, 0, "F2", "30", "500", "4", 0x0000FF, 0xFF0000};
  const std::string expected =
      "?recog=ja&trans=fr&bgcolor=#00FF00&size1=20&weight1=900&color1=#000000"
      "&st_color1=#000000&st_width1=2&size2=30&weight2=500&color2=#FF0000&st_color2=#0000FF"
      "&st_width2=4&speech_text_font=Tahoma&trans_text_font=F2&v_align=bottom&align=center"
      "&short_pause=750&gas_key=AKfy-123";
  EXPECT_EQ(Query(s, UrlPurpose::Show), expected);
  EXPECT_EQ(Query(s, UrlPurpose::Copy), expected);
}

TEST(BuildPageUrl, TailPiecesComeInOrderWhenTheyApply) {
  const struct {
    const char* removeWord;
    const char* delimiteWord;
    bool bouyomi, ngword;
    const char* tail;
  } cases[] = {
      {"", "", false, false, "&align=center"},
      {"3000", "", false, false, "&align=center&timer=3000"},
      {"", " ", false, false, "&align=center&short_pause= "},  // blanks count as present
      {"3000", "750", true, true, "&align=center&timer=3000&short_pause=750&bouyomi=true&anti_sexual=false"},
      {"", "", false, true, "&align=center&anti_sexual=false"},
  };
  for (const auto& c : cases) {
    CaptionSettings s = Defaults();
    s.removeDelay = c.removeWord;
    // Set in every case, because the default of 750 would otherwise add a short_pause piece to the
    // cases that expect none.
    s.sentencePause = c.delimiteWord;
    s.bouyomiLink = c.bouyomi;
    s.sensitiveWordsOff = c.ngword;
    const std::string url = BuildPageUrl(s, UrlPurpose::Copy);
    // "&align=" cannot match inside "&v_align=", so the cut starts at the horizontal word and
    // keeps everything after it.
    EXPECT_EQ(url.substr(url.find("&align=")), c.tail);
  }
}

TEST(BuildPageUrl, PlacementWords) {
  const struct { std::int32_t wordTop, wordPos; const char* end; } cases[] = {
      {0, 0, "&v_align=bottom&align=left"}, {1, 1, "&v_align=top&align=center"},
      {-1, 2, "&v_align=top&align=right"},  {7, -1, "&v_align=top&align="},
      {0, 3, "&v_align=bottom&align="},
  };
  for (const auto& c : cases) {
    CaptionSettings s = Defaults();
    // With the pause empty and the other tail settings at their defaults, nothing follows the
    // alignment words, so the end can be compared exactly.
    s.sentencePause.clear();
    s.verticalAlignment = c.wordTop;
    s.horizontalAlignment = c.wordPos;
    const std::string url = BuildPageUrl(s, UrlPurpose::Show);
    EXPECT_EQ(url.substr(url.find("&v_align=")), c.end);
  }
}

TEST(BuildPageUrl, TypedUrlReplacesTheShowUrlOnly) {
  CaptionSettings s = Defaults();
  s.useCompleteUrl = true;
  s.translate = true;
  s.completeUrl = "https://elsewhere.example/page?x=1";
  EXPECT_EQ(BuildPageUrl(s, UrlPurpose::Show), s.completeUrl);
  s.useCompleteUrl = false;
  const std::string composed = BuildPageUrl(s, UrlPurpose::Show);
  s.useCompleteUrl = true;
  EXPECT_EQ(BuildPageUrl(s, UrlPurpose::Copy), composed);
  // The switch alone decides: an empty typed URL is returned as it is, with no fall back to the
  // composed one.
  s.completeUrl.clear();
  EXPECT_EQ(BuildPageUrl(s, UrlPurpose::Show), "");
}

TEST(BuildPageUrl, ValuesGoInUntouched) {
  CaptionSettings s = Defaults();
  s.line(1).size = "abc";
  s.line(1).weight = "1000";
  s.line(1).outlineWidth = "";
  // All bits are set in -1; the three colour bytes give #FFFFFF and the top byte does not show.
  s.backgroundColor = -1;
  const std::string url = BuildPageUrl(s, UrlPurpose::Show);
  // The closing "&" proves that the empty outline width keeps its key and adds no value.
  EXPECT_NE(url.find("&bgcolor=#FFFFFF&size1=abc&weight1=1000&color1=#000000&st_color1=#000000&st_width1=&"),
            std::string::npos)
      << url;
}

}  // namespace
}  // namespace rvx
