// The Linux settings window: Qt widgets built from the form's control table.
// It copies whole groups of fields between its widgets and the form and passes
// the user's actions to the form; every decision is the form's.
//
// Traps of Qt it keeps away from the form: a change the program makes raises
// no event (the tab strip and the font list report the user's own choices
// only), a style box is left only when the focus really goes elsewhere (not on
// Return, a dialog or a menu), and no exception crosses the event loop (the
// form catches its own).
#pragma once

#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "form/control_table.h"
#include "form/form_view.h"
#include "form/settings_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace rvx {

class RadioGroup;
class SamplePanel;
class TabControl;

class SettingsWindow : public QWidget, public FormView {
  Q_OBJECT

 public:
  // The window with its controls' defaults. `dialogs` answers the form's
  // dialogs, null gives Qt's; `desktop` and `platform` its actions (a
  // QtFormDesktop, and MakePlatformServices on the session the window runs
  // in). `fontList` is the window's font list (ScreenFontList()); `language`
  // the one its texts are in. `microphones` lists the microphone box's
  // devices (ListMicrophones), asked after the window's first paint and at
  // each opening of the box; empty lists none.
  SettingsWindow(FormDialogs* dialogs, FormDesktop& desktop, PlatformServices& platform,
                 std::vector<std::string> fontList, UiLanguage language = UiLanguage::Japanese,
                 MicrophoneListSource microphones = {}, QWidget* parent = nullptr);
  ~SettingsWindow() override;

  SettingsForm& form() { return *form_; }
  // The widget the table's control stands for.
  QWidget* control(ControlId id) const { return controls_.at(id); }

  void ShowFontList(const std::vector<std::string>& fonts, int selected) override;
  void ShowLanguageList(const std::vector<std::string>& languages) override;
  void ShowMicrophoneList(const std::vector<std::string>& entries, int selected) override;
  int ReadMicrophoneChoice() const override;
  LineFields ReadLineFields() const override;
  void ShowLineFields(const LineFields& fields) override;
  std::string ReadText(ControlId box) const override;
  void ShowText(ControlId box, const std::string& text) override;
  bool ReadCheck(ControlId box) const override;
  void ShowCheck(ControlId box, bool checked) override;
  int ReadChoice(ControlId group) const override;
  void ShowChoice(ControlId group, int item) override;
  void ShowSample(const SampleView& sample) override;
  int LineTab() const override;
  Point WindowPosition() const override;
  void MoveWindow(Point topLeft) override;
  std::vector<Rect> ScreenRects() const override;
  void ShowBrowserHint(const std::string& text) override;
  void ShowButtonNotice(ControlId button, const std::string& text, int milliseconds) override;
  void ShowNote(ControlId label, const std::string& text) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString Text(TextId id) const;
  QStringList Texts(std::span<const TextId> ids) const;
  void BuildControls();
  void SetTabOrder();
  void Connect();
  QLineEdit* Edit(ControlId id) const;
  QCheckBox* Check(ControlId id) const;
  QComboBox* List(ControlId id) const;
  RadioGroup* Group(ControlId id) const;

  UiLanguage language_;
  PathStyle pathStyle_;
  std::unique_ptr<FormDialogs> ownDialogs_;
  std::map<ControlId, QWidget*> controls_;
  // The timers that give the buttons showing a notice their captions back.
  std::map<ControlId, QTimer*> noticeTimers_;
  TabControl* lineTabs_ = nullptr;
  SamplePanel* samplePanel_ = nullptr;
  std::unique_ptr<SettingsForm> form_;
  bool painted_ = false;  // the first paint has asked for the microphones
};

}  // namespace rvx
