/*
 * Pins the language table against a full copy of its rows and checks the lookup from index to code
 * at its edges. One test walks LanguageTable and the copy side by side and asks GetLangCode for
 * the same row each time. The other gives GetLangCode indexes inside and outside the table. An
 * intended change to a row has to be made in both tables, and a row added at the end also moves
 * the edge cases 108 and 109.
 */
#include "core/language_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <string>

namespace rvx {
namespace {

// The caption page's languages in the order of the window's language box. The settings file
// stores the row index, so a row that moves or changes its code changes the language of every
// stored setting, and a code the page does not know leaves that caption line without speech.
struct ExpectedLanguage {
  // Compared byte for byte, so a full-width bracket replaced by an ASCII one counts as a
  // difference.
  const char* listText;
  // Checked twice for each row: against the table's own field and against what GetLangCode
  // returns.
  const char* code;
  const char* englishName;
};
// The row count comes from the initialisers and not from kLanguageCount, so it is an independent
// count: rows 0 to 108 make 109. The trailing numbers are only comments; the position in the array
// sets the index.
constexpr ExpectedLanguage kCaptionPageLanguages[] = {
      {"アフリカーンス語", "af", "Afrikaans"},  // 0
      {"アルバニア語", "sq", "Albanian"},  // 1
      {"アムハラ語", "am", "Amharic"},  // 2
      {"アラビア文字", "ar", "Arabic"},  // 3
      {"アルメニア語", "hy", "Armenian"},  // 4
      {"アゼルバイジャン語", "az", "Azerbaijani"},  // 5
      {"バスク語", "eu", "Basque"},  // 6
      {"ベラルーシ語", "be", "Belarusian"},  // 7
      {"ベンガル文字", "bn", "Bengali"},  // 8
      {"ボスニア語", "bs", "Bosnian"},  // 9
      {"ブルガリア語", "bg", "Bulgarian"},  // 10
      {"カタロニア語", "ca", "Catalan"},  // 11
      {"セブ語", "ceb", "Cebuano"},  // 12
      {"中国語（簡体）", "zh-CN", "Chinese (Simplified)"},  // 13
      {"中国語（繁体）", "zh-TW", "Chinese (Traditional)"},  // 14
      {"コルシカ語", "co", "Corsican"},  // 15
      {"クロアチア語", "hr", "Croatian"},  // 16
      {"チェコ語", "cs", "Czech"},  // 17
      {"デンマーク語", "da", "Danish"},  // 18
      {"オランダ語", "nl", "Dutch"},  // 19
      {"英語", "en", "English"},  // 20
      {"エスペラント語", "eo", "Esperanto"},  // 21
      {"エストニア語", "et", "Estonian"},  // 22
      {"フィンランド語", "fi", "Finnish"},  // 23
      {"フランス語", "fr", "French"},  // 24
      {"フリジア語", "fy", "Frisian"},  // 25
      {"ガリシア語", "gl", "Galician"},  // 26
      {"グルジア語", "ka", "Georgian"},  // 27
      {"ドイツ語", "de", "German"},  // 28
      {"ギリシャ語", "el", "Greek"},  // 29
      {"グジャラト語", "gu", "Gujarati"},  // 30
      {"クレオール語（ハイチ）", "ht", "Haitian Creole"},  // 31
      {"ハウサ語", "ha", "Hausa"},  // 32
      {"ハワイ語", "haw", "Hawaiian"},  // 33
      {"ヘブライ語", "he", "Hebrew"},  // 34
      {"ヒンディー語", "hi", "Hindi"},  // 35
      {"モン語", "hmn", "Hmong"},  // 36
      {"ハンガリー語", "hu", "Hungarian"},  // 37
      {"アイスランド語", "is", "Icelandic"},  // 38
      {"イボ語", "ig", "Igbo"},  // 39
      {"インドネシア語", "id", "Indonesian"},  // 40
      {"アイルランド語", "ga", "Irish"},  // 41
      {"イタリア語", "it", "Italian"},  // 42
      {"日本語", "ja", "Japanese"},  // 43
      {"ジャワ語", "jv", "Javanese"},  // 44
      {"カンナダ語", "kn", "Kannada"},  // 45
      {"カザフ語", "kk", "Kazakh"},  // 46
      {"クメール語", "km", "Khmer"},  // 47
      {"キニヤルワンダ語", "rw", "Kinyarwanda"},  // 48
      {"韓国語", "ko", "Korean"},  // 49
      {"クルド語", "ku", "Kurdish"},  // 50
      {"キルギス語", "ky", "Kyrgyz"},  // 51
      {"ラオ語", "lo", "Lao"},  // 52
      {"ラテン語", "la", "Latin"},  // 53
      {"ラトビア語", "lv", "Latvian"},  // 54
      {"リトアニア語", "lt", "Lithuanian"},  // 55
      {"ルクセンブルク語", "lb", "Luxembourgish"},  // 56
      {"マケドニア語", "mk", "Macedonian"},  // 57
      {"マラガシ語", "mg", "Malagasy"},  // 58
      {"マレー語", "ms", "Malay"},  // 59
      {"マラヤーラム文字", "ml", "Malayalam"},  // 60
      {"マルタ語", "mt", "Maltese"},  // 61
      {"マオリ語", "mi", "Maori"},  // 62
      {"マラーティー語", "mr", "Marathi"},  // 63
      {"モンゴル語", "mn", "Mongolian"},  // 64
      {"ミャンマー語（ビルマ語）", "my", "Myanmar (Burmese)"},  // 65
      {"ネパール語", "ne", "Nepali"},  // 66
      {"ノルウェー語", "no", "Norwegian"},  // 67
      {"ニャンジャ語（チェワ語）", "ny", "Nyanja (Chichewa)"},  // 68
      {"オリヤ語", "or", "Odia"},  // 69
      {"パシュト語", "ps", "Pashto"},  // 70
      {"ペルシャ語", "fa", "Persian"},  // 71
      {"ポーランド語", "pl", "Polish"},  // 72
      {"ポルトガル語（ポルトガル、ブラジル）", "pt", "Portuguese"},  // 73
      {"パンジャブ語", "pa", "Punjabi"},  // 74
      {"ルーマニア語", "ro", "Romanian"},  // 75
      {"ロシア語", "ru", "Russian"},  // 76
      {"サモア語", "sm", "Samoan"},  // 77
      {"スコットランド ゲール語", "gd", "Scots Gaelic"},  // 78
      {"セルビア語", "sr", "Serbian"},  // 79
      {"セソト語", "st", "Sesotho"},  // 80
      {"ショナ語", "sn", "Shona"},  // 81
      {"シンド語", "sd", "Sindhi"},  // 82
      {"シンハラ語", "si", "Sinhala"},  // 83
      {"スロバキア語", "sk", "Slovak"},  // 84
      {"スロベニア語", "sl", "Slovenian"},  // 85
      {"ソマリ語", "so", "Somali"},  // 86
      {"スペイン語", "es", "Spanish"},  // 87
      {"スンダ語", "su", "Sundanese"},  // 88
      {"スワヒリ語", "sw", "Swahili"},  // 89
      {"スウェーデン語", "sv", "Swedish"},  // 90
      {"タガログ語（フィリピン語）", "tl", "Tagalog (Filipino)"},  // 91
      {"タジク語", "tg", "Tajik"},  // 92
      {"タミル語", "ta", "Tamil"},  // 93
      {"タタール語", "tt", "Tatar"},  // 94
      {"テルグ語", "te", "Telugu"},  // 95
      {"タイ語", "th", "Thai"},  // 96
      {"トルコ語", "tr", "Turkish"},  // 97
      {"トルクメン語", "tk", "Turkmen"},  // 98
      {"ウクライナ語", "uk", "Ukrainian"},  // 99
      {"ウルドゥー語", "ur", "Urdu"},  // 100
      {"ウイグル語", "ug", "Uyghur"},  // 101
      {"ウズベク語", "uz", "Uzbek"},  // 102
      {"ベトナム語", "vi", "Vietnamese"},  // 103
      {"ウェールズ語", "cy", "Welsh"},  // 104
      {"コーサ語", "xh", "Xhosa"},  // 105
      {"イディッシュ語", "yi", "Yiddish"},  // 106
      {"ヨルバ語", "yo", "Yoruba"},  // 107
      {"ズールー語", "zu", "Zulu"},  // 108
};

// Compares by position, not by code: if rows 13 and 14 changed places, both codes would still be
// valid, but index 13 would give zh-TW instead of zh-CN and both rows would fail.
TEST(LanguageTable, EveryRowHasItsPlaceTextsAndCode) {
  // Ends the test on a mismatch, because the loop uses one index for both arrays and would read
  // past the end of a shorter copy. LanguageTable has the size kLanguageCount even when fewer rows
  // are initialised, so a dropped row shows up in the comparisons below and not here.
  ASSERT_EQ(LanguageTable.size(), std::size(kCaptionPageLanguages));
  for (size_t index = 0; index < LanguageTable.size(); ++index) {
    // The checks below do not stop the loop, so one run reports each row that differs, and this
    // tells them apart.
    SCOPED_TRACE("row " + std::to_string(index));
    const ExpectedLanguage& expected = kCaptionPageLanguages[index];
    // STREQ compares the characters; EXPECT_EQ on two const char* would compare addresses.
    EXPECT_STREQ(LanguageTable[index].listText, expected.listText);
    EXPECT_STREQ(LanguageTable[index].code, expected.code);
    EXPECT_STREQ(LanguageTable[index].englishName, expected.englishName);
    // GetLangCode returns a std::string, so EXPECT_EQ compares text here.
    EXPECT_EQ(GetLangCode(static_cast<std::int32_t>(index)), expected.code);
  }
}

// Pins both sides of each limit: -1 falls back to ja, 0 is the first row, 108 is the last, and 109
// is the first past it and gives the empty text. The two extreme values must be caught by the
// range checks before the array is indexed. Row 43 also gives ja, but from the table.
TEST(GetLangCode, MapsEveryIndex) {
  const struct { std::int32_t index; const char* code; } cases[] = {
      {INT_MIN, "ja"}, {-1, "ja"}, {0, "af"}, {14, "zh-TW"}, {20, "en"}, {43, "ja"},
      {108, "zu"},     {109, ""},  {INT_MAX, ""},
  };
  // The index goes into the message because three cases expect ja, so the value alone would not
  // tell which one failed.
  for (const auto& c : cases) EXPECT_EQ(GetLangCode(c.index), c.code) << c.index;
}

}  // namespace
}  // namespace rvx
