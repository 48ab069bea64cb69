#include "auto/legacy_page_url.h"

namespace rvx {

std::string BuildLegacyPageUrl(const AutoLaunchSettings& s, std::string_view textHost) {
  std::string url = "https://";
  url += textHost;
  url += "/pikorukaText/text.html?recog=" + s.SourceLang;
  url += "&trans=" + s.DestLang;
  url += "&bgcolor=" + s.BGColor;
  url += "&size=" + s.FontSize;
  url += "&weight=" + s.FontWidth;
  url += "&color=" + s.FontColor;
  url += "&st_color=" + s.BorderColor;
  url += "&st_width=" + s.BorderWidth;
  url += "&speech_text_font=" + s.Fonts1;
  url += "&v_align=" + s.WordPos;
  // The page takes no language for the second translation, only its font; the
  // two translation pieces are independent of each other.
  if (s.Translate) url += "&trans_text_font=" + s.Fonts2 + "&gas_key=" + s.GASKey;
  if (s.Translate2) url += "&trans_text2_font=" + s.Fonts3;
  return url;
}

}  // namespace rvx
