#include "core/page_url.h"

#include "core/language_table.h"
#include "core/value_encoders.h"

namespace rvx {
namespace {

const char* VerticalWord(std::int32_t wordTop) { return wordTop == 0 ? "bottom" : "top"; }

const char* HorizontalWord(std::int32_t wordPos) {
  switch (wordPos) {
    case 0: return "left";
    case 1: return "center";
    case 2: return "right";
    default: return "";
  }
}

void AppendLineStyle(std::string& url, const LineStyle& line, char number) {
  const std::string n(1, number);
  url += "&size" + n + "=" + line.size;
  url += "&weight" + n + "=" + line.weight;
  url += "&color" + n + "=" + ColorToWebHex(line.textColor);
  url += "&st_color" + n + "=" + ColorToWebHex(line.outlineColor);
  url += "&st_width" + n + "=" + line.outlineWidth;
}

}  // namespace

std::string BuildPageUrl(const CaptionSettings& s, UrlPurpose purpose) {
  if (purpose == UrlPurpose::Show && s.UseURL) return s.CompleteURL;

  const bool two = s.Translate2;
  const bool one = !two && s.Translate;
  const bool none = !two && !one;

  std::string url = s.baseurl;
  url += "?recog=" + GetLangCode(s.line(1).language);
  if (!none) url += "&trans=" + GetLangCode(s.line(2).language);
  if (two) url += "&trans2=" + GetLangCode(s.line(3).language);
  url += "&bgcolor=" + ColorToWebHex(s.cl1);
  AppendLineStyle(url, s.line(1), '1');
  if (!none) AppendLineStyle(url, s.line(2), '2');
  if (two) AppendLineStyle(url, s.line(3), '3');
  url += "&speech_text_font=" + s.line(1).fontName;
  // Without translation the show URL still carries line 2's font; the copied one does not.
  if (!none || purpose == UrlPurpose::Show) url += "&trans_text_font=" + s.line(2).fontName;
  if (two) url += "&trans_text2_font=" + s.line(3).fontName;
  url += "&v_align=";
  url += VerticalWord(s.WordTop);
  url += "&align=";
  url += HorizontalWord(s.WordPos);

  if (!s.RemoveWord.empty()) url += "&timer=" + s.RemoveWord;
  if (!s.DelimiteWord.empty()) url += "&short_pause=" + s.DelimiteWord;
  if (s.Bouyomi) url += "&bouyomi=true";
  if (s.NGWORD) url += "&anti_sexual=false";
  if (s.Translate || s.Translate2) url += "&gas_key=" + s.GASKey;
  return url;
}

}  // namespace rvx
