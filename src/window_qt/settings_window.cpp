/*
 * Builds the window's widgets from the control table and carries values and user actions between
 * them and the form. The constructor makes the widgets first, then the form that works on them,
 * then the connections, because each step uses what the one before it made. After that the
 * accessors find a widget by its ControlId in controls_ and cast it to the class BuildControls
 * chose for its kind. User signals, focus changes, a one-second timer and the show, first paint
 * and close events call the form, which reads and fills the widgets through the FormView
 * overrides.
 */
#include "window_qt/settings_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

#include "window_qt/numeric_key_filter.h"
#include "window_qt/opening_combo_box.h"
#include "window_qt/qt_form_dialogs.h"
#include "window_qt/radio_group.h"
#include "window_qt/sample_panel.h"
#include "window_qt/tab_control.h"
#include "window_qt/titled_frame.h"
#include "window_qt/window_font.h"

namespace rvx {

namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The rectangle counts from the top left corner of the widget's parent, so a control inside a
// group box is placed relative to that box.
void Place(QWidget* widget, const Control& control) {
  widget->setObjectName(control.objectName);
  widget->setGeometry(control.rect.x, control.rect.y, control.rect.width, control.rect.height);
}

// A caption sized to its text, standing for `buddy` when there is one.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int fontPixels,
                  QWidget* buddy) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  // A size of 0 keeps the font inherited from the parent. The font has to be set before
  // adjustSize(), which measures the text in it.
  if (fontPixels) label->setFont(WindowFont(fontPixels));
  label->move(x, y);
  label->adjustSize();
  if (buddy) label->setBuddy(buddy);
  return label;
}

// "completeUrlEdit" gives "completeUrlLabel".
std::string CaptionName(const char* editName) {
  // A name without the "Edit" ending is kept whole: "fontBox" would give "fontBoxLabel".
  std::string name = editName;
  if (name.ends_with("Edit")) name.resize(name.size() - 4);
  return name + "Label";
}

}  // namespace

