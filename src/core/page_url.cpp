/*
 * Composes the caption page's address by appending to one string, so the order of the statements
 * is the order of the query. The translation switches decide how many caption lines take part, and
 * the language, style and font pieces follow that choice. Pieces that hang on a single setting
 * come from the settings table near the end, with only the deploy ID after them.
 */
#include "core/page_url.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "core/language_table.h"
#include "core/settings_table.h"
#include "core/value_encoders.h"

namespace rvx {
namespace {

// Any value but 0 gives "top", so -1 does too.
const char* VerticalWord(std::int32_t wordTop) { return wordTop == 0 ? "bottom" : "top"; }

// An index outside 0 to 2 gives an empty word, which leaves "&align=" without a value.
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

// The pieces that settings give by themselves (their rows' `page`), in their order.
void AppendSettingPieces(std::string& url, const CaptionSettings& s) {
  std::vector<const SettingRow*> rows;
  for (const SettingRow& row : SettingsTable())
    if (row.page.place > 0) rows.push_back(&row);
  // The table follows the settings file's order, where places 3 and 4 come before 1 and 2; sorting
  // by place gives timer, short_pause, bouyomi, anti_sexual.
  std::ranges::sort(rows, {}, [](const SettingRow* row) { return row->page.place; });
  for (const SettingRow* row : rows) {
    VisitField(s, *row, 0, [&](const auto& value) {
      using Value = std::remove_cvref_t<decltype(value)>;
      // A numeric field matches neither branch and adds nothing.
      if constexpr (std::is_same_v<Value, bool>) {
        if (value) url += row->page.query;
      } else if constexpr (std::is_same_v<Value, std::string>) {
        if (!value.empty()) url.append(row->page.query).append(value);
      }
    });
  }
}

}  // namespace

std::string BuildPageUrl(const CaptionSettings& s, UrlPurpose purpose) {
  if (purpose == UrlPurpose::Show && s.useCompleteUrl) return s.completeUrl;

  // translateTwice wins: with both switches on, two is true and one is false, so exactly one of
  // the three holds.
  const bool two = s.translateTwice;
  const bool one = !two && s.translate;
  const bool none = !two && !one;

  std::string url = s.mainPageUrl;
  url += "?recog=" + GetLangCode(s.line(1).language);
  if (!none) url += "&trans=" + GetLangCode(s.line(2).language);
  if (two) url += "&trans2=" + GetLangCode(s.line(3).language);
  url += "&bgcolor=" + ColorToWebHex(s.backgroundColor);
  AppendLineStyle(url, s.line(1), '1');
  if (!none) AppendLineStyle(url, s.line(2), '2');
  if (two) AppendLineStyle(url, s.line(3), '3');
  url += "&speech_text_font=" + s.line(1).fontName;
  // Without translation the show URL still carries line 2's font; the copied one does not.
  if (!none || purpose == UrlPurpose::Show) url += "&trans_text_font=" + s.line(2).fontName;
  if (two) url += "&trans_text2_font=" + s.line(3).fontName;
  url += "&v_align=";
  url += VerticalWord(s.verticalAlignment);
  url += "&align=";
  url += HorizontalWord(s.horizontalAlignment);

  AppendSettingPieces(url, s);
  if (s.translate || s.translateTwice) url += "&gas_key=" + s.deployId;
  return url;
}

}  // namespace rvx
