#include "window/main2.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <exception>
#include <filesystem>
#include <limits>
#include <string>

#include "core/browser_launch.h"
#include "core/chrome_browse.h"
#include "core/language_table.h"
#include "core/page_url.h"
#include "core/value_encoders.h"
#include "platform/app_paths.h"
#include "settings/settings_file.h"
#include "window/integer_text.h"
#include "window/numeric_key_filter.h"
#include "window/qt_desktop_services.h"
#include "window/qt_window_dialogs.h"
#include "window/radio_group.h"
#include "window/sample_panel.h"
#include "window/tab_control.h"
#include "window/window_font.h"

namespace rvx {

namespace {

template <typename Widget>
Widget* Place(Widget* widget, const char* name, int x, int y, int width, int height) {
  widget->setObjectName(name);
  widget->setGeometry(x, y, width, height);
  return widget;
}

// A caption sized to its text, standing for `buddy` when there is one.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int x, int y,
                  QWidget* buddy = nullptr) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  label->move(x, y);
  label->adjustSize();
  if (buddy) label->setBuddy(buddy);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int x, int y, int width,
                        int height) {
  return Place(new QPushButton(QString::fromUtf8(text), parent), name, x, y, width, height);
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, int x, int y, int width,
                    int height) {
  return Place(new QLineEdit(text, parent), name, x, y, width, height);
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const char* text, int x, int y, int width,
                        int height) {
  return Place(new QCheckBox(QString::fromUtf8(text), parent), name, x, y, width, height);
}

// An edit box with its caption 3 pixels above it.
QLineEdit* MakeLabeledEdit(QWidget* parent, const char* name, const char* caption, const QString& text,
                           int x, int y, int width, int height) {
  QLineEdit* edit = MakeEdit(parent, name, text, x, y, width, height);
  QLabel* label = MakeLabel(parent, (std::string(name) + "Label").c_str(), caption, x, 0, edit);
  label->move(x, y - label->height() - 3);
  return edit;
}

// Stands for a window position the settings file does not hold: the window
// stays where the system puts it when it shows.
constexpr std::int32_t kUnplaced = std::numeric_limits<std::int32_t>::min();

const char* const kFirstRunMessage =
    "実際に表示ボタンを押してChromeが表示されない場合は\n"
    "Profileフォルダを削除してください。\n"
    "\n"
    "このメッセージは初回のみ表示されます。";

// "The settings file could not be saved. Close without saving?"
const char* const kCloseWithoutSaving = "設定ファイルを保存できませんでした。\n保存せずに閉じますか？";

bool IsExistingFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

bool IsExistingFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

TRVXSetting::TRVXSetting(const WindowFiles& files, DesktopServices* desktop, WindowDialogs* dialogs,
                         const QStringList& fontFamilies, QWidget* parent)
    : TRVXSetting(dialogs, fontFamilies, parent) {
  files_ = files;
  desktop_ = desktop;
  FormCreate();
}

