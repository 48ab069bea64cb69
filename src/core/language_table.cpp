#include "core/language_table.h"

namespace rvx {

const std::array<Language, kLanguageCount> LanguageTable{{
    {"アフリカーンス語", "af"},  // 0 Afrikaans
    {"アルバニア語", "sq"},  // 1 Albanian
    {"アムハラ語", "am"},  // 2 Amharic
    {"アラビア文字", "ar"},  // 3 Arabic
    {"アルメニア語", "hy"},  // 4 Armenian
    {"アゼルバイジャン語", "az"},  // 5 Azerbaijani
    {"バスク語", "eu"},  // 6 Basque
    {"ベラルーシ語", "be"},  // 7 Belarusian
    {"ベンガル文字", "bn"},  // 8 Bengali
    {"ボスニア語", "bs"},  // 9 Bosnian
    {"ブルガリア語", "bg"},  // 10 Bulgarian
    {"カタロニア語", "ca"},  // 11 Catalan
    {"セブ語", "ceb"},  // 12 Cebuano
    {"中国語（簡体）", "zh-CN"},  // 13 Chinese (Simplified)
    {"中国語（繁体）", "zh-TW"},  // 14 Chinese (Traditional)
    {"コルシカ語", "co"},  // 15 Corsican
    {"クロアチア語", "hr"},  // 16 Croatian
    {"チェコ語", "cs"},  // 17 Czech
    {"デンマーク語", "da"},  // 18 Danish
    {"オランダ語", "nl"},  // 19 Dutch
    {"英語", "en"},  // 20 English
    {"エスペラント語", "eo"},  // 21 Esperanto
    {"エストニア語", "et"},  // 22 Estonian
    {"フィンランド語", "fi"},  // 23 Finnish
    {"フランス語", "fr"},  // 24 French
    {"フリジア語", "fy"},  // 25 Frisian
    {"ガリシア語", "gl"},  // 26 Galician
    {"グルジア語", "ka"},  // 27 Georgian
    {"ドイツ語", "de"},  // 28 German
    {"ギリシャ語", "el"},  // 29 Greek
    {"グジャラト語", "gu"},  // 30 Gujarati
    {"クレオール語（ハイチ）", "ht"},  // 31 Haitian Creole
    {"ハウサ語", "ha"},  // 32 Hausa
    {"ハワイ語", "haw"},  // 33 Hawaiian
    {"ヘブライ語", "he"},  // 34 Hebrew
    {"ヒンディー語", "hi"},  // 35 Hindi
    {"モン語", "hmn"},  // 36 Hmong
    {"ハンガリー語", "hu"},  // 37 Hungarian
    {"アイスランド語", "is"},  // 38 Icelandic
    {"イボ語", "ig"},  // 39 Igbo
    {"インドネシア語", "id"},  // 40 Indonesian
    {"アイルランド語", "ga"},  // 41 Irish
    {"イタリア語", "it"},  // 42 Italian
    {"日本語", "ja"},  // 43 Japanese
    {"ジャワ語", "jv"},  // 44 Javanese
    {"カンナダ語", "kn"},  // 45 Kannada
    {"カザフ語", "kk"},  // 46 Kazakh
    {"クメール語", "km"},  // 47 Khmer
    {"キニヤルワンダ語", "rw"},  // 48 Kinyarwanda
    {"韓国語", "ko"},  // 49 Korean
    {"クルド語", "ku"},  // 50 Kurdish
    {"キルギス語", "ky"},  // 51 Kyrgyz
    {"ラオ語", "lo"},  // 52 Lao
    {"ラテン語", "la"},  // 53 Latin
    {"ラトビア語", "lv"},  // 54 Latvian
    {"リトアニア語", "lt"},  // 55 Lithuanian
    {"ルクセンブルク語", "lb"},  // 56 Luxembourgish
    {"マケドニア語", "mk"},  // 57 Macedonian
    {"マラガシ語", "mg"},  // 58 Malagasy
    {"マレー語", "ms"},  // 59 Malay
    {"マラヤーラム文字", "ml"},  // 60 Malayalam
    {"マルタ語", "mt"},  // 61 Maltese
    {"マオリ語", "mi"},  // 62 Maori
    {"マラーティー語", "mr"},  // 63 Marathi
    {"モンゴル語", "mn"},  // 64 Mongolian
    {"ミャンマー語（ビルマ語）", "my"},  // 65 Myanmar (Burmese)
    {"ネパール語", "ne"},  // 66 Nepali
    {"ノルウェー語", "no"},  // 67 Norwegian
    {"ニャンジャ語（チェワ語）", "ny"},  // 68 Nyanja (Chichewa)
    {"オリヤ語", "or"},  // 69 Odia
    {"パシュト語", "ps"},  // 70 Pashto
    {"ペルシャ語", "fa"},  // 71 Persian
    {"ポーランド語", "pl"},  // 72 Polish
    {"ポルトガル語（ポルトガル、ブラジル）", "pt"},  // 73 Portuguese
    {"パンジャブ語", "pa"},  // 74 Punjabi
    {"ルーマニア語", "ro"},  // 75 Romanian
    {"ロシア語", "ru"},  // 76 Russian
    {"サモア語", "sm"},  // 77 Samoan
    {"スコットランド ゲール語", "gd"},  // 78 Scots Gaelic
    {"セルビア語", "sr"},  // 79 Serbian
    {"セソト語", "st"},  // 80 Sesotho
    {"ショナ語", "sn"},  // 81 Shona
    {"シンド語", "sd"},  // 82 Sindhi
    {"シンハラ語", "si"},  // 83 Sinhala
    {"スロバキア語", "sk"},  // 84 Slovak
    {"スロベニア語", "sl"},  // 85 Slovenian
    {"ソマリ語", "so"},  // 86 Somali
    {"スペイン語", "es"},  // 87 Spanish
    {"スンダ語", "su"},  // 88 Sundanese
    {"スワヒリ語", "sw"},  // 89 Swahili
    {"スウェーデン語", "sv"},  // 90 Swedish
    {"タガログ語（フィリピン語）", "tl"},  // 91 Tagalog (Filipino)
    {"タジク語", "tg"},  // 92 Tajik
    {"タミル語", "ta"},  // 93 Tamil
    {"タタール語", "tt"},  // 94 Tatar
    {"テルグ語", "te"},  // 95 Telugu
    {"タイ語", "th"},  // 96 Thai
    {"トルコ語", "tr"},  // 97 Turkish
    {"トルクメン語", "tk"},  // 98 Turkmen
    {"ウクライナ語", "uk"},  // 99 Ukrainian
    {"ウルドゥー語", "ur"},  // 100 Urdu
    {"ウイグル語", "ug"},  // 101 Uyghur
    {"ウズベク語", "uz"},  // 102 Uzbek
    {"ベトナム語", "vi"},  // 103 Vietnamese
    {"ウェールズ語", "cy"},  // 104 Welsh
    {"コーサ語", "xh"},  // 105 Xhosa
    {"イディッシュ語", "yi"},  // 106 Yiddish
    {"ヨルバ語", "yo"},  // 107 Yoruba
    {"ズールー語", "zu"},  // 108 Zulu
}};

std::string GetLangCode(std::int32_t index) {
  if (index < 0) return "ja";
  if (index >= kLanguageCount) return {};
  return LanguageTable[index].code;
}

}  // namespace rvx
