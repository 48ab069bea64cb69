// A captioned group of radio buttons in columns whose value is the index of
// the checked item, -1 while none is checked.
#pragma once

#include <QStringList>

#include "window_qt/titled_frame.h"

class QButtonGroup;
class QRadioButton;

namespace rvx {

class RadioGroup : public TitledFrame {
 public:
  RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent);

  int itemIndex() const;
  // Checks item `index`, brought into -1 .. last item; -1 checks none.
  void setItemIndex(int index);
  QRadioButton* item(int index) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ArrangeItems();

  QButtonGroup* group_;
  int columns_;
};

}  // namespace rvx
