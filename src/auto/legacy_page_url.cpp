#include "auto/legacy_page_url.h"

namespace rvx {

std::string BuildLegacyPageUrl(const AutoLaunchSettings& s, std::string_view textHost) {
  std::string url = "https://";
  url += textHost;
  url += "/pikorukaText/text.html?recog=" + s.sourceLanguage;
  url += "&trans=" + s.targetLanguage;
  url += "&bgcolor=" + s.backgroundColor;
  url += "&size=" + s.size;
  url += "&weight=" + s.weight;
  url += "&color=" + s.textColor;
  url += "&st_color=" + s.outlineColor;
  url += "&st_width=" + s.outlineWidth;
  url += "&speech_text_font=" + s.font1;
  url += "&v_align=" + s.verticalPosition;
  // The page takes no language for the second translation, only its font; the
  // two translation pieces are independent of each other.
  if (s.translate) url += "&trans_text_font=" + s.font2 + "&gas_key=" + s.deployId;
  if (s.translateTwice) url += "&trans_text2_font=" + s.font3;
  return url;
}

}  // namespace rvx