TRVXSetting::TRVXSetting(WindowDialogs* dialogs, const QStringList& fontFamilies, QWidget* parent)
    : QWidget(parent),
      ownDialogs_(dialogs ? nullptr : std::make_unique<QtWindowDialogs>(this)),
      dialogs_(dialogs ? *dialogs : *ownDialogs_),
      fontList_(BuildFontList(fontFamilies)) {
  setObjectName("RVXSetting");
  setWindowTitle(QString::fromUtf8("ピコルカ設定ツール"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(579, 421);
  setFont(WindowFont(12));
  CreateControls();
  SetTabOrder();
  Connect();
}

TRVXSetting::~TRVXSetting() = default;

void TRVXSetting::CreateControls() {
  tab1 = new TabControl({QString::fromUtf8("認識言語"), QString::fromUtf8("翻訳言語1"),
                         QString::fromUtf8("翻訳言語2")},
                        this);
  Place(tab1, "tab1", 0, 0, 579, 257);
  CreateLineControls();

  Edit1 = MakeEdit(this, "Edit1", QString::fromStdString(DefaultChromePath()), 8, 271, 484, 20);
  Label10 = MakeLabel(this, "Label10", "Google Chrome(chrome.exe)の場所", 8, 257, Edit1);
  Button2 = MakeButton(this, "Button2", "参照", 503, 276, 43, 17);
  Edit5 = MakeEdit(this, "Edit5", "", 5, 315, 369, 20);
  Label16 = MakeLabel(this, "Label16", "デプロイID(翻訳する場合は「字幕翻訳」のチェックを忘れないで下さい)",
                      8, 297, Edit5);
  Button6 = MakeButton(this, "Button6", "URLをコピー", 380, 311, 84, 25);
  Button4 = MakeButton(this, "Button4", "文字見本表示", 470, 311, 81, 25);
  CheckBox6 = MakeCheckBox(this, "CheckBox6", "このURLを使用", 155, 341, 97, 17);
  LabeledEdit3 = MakeLabeledEdit(this, "LabeledEdit3", "ピコルカのURL", "", 8, 358, 559, 20);
  Button3 = MakeButton(this, "Button3", "取得方法", 387, 391, 58, 17);
  Button1 = MakeButton(this, "Button1", "実際に表示", 476, 391, 73, 25);
  LabeledEdit1 = MakeLabeledEdit(this, "LabeledEdit1", "文を消すまでの時間(ミリ秒)", "", 8, 396, 141, 20);
  LabeledEdit2 =
      MakeLabeledEdit(this, "LabeledEdit2", "文を区切る時間(ミリ秒)", "750", 180, 396, 141, 20);

  const struct {
    QLineEdit* edit;
    bool allowMinus;
    int maxLength;
  } numeric[] = {{Edit2, false, 3}, {Edit3, false, 3}, {Edit4, false, 2},
                 {Edit6, false, 4}, {Edit7, false, 4}, {Edit8, true, 5},
                 {Edit9, false, 4}, {LabeledEdit1, false, 0}, {LabeledEdit2, false, 0}};
  for (const auto& box : numeric)
    new NumericKeyFilter(box.edit, box.allowMinus, box.maxLength, [this] { dialogs_.Beep(); });
}

void TRVXSetting::CreateLineControls() {
  QWidget* tab = tab1;
  Button7 = MakeButton(tab, "Button7", "色参照", 16, 39, 46, 21);
  Label1 = MakeLabel(tab, "Label1", "背景色", 16, 24, Button7);
  Button8 = MakeButton(tab, "Button8", "色参照", 103, 39, 46, 21);
  Label2 = MakeLabel(tab, "Label2", "文字色", 104, 24, Button8);
  Button9 = MakeButton(tab, "Button9", "色参照", 180, 39, 46, 21);
  Label3 = MakeLabel(tab, "Label3", "文字の縁の色", 180, 24, Button9);

  fobox = Place(new QComboBox(tab), "fobox", 272, 39, 145, 20);
  fobox->addItems(fontList_);
  Label9 = MakeLabel(tab, "Label9", "フォント", 272, 23, fobox);
  Button5 = MakeButton(tab, "Button5", "参照", 371, 65, 46, 17);

  ComboBox1 = Place(new QComboBox(tab), "ComboBox1", 423, 39, 129, 20);
  for (const Language& language : LanguageTable) ComboBox1->addItem(QString::fromUtf8(language.listText));
  ComboBox1->setCurrentIndex(43);
  Label11 = MakeLabel(tab, "Label11", "言語", 423, 23, ComboBox1);

  Edit3 = MakeEdit(tab, "Edit3", "900", 555, 65, 33, 20);
  Label14 = MakeLabel(tab, "Label14", "文字の大きさ(100～900)", 423, 67, Edit3);
  Edit2 = MakeEdit(tab, "Edit2", "20", 436, 90, 33, 20);
  Label13 = MakeLabel(tab, "Label13", "文字サイズ", 364, 93, Edit2);
  Edit4 = MakeEdit(tab, "Edit4", "2", 555, 91, 33, 20);
  Label15 = MakeLabel(tab, "Label15", "縁取りの太さ", 483, 93, Edit4);

  CheckBox2 = MakeCheckBox(tab, "CheckBox2", "Chromeをアプリケーション表示する", 136, 65, 204, 17);
  QPalette red = CheckBox2->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  CheckBox2->setPalette(red);

  Label8 = MakeLabel(tab, "Label8", "文字見本表示", 9, 90);
  Label8->setFont(WindowFont(15));
  Label8->adjustSize();
  mihon = Place(new SamplePanel(tab), "mihon", 9, 105, 236, 140);
  mihon->SetBackground(settings_.cl1);

  GroupBox1 = Place(new QGroupBox(QString::fromUtf8("Chromeの設定"), tab), "GroupBox1", 251, 111, 319, 146);
  CreateChromeControls();
}

void TRVXSetting::CreateChromeControls() {
  QWidget* box = GroupBox1;
  Edit7 = MakeEdit(box, "Edit7", "500", 67, 11, 41, 20);
  Label6 = MakeLabel(box, "Label6", "縦幅(px)", 12, 15, Edit7);
  Edit6 = MakeEdit(box, "Edit6", "800", 179, 11, 41, 20);
  Label5 = MakeLabel(box, "Label5", "横幅(px)", 129, 15, Edit6);
  CheckBox1 = MakeCheckBox(box, "CheckBox1", "字幕翻訳", 239, 14, 67, 17);
  Edit8 = MakeEdit(box, "Edit8", "100", 67, 40, 41, 20);
  Label7 = MakeLabel(box, "Label7", "位置(左)", 12, 44, Edit8);
  Edit9 = MakeEdit(box, "Edit9", "100", 179, 37, 41, 20);
  Label17 = MakeLabel(box, "Label17", "位置(上))", 125, 43, Edit9);
  CheckBox3 = MakeCheckBox(box, "CheckBox3", "2言語翻訳", 240, 41, 78, 17);
  RadioGroup1 = Place(new RadioGroup(QString::fromUtf8("文字の表示位置(左右)"),
                                     {QString::fromUtf8("左"), QString::fromUtf8("中央"),
                                      QString::fromUtf8("右")},
                                     3, box),
                      "RadioGroup1", 3, 77, 158, 36);
  RadioGroup2 = Place(new RadioGroup(QString::fromUtf8("文字の表示位置(上下)"),
                                     {QString::fromUtf8("下"), QString::fromUtf8("上")}, 2, box),
                      "RadioGroup2", 179, 77, 126, 36);
  CheckBox4 = MakeCheckBox(box, "CheckBox4", "棒読みちゃん連携", 12, 119, 113, 17);
  CheckBox5 = MakeCheckBox(box, "CheckBox5", "センシティブワード対応をやめる", 131, 119, 185, 17);
}

// Tab order follows the form: the window's own controls, with the tab strip's
// line controls and the Chrome settings nested where the strip stands.
void TRVXSetting::SetTabOrder() {
  QList<QWidget*> order{Edit1, Button2, Edit5, Button3, Button6, Button4, Button1, LabeledEdit1,
                        LabeledEdit2, tab1->tabBar(), Button5, ComboBox1, Edit2, Edit3, Edit4, fobox,
                        CheckBox2, Button7, Button8, Button9, CheckBox1, CheckBox3, Edit6, Edit7, Edit8,
                        Edit9};
  for (RadioGroup* group : {RadioGroup1, RadioGroup2})
    for (int i = 0; group->item(i); ++i) order.append(group->item(i));
  order << CheckBox4 << CheckBox5 << LabeledEdit3 << CheckBox6;
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TRVXSetting::Connect() {
  connect(tab1, &TabControl::userSwitched, this, [this](int from, int) {
    Guarded([&] { tab1Changing(from); });
    Guarded([&] { tab1Change(); });
  });
  connect(fobox, &QComboBox::activated, this, [this] { Guarded([&] { foboxChange(); }); });
  connect(Button4, &QPushButton::clicked, this, [this] { Guarded([&] { Button4Click(); }); });
  connect(Button5, &QPushButton::clicked, this, [this] { Guarded([&] { Button5Click(); }); });
  connect(Button7, &QPushButton::clicked, this, [this] { Guarded([&] { Button7Click(); }); });
  connect(Button8, &QPushButton::clicked, this, [this] { Guarded([&] { Button8Click(); }); });
  connect(Button9, &QPushButton::clicked, this, [this] { Guarded([&] { Button9Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { Guarded([&] { Button1Click(); }); });
  connect(Button6, &QPushButton::clicked, this, [this] { Guarded([&] { Button6Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Guarded([&] { Button2Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { Guarded([&] { Button3Click(); }); });
  for (QLineEdit* edit : {Edit2, Edit3, Edit4}) edit->installEventFilter(this);
}

void TRVXSetting::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    dialogs_.ShowError(QString::fromUtf8(error.what()));
  }
}

void TRVXSetting::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring a minimised window is no new show.
  if (!event->spontaneous()) Guarded([&] { FormShow(); });
}

void TRVXSetting::closeEvent(QCloseEvent* event) {
  Guarded([&] { FormCloseQuery(); });
  if (FormClose())
    event->accept();
  else
    event->ignore();
}

// An edit box is left when the focus moves to another control of the window;
// a dialog or menu opening over it leaves it focused.
bool TRVXSetting::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (watched == Edit2) Guarded([&] { Edit2Exit(); });
      if (watched == Edit3) Guarded([&] { Edit3Exit(); });
      if (watched == Edit4) Guarded([&] { Edit4Exit(); });
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TRVXSetting::ShowControlSettings() {
  const CaptionSettings& s = settings_;
  const auto text = [](QLineEdit* edit, const std::string& value) {
    edit->setText(QString::fromStdString(value));
  };
  text(Edit1, s.GoogleChrome);
  text(Edit5, s.GASKey);
  text(Edit6, s.ChromeWidth);
  text(Edit7, s.ChromeHeight);
  text(Edit8, s.ChromeTop);
  text(Edit9, s.ChromeLeft);
  RadioGroup1->setItemIndex(s.WordPos);
  RadioGroup2->setItemIndex(s.WordTop);
  CheckBox1->setChecked(s.Translate);
  CheckBox2->setChecked(s.UseAppMode);
  CheckBox3->setChecked(s.Translate2);
  CheckBox4->setChecked(s.Bouyomi);
  CheckBox5->setChecked(s.NGWORD);
  CheckBox6->setChecked(s.UseURL);
  text(LabeledEdit3, s.CompleteURL);
  text(LabeledEdit1, s.RemoveWord);
  text(LabeledEdit2, s.DelimiteWord);
}

void TRVXSetting::TakeControlSettings() {
  CaptionSettings& s = settings_;
  const auto text = [](const QLineEdit* edit) { return edit->text().toStdString(); };
  s.GoogleChrome = text(Edit1);
  s.GASKey = text(Edit5);
  s.ChromeWidth = text(Edit6);
  s.ChromeHeight = text(Edit7);
  s.ChromeTop = text(Edit8);
  s.ChromeLeft = text(Edit9);
  s.WordPos = RadioGroup1->itemIndex();
  s.WordTop = RadioGroup2->itemIndex();
  s.Translate = CheckBox1->isChecked();
  s.UseAppMode = CheckBox2->isChecked();
  s.Translate2 = CheckBox3->isChecked();
  s.Bouyomi = CheckBox4->isChecked();
  s.NGWORD = CheckBox5->isChecked();
  s.UseURL = CheckBox6->isChecked();
  s.CompleteURL = text(LabeledEdit3);
  s.RemoveWord = text(LabeledEdit1);
  s.DelimiteWord = text(LabeledEdit2);
}

LineStyle* TRVXSetting::ShownLine() { return LineOfTab(settings_, tab1->tabIndex()); }

QString TRVXSetting::FontListEntry(int index) const {
  return index >= 0 && index < fontList_.size() ? fontList_[index] : QString();
}

void TRVXSetting::StoreLine(LineStyle& line) {
  line.fontIndex = fobox->currentIndex();
  line.language = ComboBox1->currentIndex();
  line.weight = Edit3->text().toStdString();
  line.size = Edit2->text().toStdString();
  line.outlineWidth = Edit4->text().toStdString();
}

void TRVXSetting::StoreShownLine() {
  if (LineStyle* line = ShownLine()) StoreLine(*line);
}

void TRVXSetting::LoadLine(int number) {
  const LineStyle& line = settings_.line(number);
  const auto select = [](QComboBox* box, int index) {
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
  };
  select(fobox, line.fontIndex);
  select(ComboBox1, line.language);
  Edit3->setText(QString::fromStdString(line.weight));
  Edit2->setText(QString::fromStdString(line.size));
  Edit4->setText(QString::fromStdString(line.outlineWidth));
}

void TRVXSetting::RefreshSample() {
  mihon->SetBackground(settings_.cl1);
  for (int number = 1; number <= 3; ++number) {
    const LineStyle& line = settings_.line(number);
    mihon->SetLine(number, line.textColor, line.outlineColor, FontListEntry(line.fontIndex));
  }
}

void TRVXSetting::FormShow() {
  LoadLine(1);
  RefreshSample();
}

void TRVXSetting::FormCloseQuery() { StoreShownLine(); }

void TRVXSetting::tab1Changing(int oldTab) {
  if (LineStyle* line = LineOfTab(settings_, oldTab)) StoreLine(*line);
}

void TRVXSetting::tab1Change() {
  if (ShownLine()) LoadLine(tab1->tabIndex() + 1);
}

void TRVXSetting::Edit2Exit() {
  if (LineStyle* line = ShownLine()) line->size = Edit2->text().toStdString();
  RefreshSample();
}

void TRVXSetting::Edit3Exit() {
  if (LineStyle* line = ShownLine()) line->weight = Edit3->text().toStdString();
  RefreshSample();
}

void TRVXSetting::Edit4Exit() {
  if (LineStyle* line = ShownLine()) line->outlineWidth = Edit4->text().toStdString();
  RefreshSample();
}

void TRVXSetting::foboxChange() {
  if (LineStyle* line = ShownLine()) {
    line->fontIndex = fobox->currentIndex();
    line->fontName = PatchFontNameOnSelect(fobox->currentText().toStdString());
  }
  RefreshSample();
}

void TRVXSetting::Button4Click() { RefreshSample(); }

// A face the list holds reaches the shown line at once, as a pick in the list
// does: the sample and the page show what the dialog showed.
void TRVXSetting::Button5Click() {
  fdFont_.pointSize = IntegerOfText(Edit2->text(), QString::fromUtf8("文字サイズ"));
  if (!fobox->currentText().isEmpty()) fdFont_.face = fobox->currentText();
  if (dialogs_.ExecuteFont(fdFont_)) {
    const int match = static_cast<int>(fontList_.indexOf(fdFont_.face));
    if (match >= 0) {
      fobox->setCurrentIndex(match);
      Edit2->setText(QString::number(fdFont_.pointSize));
      if (LineStyle* line = ShownLine()) {
        line->size = Edit2->text().toStdString();
        line->fontIndex = match;
        line->fontName = PatchFontNameOnSelect(fobox->currentText().toStdString());
      }
    }
  }
  RefreshSample();
}

void TRVXSetting::Button7Click() {
  if (dialogs_.ExecuteColor(cd1Color_)) settings_.cl1 = cd1Color_;
  RefreshSample();
}

void TRVXSetting::Button8Click() {
  if (LineStyle* line = ShownLine()) {
    cd1Color_ = line->textColor;
    if (dialogs_.ExecuteColor(cd1Color_)) line->textColor = cd1Color_;
  }
  RefreshSample();
}

void TRVXSetting::Button9Click() {
  if (LineStyle* line = ShownLine()) {
    cd1Color_ = line->outlineColor;
    if (dialogs_.ExecuteColor(cd1Color_)) line->outlineColor = cd1Color_;
  }
  RefreshSample();
}

DesktopServices& TRVXSetting::desktop() {
  if (!desktop_) {
    ownDesktop_ = std::make_unique<QtDesktopServices>(this);
    desktop_ = ownDesktop_.get();
  }
  return *desktop_;
}

std::string TRVXSetting::DataFolderOfRun() const { return files_ ? files_->dataFolder : DataFolder(); }

// Runs before the window is visible. An unreadable settings file is reported and
// the window opens with the values a missing file gives, so it stays usable.
void TRVXSetting::FormCreate() {
  WindowSide side;
  for (const QString& entry : fontList_) side.fontList.push_back(entry.toStdString());
  side.position = {kUnplaced, kUnplaced};
  side.showFirstRunMessage = [this] { desktop().ShowInformation(QString::fromUtf8(kFirstRunMessage)); };
  side.moveWindow = [this](WindowPosition stored) { MoveToStoredPosition(stored); };
  CaptionSettings loaded = settings_;
  try {
    pages_ = LoadSettingsFile(files_->settingsPath, loaded, side);
  } catch (const std::exception& error) {
    dialogs_.ShowError(QString::fromUtf8(error.what()));
    loaded = settings_;
    side.showFirstRunMessage = nullptr;
    side.moveWindow = nullptr;
    pages_ = LoadSettingsFile(SettingsFile::FromBytes({}), loaded, side);
  }
  settings_ = loaded;
  ShowControlSettings();
}

void TRVXSetting::MoveToStoredPosition(WindowPosition stored) {
  if (stored.top == kUnplaced && stored.left == kUnplaced) return;
  move(stored.left == kUnplaced ? x() : stored.left, stored.top == kUnplaced ? y() : stored.top);
}

// A failed save keeps the window open with the reason shown; the user then
// chooses whether to close without saving, so a folder that stays unwritable
// cannot keep them from closing, and nothing is lost without their word.
bool TRVXSetting::FormClose() {
  if (!files_) return true;
  try {
    TakeControlSettings();
    SaveSettingsFile(files_->settingsPath, settings_, WindowPosition{y(), x()},
                     fobox->currentText().toStdString());
    return true;
  } catch (const std::exception& error) {
    dialogs_.ShowError(QString::fromUtf8(error.what()));
    return desktop().AskYesNo(QString::fromUtf8(kCloseWithoutSaving));
  }
}

// A text that is no whole number stops the action here, before anything changes.
void TRVXSetting::BoundWeightBox() {
  const int weight = IntegerOfText(Edit3->text(), QString::fromUtf8("文字の大きさ(100～900)"));
  if (weight < 100)
    Edit3->setText("100");
  else if (weight > 900)
    Edit3->setText("900");
}

// The steps show and copy share. The shown line's controls reach its fields
// before the URL is composed, so the page gets the bounded weight and the
// language the user sees. Font names keep their URL form from then on; it
// encodes to itself, so a second action composes the same URL.
const CaptionSettings& TRVXSetting::SettingsForPage() {
  BoundWeightBox();
  StoreShownLine();
  for (LineStyle& line : settings_.lines) line.fontName = EncodeFontName(line.fontName);
  TakeControlSettings();
  return settings_;
}

void TRVXSetting::Button1Click() {
  const CaptionSettings& settings = SettingsForPage();
  const std::string dataFolder = DataFolderOfRun();
  CloseCaptionWindows(desktop().CaptionWindows(), LaunchVariant::Window, dataFolder);
  const std::string url = BuildPageUrl(settings, UrlPurpose::Show);
  StartChrome(desktop().Programs(), settings.GoogleChrome, url, settings.UseAppMode,
              BuildChromeArgs(LaunchVariant::Window, dataFolder, settings.ChromeWidth,
                              settings.ChromeHeight, settings.ChromeTop, settings.ChromeLeft));
}

void TRVXSetting::Button6Click() {
  const CaptionSettings& settings = SettingsForPage();
  desktop().SetClipboardText(QString::fromStdString(BuildPageUrl(settings, UrlPurpose::Copy)));
}

void TRVXSetting::Button2Click() {
  const PathStyle style = desktop().Programs().pathStyle();
  const std::string folder =
      BrowseStartFolder(Edit1->text().toStdString(), style, IsExistingFile, IsExistingFolder);
  const std::optional<QString> chosen =
      desktop().ExecuteOpen(QString::fromStdString(folder), ChromeProgramFilter(style));
  if (chosen && IsExistingFile(chosen->toStdString())) Edit1->setText(*chosen);
}

void TRVXSetting::Button3Click() { desktop().OpenUrl(QString::fromStdString(pages_.howToPage)); }

}  // namespace rvx
