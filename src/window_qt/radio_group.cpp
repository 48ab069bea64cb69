/*
 * Keeps the radio buttons in a QButtonGroup whose ids are the item positions, so the checked id is
 * itself the group's value. Positions are computed by hand, at construction and again at each
 * resize.
 */
#include "window_qt/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <algorithm>

namespace rvx {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : TitledFrame(caption, parent), group_(new QButtonGroup(this)), columns_(columns) {
  for (int i = 0; i < items.size(); ++i) group_->addButton(new QRadioButton(items[i], this), i);
  ArrangeItems();
}

int RadioGroup::itemIndex() const { return group_->checkedId(); }

void RadioGroup::setItemIndex(int index) {
  // With 3 items, 7 becomes 2 and -5 becomes -1; without items the result is -1.
  index = std::clamp(index, -1, static_cast<int>(group_->buttons().size()) - 1);
  if (index >= 0) {
    group_->button(index)->setChecked(true);
    return;
  }
  // An exclusive group never lets its last checked button go.
  group_->setExclusive(false);
  for (QAbstractButton* button : group_->buttons()) button->setChecked(false);
  group_->setExclusive(true);
}

QRadioButton* RadioGroup::item(int index) const {
  return static_cast<QRadioButton*>(group_->button(index));
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
  TitledFrame::resizeEvent(event);
  ArrangeItems();
}

// Items fill the columns top to bottom below the caption, each column an equal
// share of the width.
void RadioGroup::ArrangeItems() {
  const int count = static_cast<int>(group_->buttons().size());
  if (count == 0) return;
  // Rounded up: 5 items in 2 columns give 3 rows, filled 3 and 2. The column count must be above
  // zero.
  const int perColumn = (count + columns_ - 1) / columns_;
  const int captionHeight = fontMetrics().height();
  const int itemWidth = (width() - 10) / columns_;
  // At least one pixel per row, so that itemHeight never falls to zero in a very low frame.
  const int itemsHeight = std::max(height() - captionHeight - 5, perColumn);
  const int itemHeight = itemsHeight / perColumn;
  // Half the pixels left over by the division go above the items: 50 over 3 rows gives 16 each and
  // moves the top down by 1.
  const int top = captionHeight + 1 + (itemsHeight % perColumn) / 2;
  for (int i = 0; i < count; ++i)
    group_->button(i)->setGeometry(8 + i / perColumn * itemWidth, top + i % perColumn * itemHeight,
                                   itemWidth, itemHeight);
}

}  // namespace rvx