QString SettingsWindow::Text(TextId id) const {
  // The text is a view, which need not end in a NUL, so its length is passed along.
  const std::string_view text = UiText(id, language_);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList SettingsWindow::Texts(std::span<const TextId> ids) const {
  QStringList texts;
  for (TextId id : ids) texts << Text(id);
  return texts;
}

SettingsWindow::SettingsWindow(FormDialogs* dialogs, FormDesktop& desktop, PlatformServices& platform,
                               std::vector<std::string> fontList, UiLanguage language,
                               MicrophoneListSource microphones, QWidget* parent)
    : QWidget(parent), language_(language), pathStyle_(platform.Programs().pathStyle()) {
  // ownDialogs_ is declared before form_ in the class, so the form that refers to these dialogs is
  // destroyed first.
  if (!dialogs) {
    ownDialogs_ = std::make_unique<QtFormDialogs>(this);
    dialogs = ownDialogs_.get();
  }
  setObjectName("settingsWindow");
  setWindowTitle(Text(TextId::WindowTitle));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(kWindowWidth, kWindowHeight);
  // Set before the controls are built, because labels without a font size of their own are
  // measured in the inherited font as they are made.
  setFont(WindowFont(kWindowFontPixels));
  BuildControls();
  // Shown by the form while the browser path starts a Chromium build.
  controls_.at(ControlId::ChromiumHintLabel)->hide();
  // Notes stay hidden until ShowNote brings a text for them.
  for (const Control& c : Controls())
    if (c.note) controls_.at(c.id)->hide();
  SetTabOrder();
  // The form gets this window as its view, so the widgets it reads and fills must exist by now.
  // Connect comes after it because its handlers keep a reference to the form.
  form_ = std::make_unique<SettingsForm>(*this, *dialogs, desktop, platform, std::move(fontList), language_,
                                         std::move(microphones));
  Connect();
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::BuildControls() {
  // A control's parent, and the control a label stands for, are looked up among those already
  // built. The table must therefore list them first; at() throws for one that comes later.
  for (const Control& c : Controls()) {
    QWidget* parent = c.parent == ControlId::None ? this : controls_.at(c.parent);
    QWidget* widget = nullptr;
    switch (c.kind) {
      case ControlKind::TabStrip:
        widget = lineTabs_ = new TabControl(Texts(c.items), parent);
        break;
      case ControlKind::Label:
        widget = MakeLabel(parent, c.objectName, Text(CaptionText(c, pathStyle_)), c.rect.x, c.rect.y, c.fontPixels,
                           c.captionOf == ControlId::None ? nullptr : controls_.at(c.captionOf));
        if (c.redCaption) {
          QPalette red = widget->palette();
          red.setColor(QPalette::WindowText, Qt::red);
          widget->setPalette(red);
        }
        break;
      case ControlKind::Edit:
      case ControlKind::LabeledEdit: {
        auto* edit = new QLineEdit(parent);
        // QLineEdit cuts its text at 32,767 characters by default, which would shorten a longer
        // setting just by showing it. The shorter limit for typing is the key filter's, so it does
        // not touch text set by the program.
        edit->setMaxLength(kLongestBoxText);
        widget = edit;
        break;
      }
      case ControlKind::Button:
        widget = new QPushButton(Text(c.caption), parent);
        break;
      case ControlKind::CheckBox: {
        auto* check = new QCheckBox(Text(c.caption), parent);
        if (c.redCaption) {
          QPalette red = check->palette();
          red.setColor(QPalette::WindowText, Qt::red);
          check->setPalette(red);
        }
        widget = check;
        break;
      }
      case ControlKind::DropDownList:
        widget = new OpeningComboBox(parent);
        break;
      case ControlKind::RadioGroup:
        widget = new RadioGroup(Text(c.caption), Texts(c.items), c.columns, parent);
        break;
      case ControlKind::GroupBox:
        widget = new TitledFrame(Text(c.caption), parent);
        break;
      case ControlKind::SamplePanel:
        widget = samplePanel_ = new SamplePanel(parent);
        break;
    }
    // A label was already placed by MakeLabel and takes its size from its text, not from the
    // table's rectangle.
    if (c.kind != ControlKind::Label) Place(widget, c);
    controls_[c.id] = widget;
    if (c.kind == ControlKind::LabeledEdit) {
      // Made at y 0 because its height is known only once it is sized. The move then leaves 3
      // pixels between caption and box: for a box at y 100 and a caption 12 high, 100 - 12 - 3
      // puts it at 85. The caption has no entry in controls_.
      QLabel* caption = MakeLabel(parent, CaptionName(c.objectName).c_str(), Text(c.caption), c.rect.x, 0, 0,
                                  widget);
      caption->move(c.rect.x, c.rect.y - caption->height() - 3);
    }
    // form_ is still null here. The callback captures the window and looks form_ up when a key is
    // refused, which cannot happen before the constructor is done. The cast needs numeric input to
    // be set on edit kinds alone.
    if (c.input.numeric)
      new NumericKeyFilter(static_cast<QLineEdit*>(widget), c.input.minusAllowed, c.input.maxLength,
                           [this] { form_->KeyRefused(); });
  }
}

// The tab strip stands for its tab bar, a radio group for its items; panels
// and group boxes take no focus of their own.
void SettingsWindow::SetTabOrder() {
  QList<QWidget*> order;
  for (ControlId id : TabSequence()) {
    QWidget* widget = controls_.at(id);
    if (id == ControlId::LineTabs)
      order << lineTabs_->tabBar();
    else if (ControlOf(id).kind == ControlKind::RadioGroup)
      for (int i = 0; Group(id)->item(i); ++i) order << Group(id)->item(i);
    else if (widget->focusPolicy() != Qt::NoFocus)
      order << widget;
  }
  // setTabOrder puts the second widget right after the first, so the pairs must be linked from
  // front to back.
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void SettingsWindow::Connect() {
  SettingsForm& form = *form_;
  // The old line is left before the new one is entered: the boxes are shared by the three lines,
  // and entering fills them with the new line's values over what was typed for the old one.
  connect(lineTabs_, &TabControl::userSwitched, this, [&form](int from, int to) {
    form.LeaveLineTab(from);
    form.EnterLineTab(to);
  });
  // activated reports a choice made by the user, unlike currentIndexChanged, which would also fire
  // when ShowFontList or ShowLineFields sets the index.
  connect(List(ControlId::FontBox), &QComboBox::activated, this, [&form] { form.FontPicked(); });
  connect(List(ControlId::LanguageBox), &QComboBox::activated, this, [&form] { form.LanguagePicked(); });
  // Devices come and go: the list is read anew each time the box opens.
  static_cast<OpeningComboBox*>(List(ControlId::MicrophoneBox))->onOpen = [&form] { form.MicrophoneListWanted(); };
  connect(List(ControlId::MicrophoneBox), &QComboBox::activated, this, [&form] { form.MicrophonePicked(); });
  // Each table row holds a pointer to a member function of the form, copied into the handler.
  for (const ButtonAction& b : kButtonActions)
    connect(static_cast<QPushButton*>(controls_.at(b.button)), &QPushButton::clicked, this,
            [&form, action = b.action] { (form.*action)(); });
  // clicked is not raised by setChecked, so ShowCheck does not come back to the form as an action.
  for (const CheckAction& c : kCheckActions)
    connect(Check(c.check), &QCheckBox::clicked, this, [&form, action = c.action] { (form.*action)(); });
  for (const LeftBoxAction& left : kLeftBoxActions) controls_.at(left.box)->installEventFilter(this);
  // The caption keeper's status line follows its status file while the window is open.
  auto* keeperStatus = static_cast<QLabel*>(controls_.at(ControlId::KeeperStatusLabel));
  auto* keeperStatusTimer = new QTimer(this);
  // The same tick lets the form watch a browser start. The label is touched only when its text has
  // changed.
  connect(keeperStatusTimer, &QTimer::timeout, this, [&form, keeperStatus] {
    form.WatchBrowserStart();
    const QString text = QString::fromStdString(form.KeeperStatusText());
    if (text == keeperStatus->text()) return;
    keeperStatus->setText(text);
    keeperStatus->adjustSize();
  });
  keeperStatusTimer->start(1000);
}

void SettingsWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring a minimised window is no new show.
  if (!event->spontaneous()) form_->Shown();
}

// The microphones are listed once the window is on screen, so a slow sound
// server never holds back its first paint.
void SettingsWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (painted_) return;
  // Set before the call is queued, so a second paint that comes before the call has run does not
  // queue another.
  painted_ = true;
  QMetaObject::invokeMethod(this, [this] { form_->MicrophoneListWanted(); }, Qt::QueuedConnection);
}

// The form may refuse to close; ignoring the event then keeps the window open.
void SettingsWindow::closeEvent(QCloseEvent* event) {
  if (form_->Close())
    event->accept();
  else
    event->ignore();
}

// A box is left when the focus moves to another control of the window; a
// dialog or menu opening over it leaves it focused.
bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
  // Return raises no FocusOut, whereas the line edit's editingFinished signal would fire on it
  // too. A focus change made by the program counts as leaving the box.
  if (event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      for (const LeftBoxAction& left : kLeftBoxActions)
        if (watched == controls_.at(left.box)) ((*form_).*left.action)();
    }
  }
  // The event is passed on, so the box still handles its own loss of focus.
  return QWidget::eventFilter(watched, event);
}

