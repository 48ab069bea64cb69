// The keyboard filter of the window's numeric edit boxes. It judges each typed
// character before the box sees it: backspace, "." and digits pass (and "-"
// where allowed); any other character is dropped with a beep. Keys that type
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
  NumericKeyFilter(QLineEdit* edit, bool allowMinus, int maxLength, std::function<void()> beep);

  // Whether a typed character passes.
  static bool Passes(char16_t character, bool allowMinus);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* edit_;
  bool allowMinus_;
  int maxLength_;
  std::function<void()> beep_;
};

}  // namespace rvx
