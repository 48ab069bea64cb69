// The settings window: the form TRVXSetting with its controls, the line tabs
// that share one set of line controls among the three caption lines, the
// style dialogs and the sample of the three lines.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/caption_settings.h"
#include "core/page_addresses.h"
#include "settings/settings_io.h"
#include "window/desktop_services.h"
#include "window/font_list.h"
#include "window/window_dialogs.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rvx {

class RadioGroup;
class SamplePanel;
class TabControl;

// Where a run of the window keeps what outlives it.
struct WindowFiles {
  std::string settingsPath;  // read at creation, written at close
  std::string dataFolder;    // holds the browser profile; ends in its separator
};

class TRVXSetting : public QWidget {
  Q_OBJECT

 public:
  // The window with its controls' defaults; it reads and writes no settings
  // file. `dialogs` answers the window's dialogs; null gives the real ones. The
  // font list is built from `fontFamilies`.
  explicit TRVXSetting(WindowDialogs* dialogs = nullptr,
                       const QStringList& fontFamilies = ScreenFontFamilies(), QWidget* parent = nullptr);
  // The window of a run: creation reads the settings file, possibly showing the
  // first-run message, and the close writes it. The actions reach the desktop
  // through `desktop`; null gives the real one.
  TRVXSetting(const WindowFiles& files, DesktopServices* desktop = nullptr, WindowDialogs* dialogs = nullptr,
              const QStringList& fontFamilies = ScreenFontFamilies(), QWidget* parent = nullptr);
  ~TRVXSetting() override;

  // The per-line fields, the background colour and the page address. The
  // other settings live in their controls.
  CaptionSettings& settings() { return settings_; }
  const QStringList& fontList() const { return fontList_; }

  // Puts the settings that live in controls (browser path and window, deploy
  // ID, alignment, switches, URL, timings) from settings() into their controls.
  void ShowControlSettings();
  // Reads those controls back into settings(), as they stand.
  void TakeControlSettings();

  // Copies the line controls into the fields of the line whose tab is shown.
  void StoreShownLine();
  // Puts the fields of line 1..3 into the line controls, raising no event.
  void LoadLine(int line);
  // Paints the sample from the fields.
  void RefreshSample();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void CreateLineControls();
  void CreateChromeControls();
  void SetTabOrder();
  void Connect();

  // Runs a handler; what it throws is shown and the window stays open.
  void Guarded(const std::function<void()>& handler);

  LineStyle* ShownLine();
  void StoreLine(LineStyle& line);
  QString FontListEntry(int index) const;

  void FormCreate();
  void FormShow();
  void FormCloseQuery();
  // Whether the close goes ahead.
  bool FormClose();
  void Button1Click();
  void Button6Click();
  void Button2Click();
  void Button3Click();
  void tab1Changing(int oldTab);
  void tab1Change();
  void Edit2Exit();
  void Edit3Exit();
  void Edit4Exit();
  void foboxChange();
  void Button4Click();
  void Button5Click();
  void Button7Click();
  void Button8Click();
  void Button9Click();

  DesktopServices& desktop();
  std::string DataFolderOfRun() const;
  void MoveToStoredPosition(WindowPosition stored);
  void BoundWeightBox();
  const CaptionSettings& SettingsForPage();

  std::optional<WindowFiles> files_;
  std::unique_ptr<DesktopServices> ownDesktop_;
  DesktopServices* desktop_ = nullptr;
  PageAddresses pages_;
  std::unique_ptr<WindowDialogs> ownDialogs_;
  WindowDialogs& dialogs_;
  CaptionSettings settings_;
  QStringList fontList_;
  // The colour dialog's colour and the font dialog's font, kept between uses.
  Color cd1Color_ = 0;
  FontChoice fdFont_{"Tahoma", 8};

  TabControl* tab1;
  QLabel* Label1;
  QPushButton* Button7;
  QLabel* Label2;
  QPushButton* Button8;
  QLabel* Label3;
  QPushButton* Button9;
  QLabel* Label9;
  QComboBox* fobox;
  QPushButton* Button5;
  QLabel* Label11;
  QComboBox* ComboBox1;
  QLabel* Label14;
  QLineEdit* Edit3;
  QLabel* Label13;
  QLineEdit* Edit2;
  QLabel* Label15;
  QLineEdit* Edit4;
  QCheckBox* CheckBox2;
  QLabel* Label8;
  SamplePanel* mihon;
  QGroupBox* GroupBox1;
  QLabel* Label6;
  QLineEdit* Edit7;
  QLabel* Label5;
  QLineEdit* Edit6;
  QCheckBox* CheckBox1;
  QLabel* Label7;
  QLineEdit* Edit8;
  QLabel* Label17;
  QLineEdit* Edit9;
  QCheckBox* CheckBox3;
  RadioGroup* RadioGroup1;
  RadioGroup* RadioGroup2;
  QCheckBox* CheckBox4;
  QCheckBox* CheckBox5;

  QLabel* Label10;
  QLineEdit* Edit1;
  QPushButton* Button2;
  QLabel* Label16;
  QLineEdit* Edit5;
  QPushButton* Button6;
  QPushButton* Button4;
  QCheckBox* CheckBox6;
  QLineEdit* LabeledEdit3;
  QPushButton* Button3;
  QPushButton* Button1;
  QLineEdit* LabeledEdit1;
  QLineEdit* LabeledEdit2;
};

}  // namespace rvx