// These casts are unchecked: the id must name a control of the matching kind. An id that was not
// built makes at() throw.
QLineEdit* SettingsWindow::Edit(ControlId id) const { return static_cast<QLineEdit*>(controls_.at(id)); }
QCheckBox* SettingsWindow::Check(ControlId id) const { return static_cast<QCheckBox*>(controls_.at(id)); }
QComboBox* SettingsWindow::List(ControlId id) const { return static_cast<QComboBox*>(controls_.at(id)); }
RadioGroup* SettingsWindow::Group(ControlId id) const { return static_cast<RadioGroup*>(controls_.at(id)); }

void SettingsWindow::ShowFontList(const std::vector<std::string>& fonts, int selected) {
  QComboBox* box = List(ControlId::FontBox);
  box->clear();
  for (const std::string& font : fonts) box->addItem(FromUtf8(font));
  // Adding to an empty box selects its first entry, so the index is set even when nothing is to be
  // selected. One outside the list becomes -1.
  box->setCurrentIndex(selected >= 0 && selected < box->count() ? selected : -1);
}

// No index is passed here: the first entry stays selected until ShowLineFields picks the line's
// language.
void SettingsWindow::ShowLanguageList(const std::vector<std::string>& languages) {
  QComboBox* box = List(ControlId::LanguageBox);
  box->clear();
  for (const std::string& language : languages) box->addItem(FromUtf8(language));
}

