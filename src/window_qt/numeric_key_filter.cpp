#include "window_qt/numeric_key_filter.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "form/control_table.h"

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
                                   std::function<void()> refused)
    : QObject(edit), edit_(edit), allowMinus_(allowMinus), maxLength_(maxLength), refused_(std::move(refused)) {
  // An input method would hand over composed text past the key events.
  edit->setAttribute(Qt::WA_InputMethodEnabled, false);
  edit->installEventFilter(this);
}

bool NumericKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_ || event->type() != QEvent::KeyPress) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (!TypesACharacter(key)) return false;
  const char16_t character = key.text().front().unicode();
  if (!PassesNumericFilter(character, allowMinus_)) {
    refused_();
    return true;
  }
  const bool full = maxLength_ > 0 &&
                    edit_->text().size() - edit_->selectedText().size() >= maxLength_;
  return character != kBackspace && full;
}

}  // namespace rvx
