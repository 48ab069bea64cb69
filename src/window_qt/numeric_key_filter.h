// The keyboard filter of the window's numeric edit boxes. It judges each typed
// character before the box sees it by the control table's rule
// (PassesNumericFilter); a refused character is dropped and reported. Keys that type
// nothing (arrows, Delete, Home) and text that arrives otherwise (a paste
// through the context menu, the program) are not its business.
#pragma once

#include <QObject>
#include <functional>

class QLineEdit;

namespace rvx {

class NumericKeyFilter : public QObject {
 public:
  // Installs itself on `edit`, which owns it. A `maxLength` above 0 stops
  // typing at that many characters; text set otherwise is never cut.
  // `refused` runs for each character dropped.
  NumericKeyFilter(QLineEdit* edit, bool allowMinus, int maxLength, std::function<void()> refused);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* edit_;
  bool allowMinus_;
  int maxLength_;
  std::function<void()> refused_;
};

}  // namespace rvx