// This also runs while the box is being opened, through its onOpen, so the entries are replaced
// just before the user sees them.
void SettingsWindow::ShowMicrophoneList(const std::vector<std::string>& entries, int selected) {
  QComboBox* box = List(ControlId::MicrophoneBox);
  box->clear();
  for (const std::string& entry : entries) box->addItem(FromUtf8(entry));
  box->setCurrentIndex(selected >= 0 && selected < box->count() ? selected : -1);
}

int SettingsWindow::ReadMicrophoneChoice() const { return List(ControlId::MicrophoneBox)->currentIndex(); }

// The boxes' text is handed over unjudged, empty or not a number included. A list with nothing
// selected gives -1.
LineFields SettingsWindow::ReadLineFields() const {
  return {List(ControlId::LanguageBox)->currentIndex(), List(ControlId::FontBox)->currentIndex(),
          Edit(ControlId::SizeEdit)->text().toStdString(), Edit(ControlId::WeightEdit)->text().toStdString(),
          Edit(ControlId::OutlineWidthEdit)->text().toStdString()};
}

void SettingsWindow::ShowLineFields(const LineFields& fields) {
  const auto select = [](QComboBox* box, int index) {
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
  };
  select(List(ControlId::FontBox), fields.fontIndex);
  select(List(ControlId::LanguageBox), fields.language);
  Edit(ControlId::WeightEdit)->setText(FromUtf8(fields.weight));
  Edit(ControlId::SizeEdit)->setText(FromUtf8(fields.size));
  Edit(ControlId::OutlineWidthEdit)->setText(FromUtf8(fields.outlineWidth));
}

std::string SettingsWindow::ReadText(ControlId box) const { return Edit(box)->text().toStdString(); }

void SettingsWindow::ShowText(ControlId box, const std::string& text) { Edit(box)->setText(FromUtf8(text)); }

bool SettingsWindow::ReadCheck(ControlId box) const { return Check(box)->isChecked(); }

void SettingsWindow::ShowCheck(ControlId box, bool checked) { Check(box)->setChecked(checked); }

int SettingsWindow::ReadChoice(ControlId group) const { return Group(group)->itemIndex(); }

void SettingsWindow::ShowChoice(ControlId group, int item) { Group(group)->setItemIndex(item); }

void SettingsWindow::ShowSample(const SampleView& sample) { samplePanel_->Show(sample); }

void SettingsWindow::ShowBrowserHint(const std::string& text) {
  auto* hint = static_cast<QLabel*>(controls_.at(ControlId::ChromiumHintLabel));
  hint->setText(QString::fromStdString(text));
  // The label was sized for its earlier text and would cut a longer one.
  hint->adjustSize();
  hint->setVisible(!text.empty());
}

void SettingsWindow::ShowButtonNotice(ControlId button, const std::string& text, int milliseconds) {
  auto* shown = static_cast<QPushButton*>(controls_.at(button));
  shown->setText(QString::fromStdString(text));
  // A later notice restarts the time; the caption comes back once, after the last.
  auto*& timer = noticeTimers_[button];
  // Each button gets one timer, connected once and reused. It restores the caption from the
  // control table, since the button's own text may already be an earlier notice.
  if (!timer) {
    timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this,
            [this, shown, caption = ControlOf(button).caption] { shown->setText(Text(caption)); });
  }
  timer->start(milliseconds);
}

void SettingsWindow::ShowNote(ControlId label, const std::string& text) {
  auto* note = static_cast<QLabel*>(controls_.at(label));
  note->setText(QString::fromStdString(text));
  note->adjustSize();
  note->setVisible(!text.empty());
}

int SettingsWindow::LineTab() const { return lineTabs_->tabIndex(); }

// For a top-level window x() and y() include the frame, as move() does, so a position read here
// can be given back to MoveWindow without the window drifting.
Point SettingsWindow::WindowPosition() const { return {x(), y()}; }

void SettingsWindow::MoveWindow(Point topLeft) { move(topLeft.x, topLeft.y); }

// The rectangles are whole screens in the coordinates of the shared desktop, so a screen to the
// left of the main one has a negative x.
std::vector<Rect> SettingsWindow::ScreenRects() const {
  std::vector<Rect> rects;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->geometry();
    rects.push_back({area.x(), area.y(), area.width(), area.height()});
  }
  return rects;
}

}  // namespace rvx
