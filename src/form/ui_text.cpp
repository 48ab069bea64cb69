/*
 * Keeps the wording of the settings window as constant data and turns a TextId and a language into
 * text to show. UiText finds the id's row and hands out a view into the table; UiMessage copies
 * that view and replaces the placeholders in braces with the caller's values, so a lookup that
 * throws ends both. The table never changes at run time, so calls may come in any order and need
 * no set-up. A new text needs an enumerator in the header and a row here; the compiler does not
 * notice when the row is absent.
 */
#include "form/ui_text.h"

#include <stdexcept>

namespace rvx {

namespace {

// A plain aggregate of an id and two pointers to string literals, which lets the whole table be a
// compile-time constant. No constructor runs for it at start-up, and its characters live as long
// as the program, which is what allows UiText to return views instead of copies. Give both columns
// in each row: a column left out would become a null pointer without a compile error, and making a
// string_view from a null pointer is undefined.
struct TextRow {
  // The key UiText compares with. The position of a row means nothing to the lookup, so rows can
  // be grouped or moved freely and need not follow the enum's order. An id belongs in one row
  // only: with two, the first one is used and the second is never reached, without any error.
  // TextId::None needs no row, because UiText answers it before it looks at the table.
  TextId id;
  // The wording for UiLanguage::Japanese, and for whatever other value is not UiLanguage::English.
  // The bytes are handed on as they are, so the compiler has to store these literals as UTF-8, the
  // encoding the header promises. Literals written one after another are joined with nothing
  // between them: a message breaks only where \n is written, as in FirstRunMessage, while
  // NoDisplay is one long line although it is spread over several literals in the source.
  const char* japanese;
  // The wording for UiLanguage::English. A caller passes the same fields whichever language is
  // set, so both columns of a row must spell their placeholders alike, down to the space in "{last
  // stop}". Their places and the words around them are free: for MicrophoneNotPreferences the
  // Japanese text sets "{detail}" in a sentence, while the English one is the bare "{detail}". A
  // placeholder misspelt in one column would be shown with its braces in that language only.
  const char* english;
};

// One row per text, a column per language. An English text fits the control
// the Japanese one was made for; where it would not, it is the shorter wording.
constexpr TextRow kTexts[] = {
    {TextId::WindowTitle, "ピコルカ設定ツール", "RVX Settings"},
    {TextId::RecognitionTab, "認識言語", "Speech"},
    {TextId::TranslationTab1, "翻訳言語1", "Translation 1"},
    {TextId::TranslationTab2, "翻訳言語2", "Translation 2"},
    {TextId::BrowserPathCaption, "Google Chrome(chrome.exe)の場所", "Google Chrome (chrome.exe) location"},
    {TextId::BrowserPathCaptionPosix, "Google Chromeの場所", "Google Chrome location"},
    {TextId::BrowseBrowserButton, "参照", "Browse"},
    {TextId::DeployIdCaption, "デプロイID(翻訳する場合は「字幕翻訳」のチェックを忘れないで下さい)",
     "Deploy ID (to translate, remember to tick \"Transl.\")"},
    {TextId::CopyUrlButton, "URLをコピー", "Copy URL"},
    {TextId::UrlCopiedNotice, "コピー済み", "Copied"},
    {TextId::ShowSampleButton, "文字見本表示", "Show sample"},
    {TextId::UseCompleteUrlCheck, "このURLを使用", "Use this URL"},
    {TextId::CompleteUrlCaption, "ピコルカのURL", "Caption page URL"},
    {TextId::HowToButton, "取得方法", "How-to"},
    {TextId::ShowCaptionsButton, "実際に表示", "Show"},
    {TextId::RemoveDelayCaption, "文を消すまでの時間(ミリ秒)", "Clear text after (ms)"},
    {TextId::SentencePauseCaption, "文を区切る時間(ミリ秒)", "Sentence pause (ms)"},
    {TextId::KeepRunningCheck, "認識が止まったら自動で再開する", "Restart recognition when it stops"},
    {TextId::KeepDrawingCheck, "隠れても字幕を描き続ける", "Keep drawing when covered"},
    {TextId::TranscriptCheck, "話した内容を字幕ファイルに保存する", "Save a transcript (WebVTT and SRT)"},
    {TextId::TranscriptFolderCaption, "保存先", "Save in"},
    {TextId::BrowseFolderButton, "参照", "Browse"},
    {TextId::ObsCaptionsCheck, "OBS の配信に字幕(CC)を送る", "Send the captions to OBS as closed captions (CC)"},
    {TextId::ObsFolderCaption, "OBSの設定", "OBS folder"},
    {TextId::ObsCaptionsNotCarriedHint,
     "{language}は CEA-608 の字幕(CC)で表せないため、OBS には何も送りません",
     "{language} cannot be carried by CEA-608 captions (CC): nothing is sent to OBS"},
    {TextId::MicrophoneCaption, "マイク", "Microphone"},
    {TextId::MicrophoneLeftToBrowser, "ブラウザに任せる", "Leave it to the browser"},
    {TextId::MicrophoneSystemDefault, "既定のマイク", "System default"},
    {TextId::MicrophoneNotConnected, "{name} (未接続)", "{name} (not connected)"},
    {TextId::BackgroundColorCaption, "背景色", "Background"},
    {TextId::ChooseColorButton, "色参照", "Color"},
    {TextId::TextColorCaption, "文字色", "Text color"},
    {TextId::OutlineColorCaption, "文字の縁の色", "Outline color"},
    {TextId::FontCaption, "フォント", "Font"},
    {TextId::ChooseFontButton, "参照", "Browse"},
    {TextId::LanguageCaption, "言語", "Language"},
    {TextId::WeightCaption, "文字の大きさ(100～900)", "Weight (100-900)"},
    {TextId::SizeCaption, "文字サイズ", "Size"},
    {TextId::OutlineWidthCaption, "縁取りの太さ", "Outline"},
    {TextId::AppModeCheck, "Chromeをアプリケーション表示する", "Show Chrome as an app window"},
    {TextId::SampleCaption, "文字見本表示", "Sample"},
    {TextId::BrowserGroup, "Chromeの設定", "Chrome window"},
    {TextId::WindowHeightCaption, "縦幅(px)", "Height"},
    {TextId::WindowWidthCaption, "横幅(px)", "Width"},
    {TextId::TranslateCheck, "字幕翻訳", "Transl."},
    {TextId::WindowXCaption, "位置(左)", "Left"},
    {TextId::WindowYCaption, "位置(上))", "Top"},
    {TextId::TranslateTwiceCheck, "2言語翻訳", "2 langs"},
    {TextId::HorizontalAlignmentGroup, "文字の表示位置(左右)", "Text left/right"},
    {TextId::AlignLeft, "左", "Left"},
    {TextId::AlignCenter, "中央", "Mid"},
    {TextId::AlignRight, "右", "Right"},
    {TextId::VerticalAlignmentGroup, "文字の表示位置(上下)", "Text up/down"},
    {TextId::AlignBottom, "下", "Down"},
    {TextId::AlignTop, "上", "Up"},
    {TextId::BouyomiLinkCheck, "棒読みちゃん連携", "Bouyomi link"},
    {TextId::SensitiveWordsOffCheck, "センシティブワード対応をやめる", "No sensitive-word filter"},
    {TextId::SampleLine1, "[ここに結果表示]", "[Speech Text]"},
    {TextId::SampleLine2, "[Translate Text]", "[Translate Text]"},
    {TextId::SampleLine3, "[Translate2 Text]", "[Translate2 Text]"},
    {TextId::ChromiumSpeechHint, "Chromiumでは音声認識が使えません（Google Chromeが必要）",
     "Speech recognition needs Google Chrome, not Chromium"},
    {TextId::KeeperStatusLine, "字幕: {state}{restarts}{last stop}", "Captions: {state}{restarts}{last stop}"},
    {TextId::KeeperStarting, "起動中", "starting"},
    {TextId::KeeperRunning, "動作中", "running"},
    {TextId::KeeperStopped, "停止 ({problem})", "stopped ({problem})"},
    {TextId::KeeperElsewhere, "字幕ウィンドウが別のページを表示中 (字幕ページに戻します)",
     "the caption window shows another address (bringing it back)"},
    {TextId::KeeperNotLoaded, "字幕ページを読み込めません (読み込み直します)",
     "the caption page does not load (trying again)"},
    {TextId::KeeperNotLoadedBecause, "字幕ページを読み込めません: {reason} (読み込み直します)",
     "the caption page does not load: {reason} (trying again)"},
    {TextId::KeeperEnded, "終了", "ended"},
    {TextId::KeeperRestartedOnce, " · 再開 1 回", " · restarted once"},
    {TextId::KeeperRestarts, " · 再開 {count} 回", " · restarted {count} times"},
    {TextId::KeeperLastStop, " · 最後の停止 {time} {reason}", " · last stop {time} {reason}"},
    {TextId::KeeperTranscript, " · 字幕ファイル {name}.vtt / .srt", " · transcript {name}.vtt / .srt"},
    {TextId::KeeperTranscriptStopped, " · 字幕ファイルの保存が止まりました: {reason}",
     " · the transcript stopped: {reason}"},
    {TextId::KeeperReasonEnded, "認識の終了", "recognition ended"},
    {TextId::KeeperReasonCrash, "ページのクラッシュ", "page crashed"},
    {TextId::KeeperReasonHang, "ページの応答なし", "page stopped answering"},
    {TextId::KeeperReasonQuiet, "認識の知らせなし", "no word from recognition"},
    {TextId::KeeperObsConnected, "OBS: 接続中", "OBS: connected"},
    {TextId::KeeperObsNotRunning, "OBS: 起動していません", "OBS: not running"},
    {TextId::KeeperObsServerOff, "OBS: WebSocket サーバーがオフです (ツール \u203A WebSocket サーバー設定)",
     "OBS: its WebSocket server is off (Tools \u203A WebSocket Server Settings)"},
    {TextId::KeeperObsPasswordRefused, "OBS: パスワードが拒否されました", "OBS: the password was refused"},
    {TextId::KeeperObsIdentifyRefused, "OBS: RVX の接続を拒否しました", "OBS: it refused RVX's Identify"},
    {TextId::KeeperObsFailed, "OBS: 接続できません (理由はログに)", "OBS: cannot connect (the log says why)"},
    {TextId::KeeperReasonLeft, "別のページへの移動", "went to another address"},
    {TextId::KeeperReasonNotLoaded, "読み込めず", "page did not load"},
    {TextId::KeeperCauseMicrophoneRefused, "マイクの不許可", "microphone not allowed"},
    {TextId::KeeperCauseNoMicrophone, "マイクなし", "no microphone"},
    {TextId::KeeperCauseSpeechRefused, "認識言語の拒否", "recognition language refused"},
    {TextId::KeeperCauseNoSpeechService, "音声認識の失敗の繰り返し", "speech recognition kept failing"},
    {TextId::KeeperCausePageNotLoaded, "字幕ページの読み込み失敗", "caption page did not load"},
    {TextId::KeeperCausePageLeft, "別のページへの移動の繰り返し", "kept going to another address"},
    {TextId::KeeperCauseRendererCrashes, "ページのクラッシュの繰り返し", "page crashed again and again"},
    {TextId::KeeperCauseBrowserCrashed, "ブラウザーの異常終了", "browser ended unexpectedly"},
    {TextId::KeeperCauseWindowMinimised, "ウィンドウの最小化", "window minimised"},
    {TextId::KeeperCauseWindowHidden, "ウィンドウの非表示", "window hidden"},
    {TextId::FoundBrowserHint, "見つからないため{browser}を起動: {path}",
     "Not found; starts {browser}: {path}"},
    {TextId::FirstRunMessage,
     "実際に表示ボタンを押してChromeが表示されない場合は\n"
     "Profileフォルダを削除してください。\n"
     "\n"
     "このメッセージは初回のみ表示されます。",
     "If Chrome does not appear when you press Show,\n"
     "delete the Profile folder.\n"
     "\n"
     "This message is shown only the first time."},
    {TextId::CloseWithoutSavingQuestion, "設定ファイルを保存できませんでした。\n保存せずに閉じますか？",
     "The settings file could not be saved.\nClose without saving?"},
    {TextId::ReplaceUnreadFileQuestion,
     "設定ファイルは起動時に読み込めませんでした:\n{path}\n"
     "保存すると、この画面に表示されている設定で置き換えられます。\n"
     "置き換えますか？（いいえ：保存せずに閉じる）",
     "The settings file could not be read when the window opened:\n{path}\n"
     "Saving replaces it with the settings this window shows.\n"
     "Replace it? (No: close without saving)"},
    {TextId::NotAWholeNumber, "{what}: 「{text}」は整数ではありません。半角の数字で入力してください。",
     "{what}: '{text}' is not a valid integer value"},
    {TextId::NoDisplay,
     "設定画面を開けません: 画面に接続できません（DISPLAY={display}、WAYLAND_DISPLAY={wayland}）。"
     "デスクトップのセッションで起動するか、-auto を使ってください。",
     "cannot open the settings window: no display is reachable (DISPLAY={display}, "
     "WAYLAND_DISPLAY={wayland}). Run it in a desktop session, or use -auto."},
    {TextId::VariableNotSet, "（未設定）", "(not set)"},
    {TextId::MicrophoneNotWritten,
     "マイクの選択を書き込めませんでした:\n{path}\n{reason}\nブラウザはプロファイルにあるマイクで起動します。",
     "The microphone choice was not written into:\n{path}\n{reason}\nThe browser starts with the "
     "microphone its profile has."},
    {TextId::MicrophoneProfileInUse, "起動中のブラウザがまだプロファイルを使っています",
     "a running browser still holds the profile"},
    {TextId::MicrophoneFileTooLarge, "ファイルが {size} MB より大きいです", "it is larger than {size} MB"},
    {TextId::MicrophoneTextNotUtf8,
     "設定 \"{key}\" が UTF-8 の文字列ではないため ({byte} バイト目が 0x{value})、ブラウザが示すどのマイクとも"
     "一致しません。RVX.ini を UTF-8 で保存するか、この画面でマイクを選び直してください",
     "the setting \"{key}\" is not UTF-8 text (its byte {byte} is 0x{value}), so it matches no "
     "microphone the browser lists. Save RVX.ini as UTF-8, or choose the microphone again in this window"},
    {TextId::MicrophoneNotPreferences, "ブラウザの設定として読めない内容です ({detail})", "{detail}"},
    {TextId::BrowserIsAFolder,
     "ブラウザの場所はフォルダーで、プログラムではありません:\n{path}\n"
     "「参照」で Google Chrome のプログラム（{program}）を選んでください。",
     "The browser location is a folder, not a program:\n{path}\n"
     "Choose Google Chrome's program ({program}) with Browse."},
    {TextId::BrowserNotInstalled,
     "Google Chrome はここにインストールされていません:\n{path}\n"
     "Google Chrome をインストールするか、「参照」でそのプログラム（{program}）を選んでください。",
     "Google Chrome is not installed here:\n{path}\n"
     "Install Google Chrome, or choose its program ({program}) with Browse."},
    {TextId::BrowserNotFound,
     "起動するブラウザが見つかりません。次のものはなく、Google Chrome も Microsoft Edge も"
     "インストールされていません:\n{path}\n"
     "Google Chrome をインストールするか、「参照」でそのプログラム（{program}）を選んでください。\n"
     "\n探した場所:{places}",
     "Cannot find a browser to start: this does not exist, and neither Google Chrome nor "
     "Microsoft Edge is installed:\n{path}\n"
     "Install Google Chrome, or choose its program ({program}) with Browse.\n"
     "\nPlaces looked in:{places}"},
    {TextId::BrowserEndedAtStart,
     "ブラウザは起動直後に終了しました（{status}）:\n{browser}\n"
     "最後に出力した内容:\n{output}\n\n"
     "出力はすべて次のファイルにあります:\n{log}",
     "The browser ended right after its start ({status}):\n{browser}\n"
     "What it printed last:\n{output}\n\n"
     "All of its output is in:\n{log}"},
    {TextId::BrowserEndedAtStartUnseen, "ブラウザは起動直後に終了しました（{status}）:\n{browser}",
     "The browser ended right after its start ({status}):\n{browser}"},
    {TextId::BrowserExitStatus, "終了コード {code}", "exit status {code}"},
    {TextId::BrowserSignal, "シグナル {signal}", "signal {signal}"},
    {TextId::BrowserPrintedNothing, "（何も出力していません）", "(nothing)"},
    {TextId::PageAddressLine, "字幕ページ: {address}", "Caption page: {address}"},
    {TextId::PlaceholderPageLine, "仮のアドレスのため字幕は出ません。RVX.ini の [Pages] に MainPage= を書いてください",
     "A placeholder address: no captions. Set MainPage= under [Pages] in RVX.ini"},
    {TextId::PlaceholderPageWarning,
     "字幕ページのアドレス「{address}」はビルド時の仮のもので、ブラウザでは開けません。\n"
     "字幕を出すには、次の設定ファイルの [Pages] に MainPage=字幕ページのアドレス を書いてください:\n{path}",
     "The caption page's address \"{address}\" is the build's placeholder, which the browser cannot open.\n"
     "For captions, write MainPage=<the caption page's address> under [Pages] in the settings file:\n{path}"},
    {TextId::TranslationWithoutDeployIdQuestion,
     "「{switch}」がオンですが、デプロイIDが空のため翻訳されません。\nこのまま表示しますか？",
     "\"{switch}\" is on, but the deploy ID is empty, so nothing is translated.\nShow anyway?"},
    {TextId::EmptyCompleteUrlQuestion,
     "「このURLを使用」がオンですが、URLが空のため空のタブが開きます。\nこのまま表示しますか？",
     "\"Use this URL\" is on, but the URL is empty, so an empty tab opens.\nShow anyway?"},
    {TextId::WindowSizeTooSmallHint, "{what} {value} は小さすぎます（{least} 以上）",
     "{what} {value} is too small ({least} or more)"},
    {TextId::WindowSizeTooLargeHint, "{what} {value} はどの画面よりも大きいです",
     "{what} {value} is larger than every screen"},
    {TextId::WindowOffScreenHint, "位置 ({x}, {y}) ではどの画面にも出ません",
     "Position ({x}, {y}) is off every screen"},
    {TextId::FailedReadFile, "ファイルを読み込めません:\n{path}\n{reason}", "Cannot read the file:\n{path}\n{reason}"},
    {TextId::FailedSaveFile, "ファイルを保存できません:\n{path}\n{reason}", "Cannot save the file:\n{path}\n{reason}"},
    {TextId::FailedWriteFile, "ファイルに書き込めません:\n{path}\n{reason}",
     "Cannot write to the file:\n{path}\n{reason}"},
    {TextId::FailedCreateFile, "ファイルを作成できません:\n{path}\n{reason}",
     "Cannot create the file:\n{path}\n{reason}"},
    {TextId::FailedCreateFolder, "フォルダーを作成できません:\n{path}\n{reason}",
     "Cannot create the folder:\n{path}\n{reason}"},
    {TextId::FailedStartProgram, "プログラムを起動できません:\n{path}\n{reason}",
     "Cannot start the program:\n{path}\n{reason}"},
    {TextId::FailureNotFound, "そのファイルまたはフォルダーはありません。パスを確かめてください。",
     "No such file or folder is there. Check the path."},
    {TextId::FailureAccessDenied, "アクセスが許可されていません。ファイルとそのフォルダーのアクセス権を確かめてください。",
     "Access is denied. Check the permissions of the file and its folder."},
    {TextId::FailurePartNotAFolder, "パスの途中にフォルダーではないものがあります。パスを確かめてください。",
     "A part of the path is not a folder. Check the path."},
    {TextId::FailureIsAFolder, "これはフォルダーで、ファイルではありません。", "It is a folder, not a file."},
    {TextId::FailureDiskFull, "ディスクに空きがありません。空きを作ってから、もう一度試してください。",
     "The disk is full. Free some space and try again."},
    {TextId::FailureReadOnly, "読み取り専用のドライブです。書き込めるフォルダーを使ってください。",
     "The drive is read-only. Use a folder that can be written to."},
    {TextId::FailureLinkLoop, "シンボリックリンクが多すぎるか、循環しています。リンクを確かめてください。",
     "There are too many symbolic links, or they go round in a loop. Check the links."},
    {TextId::FailureNameTooLong, "パスが長すぎます。もっと短いパスの場所を使ってください。",
     "The path is too long. Use a place with a shorter path."},
    {TextId::FailureExists, "同じ名前のものがすでにあります。それを移すか消してください。",
     "Something of that name is there already. Move or remove it."},
    {TextId::FailureInUse, "ほかのプログラムが使用中です。そのプログラムを閉じてから、もう一度試してください。",
     "Another program is using it. Close that program and try again."},
    {TextId::FailureBadName, "パスに使えない文字が含まれています。", "The path holds characters a path cannot hold."},
    {TextId::FailureNotAProgram, "実行できるプログラムではありません。", "It is not a program that can run."},
    {TextId::FailureTooLarge, "ファイルが {size} MiB より大きいため読み込みません。",
     "The file is larger than {size} MiB, so it is not read."},
    {TextId::FailureNotARegularFile, "通常のファイルではありません（名前付きパイプやデバイスなど）。",
     "It is not a regular file (a named pipe, a device or the like)."},
    {TextId::FailureNotAFolderInPlace, "フォルダーの場所に、フォルダーではないものがあります。それを移すか消してください。",
     "Something that is no folder is where the folder belongs. Move or remove it."},
    {TextId::FailureOther, "（{detail}）", "({detail})"},
    {TextId::FailureSystemError, "システムのエラー {code}（{detail}）", "System error {code} ({detail})"},
    {TextId::UnkeptLockNotAFile,
     "字幕は表示されましたが、自動で再開できません。ロックファイルの場所に通常のファイルではないものがあります"
     "（フォルダーを使える誰かが置いたのかもしれません）:\n{path}\n"
     "それを消してから、もう一度「実際に表示」を押してください。",
     "The captions were started, but RVX cannot keep them running. Something that is not a regular file is "
     "where the lock file belongs (someone with access to the folder may have put it there):\n{path}\n"
     "Remove it, then press Show again."},
    {TextId::UnkeptProfileInUse,
     "字幕は表示されましたが、自動で再開できません。このプロファイルのブラウザのウィンドウがまだ開いていて、"
     "起動を引き継ぎました:\n{path}\n"
     "そのブラウザのウィンドウをすべて閉じてから、もう一度「実際に表示」を押してください。",
     "The captions were started, but RVX cannot keep them running: a browser window of this profile is "
     "still open and took the start over:\n{path}\n"
     "Close every window of that browser, then press Show again."},
    {TextId::FailedOpenPage, "ページを開けません:\n{path}\n{reason}", "Cannot open the page:\n{path}\n{reason}"},
    {TextId::FailureNoProgramForPages,
     "ウェブアドレスを開くプログラム（既定のブラウザ）がありません。既定のブラウザを設定してください。",
     "No program here opens web addresses (no default browser is set). Set a default browser."},
    {TextId::FailedCopyToClipboard, "クリップボードにコピーできません:\n{reason}",
     "Cannot copy to the clipboard:\n{reason}"},
    {TextId::FailureClipboardBusy, "ほかのプログラムがクリップボードを使用中です。少し待ってから、もう一度試してください。",
     "Another program holds the clipboard. Wait a moment, then try again."},
    {TextId::NoSettingsFolder,
     "設定を保存するフォルダーを決められません。プログラムのフォルダーには設定を置けません"
     "（書き込めないか、ほかのユーザーも書き込めます）:\n{folder}\n"
     "ほかの場所を示す環境変数 {variable} も設定されていません。"
     "{variable} を設定するか、自分だけが書き込めるフォルダーに RVX を置いてください。",
     "Cannot choose a folder for the settings. The program's folder cannot hold them (it is not writable, "
     "or others may write to it):\n{folder}\n"
     "and {variable}, which would name another place, is not set. "
     "Set {variable}, or put RVX in a folder only you can write to."},
    {TextId::SettingsWindowNotCreated,
     "設定画面を開けません: {reason}\nほかのプログラムやウィンドウを閉じてから、もう一度 RVX を起動してください。",
     "Cannot open the settings window: {reason}\nClose other programs or windows, then start RVX again."},
    {TextId::StoppedOnUnknownFailure, "不明な障害で RVX が停止しました。もう一度起動してください。",
     "RVX stopped on an unknown failure. Start it again."},
    {TextId::ActionStoppedOnUnknownFailure, "不明な障害で操作が中断されました。もう一度試してください。",
     "The settings window stopped an action on an unknown failure. Try it again."},
    {TextId::MenuEntryName, "ピコルカ設定ツール", "RVX"},
    {TextId::MenuEntryComment, "字幕ページの設定を行い、Chromeで表示します",
     "Set up the live-caption page and open it in Chrome"},
    {TextId::StartCaptionsAction, "字幕を開始", "Start captions"},
};

}  // namespace

// Returns a view into the constant table, so the caller may keep it for the whole run and nothing
// has to be freed. For example, AlignLeft gives "左" by default and "Left" with
// UiLanguage::English. Placeholders come back unfilled: KeeperRestarts in English is " · restarted
// {count} times", with the leading separator that lets it be appended to another text. A text that
// has fields therefore goes through UiMessage rather than straight to a control.
std::string_view UiText(TextId id, UiLanguage language) {
  // A control without a caption is an ordinary case, not a mistake, so None has to be answered
  // before the search; otherwise it would find no row and end in the throw below. The view
  // returned here is a default one: its size is 0 and its data() is null, unlike a view of a row,
  // which points at a literal with a terminating zero. Code that needs a C string should make a
  // std::string of the result first.
  if (id == TextId::None) return {};
  // A linear search that stops at the first row with the id. The enum value is not used as an
  // index, so an enumerator inserted in the middle of the header cannot shift the texts of those
  // after it. The price is a walk through the table on each call, longest for the rows near its
  // end, such as StartCaptionsAction. The language is looked at only once the row is found, so a
  // lookup fails or succeeds alike in both languages.
  for (const TextRow& row : kTexts)
    if (row.id == id) return language == UiLanguage::English ? row.english : row.japanese;
  // Reached when an enumerator has no row, which is a mistake in the program and not something a
  // user's input can cause. It shows only when that text is first asked for, so a message for a
  // rare failure can lack its row for long without a sign. Throwing keeps such a gap apart from
  // the empty text that None gives, which a caller would show as a blank. UiMessage does not catch
  // it, so its callers meet the same exception.
  throw std::logic_error("a text of the window has no row");
}

// Fills one field after another, in the order of the list, and returns a string of its own. The
// names and values are views, read only during the call, so a temporary such as the result of
// std::to_string may be passed directly in the argument list. A name must match with its braces
// and must not be empty: an empty name is found at every position, and the loop would not end. A
// field whose name the text does not hold is passed over without an error.
std::string UiMessage(TextId id, std::initializer_list<TextField> fields, UiLanguage language) {
  // The copy is needed because the view points at constant characters, while replacing changes the
  // length of the text. Take NotAWholeNumber in English with "{what}" as "Size" and "{text}" as
  // "4x": "{what}" is found at 0, its 6 characters become 4, and the search goes on from 4 and
  // finds no more. The second field then gives "Size: '4x' is not a valid integer value". A name
  // that stands twice, as "{variable}" does in NoSettingsFolder, is filled in both places.
  std::string text(UiText(id, language));
  // Each place the field stands; a value is never searched again, so a path holding "{path}" stays.
  for (const TextField& field : fields)
    for (std::size_t at = text.find(field.name); at != std::string::npos;
         at = text.find(field.name, at + field.value.size()))
      text.replace(at, field.name.size(), field.value);
  // A placeholder for which the list had no field is still here with its braces, so a forgotten
  // field is seen by the user and not reported by the code. Values went in byte for byte: line
  // breaks in them remain, and so do the marks WholePath puts around a path, which MessageLines
  // needs later to give that path its own line. With an empty list the result is simply the text
  // of the row.
  return text;
}

}  // namespace rvx
