// A tab strip over one pane whose controls all tabs share: the tabs choose
// what the controls stand for, they own no pages. Child widgets are placed in
// the control's own coordinates, tab strip included.
#pragma once

#include <QStringList>
#include <QWidget>

class QTabBar;

namespace rvx {

class TabControl : public QWidget {
  Q_OBJECT

 public:
  TabControl(const QStringList& tabs, QWidget* parent);

  int tabIndex() const;
  // Selects a tab without raising userSwitched.
  void setTabIndex(int index);
  QTabBar* tabBar() const { return bar_; }

 signals:
  // The user has moved from tab `from` to tab `to`; `to` is selected now.
  void userSwitched(int from, int to);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTabBar* bar_;
};

}  // namespace rvx
