#include "window/numeric_key_filter.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace rvx {

namespace {

constexpr char16_t kBackspace = 8;

// Tab moves the focus and Delete edits without typing a character, though X11
// gives both a text.
bool TypesACharacter(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
      return false;
    default:
      return !key.text().isEmpty();
  }
}

}  // namespace

NumericKeyFilter::NumericKeyFilter(QLineEdit* edit, bool allowMinus, int maxLength,
                                   std::function<void()> beep)
    : QObject(edit), edit_(edit), allowMinus_(allowMinus), maxLength_(maxLength), beep_(std::move(beep)) {
  // An input method would hand over composed text past the key events.
  edit->setAttribute(Qt::WA_InputMethodEnabled, false);
  edit->installEventFilter(this);
}

bool NumericKeyFilter::Passes(char16_t character, bool allowMinus) {
  return character == kBackspace || character == u'.' || (character >= u'0' && character <= u'9') ||
         (allowMinus && character == u'-');
}

bool NumericKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_ || event->type() != QEvent::KeyPress) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (!TypesACharacter(key)) return false;
  const char16_t character = key.text().front().unicode();
  if (!Passes(character, allowMinus_)) {
    beep_();
    return true;
  }
  const bool full = maxLength_ > 0 &&
                    edit_->text().size() - edit_->selectedText().size() >= maxLength_;
  return character != kBackspace && full;
}

}  // namespace rvx
