// The benchmark's baseline: a plain Qt window of the settings window's size
// with as many controls of the same kinds, and nothing else.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setFixedSize(579, 421);
  auto* tabs = new QTabBar(&window);
  for (const char* tab : {"Line 1", "Line 2", "Line 3"}) tabs->addTab(tab);
  auto* group = new QGroupBox("Group", &window);
  group->setGeometry(250, 110, 320, 140);
  const auto place = [](QWidget* control, int index) {
    control->setGeometry(8 + index % 8 * 70, 30 + index / 8 * 24, 64, 20);
  };
  int index = 0;
  for (int i = 0; i < 36; ++i) place(new QLabel("Label", &window), index++);
  for (int i = 0; i < 14; ++i) place(new QLineEdit("100", &window), index++);
  for (int i = 0; i < 11; ++i) place(new QPushButton("Button", &window), index++);
  for (int i = 0; i < 10; ++i) place(new QCheckBox("Check", &window), index++);
  for (int i = 0; i < 2; ++i) place(new QComboBox(&window), index++);
  for (int i = 0; i < 2; ++i) place(new QGroupBox("Radio", &window), index++);
  for (int i = 0; i < 5; ++i) place(new QRadioButton("Item", group), i);
  auto* panel = new QFrame(&window);
  panel->setGeometry(9, 105, 236, 140);
  window.show();
  return QApplication::exec();
}
