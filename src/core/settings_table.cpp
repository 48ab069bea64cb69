#include "core/settings_table.h"

#include "core/setting_defaults.h"

namespace rvx {
namespace {

using S = CaptionSettings;
using L = LineStyle;
using A = AutoLaunchSettings;
using C = ControlId;

constexpr std::string_view kHorizontalNames[] = {"left", "center", "right"};
constexpr std::string_view kVerticalNames[] = {"bottom", "top"};

// In the order of the "Settings" section; the "Auto" copies carry their own order.
constexpr SettingRow kSettings[] = {
    {.field = &S::backgroundColor,
     .settings = {.stored = Stored::Number, .keys = {"BGColor"}},
     .autoCopy = {.stored = Stored::WebColor, .place = 1},
     .autoReads = {{{.into = &A::backgroundColor, .byDefault = kDefaultAutoBackgroundColor}}},
     .byDefault = {kDefaultBackgroundColor},
     .control = C::BackgroundColorButton,
     .shown = Shown::ColorButton},
    // The unattended launch takes one text colour for all lines, from a key
    // the window does not write.
    {.field = &L::textColor,
     .settings = {.stored = Stored::Number, .keys = {"FontColor1", "FontColor2", "FontColor3"}},
     .autoCopy = {.stored = Stored::WebColor, .place = 2},
     .autoReads = {{{.into = &A::textColor, .key = "FontColor", .byDefault = kDefaultAutoTextColor}}},
     .control = C::TextColorButton,
     .shown = Shown::ColorButton},
    {.field = &L::outlineColor,
     .settings = {.stored = Stored::Number, .keys = {"BorderColor1", "BorderColor2", "BorderColor3"}},
     .autoCopy = {.stored = Stored::WebColor, .place = 3},
     .autoReads = {{{.into = &A::outlineColor, .key = "BorderColor",
                    .byDefault = kDefaultAutoOutlineColor}}},
     .control = C::OutlineColorButton,
     .shown = Shown::ColorButton},
    // The window keeps the font list's index; the unattended launch takes the
    // name (fontName's row) under the same keys.
    {.field = &L::fontIndex,
     .settings = {.stored = Stored::Number, .keys = {"Fonts1", "Fonts2", "Fonts3"}},
     .control = C::FontBox,
     .shown = Shown::LineBox},
    // Named by the pick in the font box; a load sets it from the list entry at
    // the line's index, so the window never reads it back.
    {.field = &L::fontName,
     .autoCopy = {.stored = Stored::PageFontName, .keys = {"Fonts1", "Fonts2", "Fonts3"}, .place = 7},
     .autoReads = {{{.into = &A::font1, .byDefault = kDefaultAutoFont},
                    {.into = &A::font2, .byDefault = kDefaultAutoFont},
                    {.into = &A::font3, .byDefault = kDefaultAutoFont}}}},
    // The font box's text as the save finds it, for pages that take one font.
    {.autoCopy = {.stored = Stored::FontBoxText, .keys = {"Font"}, .place = 4}},
    // The unattended launch's page takes no language for line 3.
    {.field = &L::language,
     .settings = {.stored = Stored::Number, .keys = {"SourceLang", "DestLang", "DestLang2"}},
     .autoCopy = {.stored = Stored::LanguageCode, .place = 5},
     .autoReads = {{{.into = &A::sourceLanguage, .byDefault = kDefaultAutoSourceLanguage},
                    {.into = &A::targetLanguage, .byDefault = kDefaultAutoTargetLanguage}}},
     .byDefault = {kDefaultLanguages[0], kDefaultLanguages[1], kDefaultLanguages[2]},
     .control = C::LanguageBox,
     .shown = Shown::LineBox},
    {.field = &S::browserPath,
     .settings = {.stored = Stored::Text, .keys = {"GoogleChrome"}},
     .autoCopy = {.stored = Stored::Text, .place = 6},
     .autoReads = {{{.into = &A::browserPath}}},
     .control = C::BrowserPathEdit,
     .shown = Shown::TextBox},
    // The unattended launch takes one size, weight and outline for all lines,
    // from keys the window does not write.
    {.field = &L::size,
     .settings = {.stored = Stored::Text, .keys = {"FontSize1", "FontSize2", "FontSize3"}},
     .autoCopy = {.stored = Stored::Text, .place = 8},
     .autoReads = {{{.into = &A::size, .key = "FontSize", .byDefault = kDefaultSize}}},
     .byDefault = {kDefaultSize, kDefaultSize, kDefaultSize},
     .control = C::SizeEdit,
     .shown = Shown::LineBox},
    {.field = &L::weight,
     .settings = {.stored = Stored::Text, .keys = {"FontWidth1", "FontWidth2", "FontWidth3"}},
     .autoCopy = {.stored = Stored::Text, .place = 9},
     .autoReads = {{{.into = &A::weight, .key = "FontWidth", .byDefault = kDefaultWeight}}},
     .byDefault = {kDefaultWeight, kDefaultWeight, kDefaultWeight},
     .control = C::WeightEdit,
     .shown = Shown::LineBox},
    {.field = &L::outlineWidth,
     .settings = {.stored = Stored::Text, .keys = {"BorderWidth1", "BorderWidth2", "BorderWidth3"}},
     .autoCopy = {.stored = Stored::Text, .place = 10},
     .autoReads = {{{.into = &A::outlineWidth, .key = "BorderWidth", .byDefault = kDefaultOutlineWidth}}},
     .byDefault = {kDefaultOutlineWidth, kDefaultOutlineWidth, kDefaultOutlineWidth},
     .control = C::OutlineWidthEdit,
     .shown = Shown::LineBox},
    {.field = &S::deployId,
     .settings = {.stored = Stored::Text, .keys = {"GASKey"}},
     .autoCopy = {.stored = Stored::Text, .place = 11},
     .autoReads = {{{.into = &A::deployId}}},
     .control = C::DeployIdEdit,
     .shown = Shown::TextBox},
    {.field = &S::windowWidth,
     .settings = {.stored = Stored::Text, .keys = {"ChromeWidth"}},
     .autoCopy = {.stored = Stored::Text, .place = 12},
     .autoReads = {{{.into = &A::windowWidth, .byDefault = kDefaultWindowWidth}}},
     .byDefault = {kDefaultWindowWidth},
     .control = C::WindowWidthEdit,
     .shown = Shown::TextBox},
    {.field = &S::windowHeight,
     .settings = {.stored = Stored::Text, .keys = {"ChromeHeight"}},
     .autoCopy = {.stored = Stored::Text, .place = 13},
     .autoReads = {{{.into = &A::windowHeight, .byDefault = kDefaultWindowHeight}}},
     .byDefault = {kDefaultWindowHeight},
     .control = C::WindowHeightEdit,
     .shown = Shown::TextBox},
    // "ChromeTop" holds the browser window's x and "ChromeLeft" its y: the
    // names are swapped, the values are not, and files already written keep
    // their meaning.
    {.field = &S::windowX,
     .settings = {.stored = Stored::Text, .keys = {"ChromeTop"}},
     .autoCopy = {.stored = Stored::Text, .place = 14},
     .autoReads = {{{.into = &A::windowX, .byDefault = kDefaultWindowX}}},
     .byDefault = {kDefaultWindowX},
     .control = C::WindowXEdit,
     .shown = Shown::TextBox},
    {.field = &S::windowY,
     .settings = {.stored = Stored::Text, .keys = {"ChromeLeft"}},
     .autoCopy = {.stored = Stored::Text, .place = 15},
     .autoReads = {{{.into = &A::windowY, .byDefault = kDefaultWindowY}}},
     .byDefault = {kDefaultWindowY},
     .control = C::WindowYEdit,
     .shown = Shown::TextBox},
    {.field = &S::horizontalAlignment,
     .settings = {.stored = Stored::ChoiceIndex, .keys = {"WordPos"}},
     .autoCopy = {.stored = Stored::ChoiceName, .keys = {"WordPosL"}, .place = 18},
     .byDefault = {kDefaultHorizontalAlignment},
     .choices = kHorizontalNames,
     .control = C::HorizontalAlignmentGroup,
     .shown = Shown::Choice},
    // The unattended launch reads its vertical position from "WordPos", the
    // key that holds the horizontal one in "Settings"; the window writes no
    // such key in "Auto".
    {.field = &S::verticalAlignment,
     .settings = {.stored = Stored::ChoiceIndex, .keys = {"WordTop"}},
     .autoCopy = {.stored = Stored::ChoiceName, .keys = {"WordPosT"}, .place = 19},
     .autoReads = {{{.into = &A::verticalPosition, .key = "WordPos",
                    .byDefault = kDefaultAutoVerticalPosition}}},
     .byDefault = {kDefaultVerticalAlignment},
     .choices = kVerticalNames,
     .control = C::VerticalAlignmentGroup,
     .shown = Shown::Choice},
    {.field = &S::translate,
     .settings = {.stored = Stored::Flag, .keys = {"Translate"}},
     .autoCopy = {.stored = Stored::Flag, .place = 20},
     .autoReads = {{{.into = &A::translate}}},
     .control = C::TranslateCheck,
     .shown = Shown::CheckBox},
    {.field = &S::appMode,
     .settings = {.stored = Stored::Flag, .keys = {"UseAppMode"}},
     .autoCopy = {.stored = Stored::Flag, .place = 21},
     .autoReads = {{{.into = &A::appMode}}},
     .control = C::AppModeCheck,
     .shown = Shown::CheckBox},
    {.field = &S::translateTwice,
     .settings = {.stored = Stored::Flag, .keys = {"Translate2"}},
     .autoCopy = {.stored = Stored::Flag, .place = 22},
     .autoReads = {{{.into = &A::translateTwice}}},
     .control = C::TranslateTwiceCheck,
     .shown = Shown::CheckBox},
    {.field = &S::bouyomiLink,
     .settings = {.stored = Stored::Flag, .keys = {"Bouyomi"}},
     .autoCopy = {.stored = Stored::Flag, .place = 23},
     .page = {.query = "&bouyomi=true", .place = 3},
     .control = C::BouyomiLinkCheck,
     .shown = Shown::CheckBox},
    {.field = &S::sensitiveWordsOff,
     .settings = {.stored = Stored::Flag, .keys = {"NGWORD"}},
     .autoCopy = {.stored = Stored::Flag, .place = 24},
     .page = {.query = "&anti_sexual=false", .place = 4},
     .control = C::SensitiveWordsOffCheck,
     .shown = Shown::CheckBox},
    {.field = &S::useCompleteUrl,
     .settings = {.stored = Stored::Flag, .keys = {"UseURL"}},
     .autoCopy = {.stored = Stored::Flag, .place = 17},
     .control = C::UseCompleteUrlCheck,
     .shown = Shown::CheckBox},
    {.settings = {.stored = Stored::FirstRunMark, .keys = {"First"}}},
    {.field = &S::completeUrl,
     .settings = {.stored = Stored::Text, .keys = {"CompleteURL"}},
     .autoCopy = {.stored = Stored::Text, .place = 16},
     .control = C::CompleteUrlEdit,
     .shown = Shown::TextBox},
    // The window reads the two timings from their "Auto" copy, so a value
    // edited there for the unattended launch shows in the window too.
    {.field = &S::removeDelay,
     .settings = {.stored = Stored::Text, .keys = {"RemoveWord"}},
     .autoCopy = {.stored = Stored::Text, .place = 25},
     .windowReadsAutoCopy = true,
     .page = {.query = "&timer=", .place = 1},
     .control = C::RemoveDelayEdit,
     .shown = Shown::TextBox},
    {.field = &S::sentencePause,
     .settings = {.stored = Stored::Text, .keys = {"DelimiteWord"}},
     .autoCopy = {.stored = Stored::Text, .place = 26},
     .windowReadsAutoCopy = true,
     .byDefault = {kDefaultSentencePause},
     .page = {.query = "&short_pause=", .place = 2},
     .control = C::SentencePauseEdit,
     .shown = Shown::TextBox},
    // With it on, the browser starts under the caption keeper, which brings
    // speech recognition back when it stops.
    {.field = &S::keepRunning,
     .settings = {.stored = Stored::Flag, .keys = {"KeepRunning"}},
     .autoCopy = {.stored = Stored::Flag, .place = 27},
     .autoReads = {{{.into = &A::keepRunning}}},
     .control = C::KeepRunningCheck,
     .shown = Shown::CheckBox},
    // Minutes without a recognition event after which the keeper reloads the
    // page; 0: no limit. Kept in the file only.
    {.field = &S::keepRunningQuietMinutes,
     .settings = {.stored = Stored::Number, .keys = {"KeepRunningQuietMinutes"}},
     .autoCopy = {.stored = Stored::Number, .place = 28},
     .autoReads = {{{.into = &A::keepRunningQuietMinutes, .byDefault = kDefaultKeepRunningQuietMinutes}}},
     .byDefault = {kDefaultKeepRunningQuietMinutes}},
    // The microphone the browser gives the caption page, written into the
    // browser profile before each start: empty leaves the profile alone,
    // "default" is the system's default microphone, anything else the
    // device's id (a PulseAudio/PipeWire source name, a Windows endpoint id).
    // The window's microphone box shows it; until then it is kept in the file.
    {.field = &S::microphone,
     .settings = {.stored = Stored::Text, .keys = {"Microphone"}},
     .autoCopy = {.stored = Stored::Text, .place = 29},
     .autoReads = {{{.into = &A::microphone}}}},
    // The microphone's label as the browser lists it (the source's
    // description, the endpoint's friendly name): the browser picks the
    // device by it.
    {.field = &S::microphoneName,
     .settings = {.stored = Stored::Text, .keys = {"MicrophoneName"}},
     .autoCopy = {.stored = Stored::Text, .place = 30},
     .autoReads = {{{.into = &A::microphoneName}}}},
    // With it on, the browser keeps drawing the caption window and running its
    // page's timers while other windows cover it, so a stream that captures it
    // shows live captions (BuildChromeArgs).
    {.field = &S::keepDrawing,
     .settings = {.stored = Stored::Flag, .keys = {"KeepDrawing"}},
     .autoCopy = {.stored = Stored::Flag, .place = 31},
     .autoReads = {{{.into = &A::keepDrawing, .byDefault = kDefaultKeepDrawing}}},
     .byDefault = {kDefaultKeepDrawing},
     .control = C::KeepDrawingCheck,
     .shown = Shown::CheckBox},
    // With it on, the caption keeper writes down what the speech service recognised, as WebVTT
    // and SRT files of cues, a pair for each caption start.
    {.field = &S::transcript,
     .settings = {.stored = Stored::Flag, .keys = {"Transcript"}},
     .autoCopy = {.stored = Stored::Flag, .place = 32},
     .autoReads = {{{.into = &A::transcript}}},
     .control = C::TranscriptCheck,
     .shown = Shown::CheckBox},
    // The folder the transcripts go to; empty: a folder "Transcripts" in the data folder.
    {.field = &S::transcriptFolder,
     .settings = {.stored = Stored::Text, .keys = {"TranscriptFolder"}},
     .autoCopy = {.stored = Stored::Text, .place = 33},
     .autoReads = {{{.into = &A::transcriptFolder}}},
     .control = C::TranscriptFolderEdit,
     .shown = Shown::TextBox},
    // With it on, the caption keeper hands each final caption to OBS on this computer, which
    // embeds it in its stream as closed captions (CEA-608) while it streams.
    {.field = &S::obsCaptions,
     .settings = {.stored = Stored::Flag, .keys = {"OBSCaptions"}},
     .autoCopy = {.stored = Stored::Flag, .place = 34},
     .autoReads = {{{.into = &A::obsCaptions}}},
     .control = C::ObsCaptionsCheck,
     .shown = Shown::CheckBox},
    // The folder OBS keeps its configuration in, where RVX reads how to reach OBS's WebSocket
    // server; empty: OBS's standard folder. A portable OBS keeps it beside itself.
    {.field = &S::obsFolder,
     .settings = {.stored = Stored::Text, .keys = {"OBSFolder"}},
     .autoCopy = {.stored = Stored::Text, .place = 35},
     .autoReads = {{{.into = &A::obsFolder}}},
     .control = C::ObsFolderEdit,
     .shown = Shown::TextBox},
};

}  // namespace

std::span<const SettingRow> SettingsTable() { return kSettings; }

bool IsLineField(const SettingRow& row) {
  return std::holds_alternative<std::int32_t LineStyle::*>(row.field) ||
         std::holds_alternative<std::string LineStyle::*>(row.field);
}

const std::array<std::string_view, 3>& AutoKeys(const SettingRow& row) {
  return row.autoCopy.keys[0].empty() ? row.settings.keys : row.autoCopy.keys;
}

}  // namespace rvx
