#include "window_qt/tab_control.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace rvx {

namespace {

// A tab bar that tells changes made by the user's mouse, keys or wheel from
// those made by the program, which must raise no event.
class UserTabBar : public QTabBar {
 public:
  UserTabBar(QWidget* parent, std::function<void(int, int)> onUserSwitch)
      : QTabBar(parent), onUserSwitch_(std::move(onUserSwitch)) {}

 protected:
  bool event(QEvent* event) override {
    const int before = currentIndex();
    const bool handled = QTabBar::event(event);
    if (IsUserInput(event->type()) && currentIndex() != before) onUserSwitch_(before, currentIndex());
    return handled;
  }

 private:
  static bool IsUserInput(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress || type == QEvent::Wheel;
  }

  std::function<void(int, int)> onUserSwitch_;
};

}  // namespace

TabControl::TabControl(const QStringList& tabs, QWidget* parent)
    : QWidget(parent),
      bar_(new UserTabBar(this, [this](int from, int to) { emit userSwitched(from, to); })) {
  bar_->setObjectName("tabs");
  bar_->setDrawBase(false);
  // A click on a tab takes the focus, so the box being edited is left first.
  bar_->setFocusPolicy(Qt::StrongFocus);
  for (const QString& tab : tabs) bar_->addTab(tab);
  bar_->move(2, 0);
  bar_->resize(bar_->sizeHint());
}

int TabControl::tabIndex() const { return bar_->currentIndex(); }

void TabControl::setTabIndex(int index) { bar_->setCurrentIndex(index); }

void TabControl::paintEvent(QPaintEvent*) {
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  frame.shape = QTabBar::RoundedNorth;
  frame.tabBarSize = bar_->size();
  frame.tabBarRect = bar_->geometry();
  frame.rect = rect().adjusted(0, bar_->height() - 1, 0, 0);
  frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

}  // namespace rvx
