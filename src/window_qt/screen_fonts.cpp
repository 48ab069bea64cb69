#include "window/font_list.h"

#include <QCollator>
#include <QFontDatabase>
#include <algorithm>

namespace rvx {

// A family that several foundries supply is listed once per foundry as
// "Family [Foundry]"; the list and the caption page know the family only.
QStringList ScreenFontFamilies() {
  QStringList families = QFontDatabase::families();
  for (QString& family : families) {
    const qsizetype foundry = family.lastIndexOf(" [");
    if (foundry > 0 && family.endsWith(']')) family.truncate(foundry);
  }
  return families;
}

QStringList BuildFontList(QStringList families) {
  families.append("Default");
  families.removeDuplicates();
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(families.begin(), families.end(),
                   [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  families.removeIf([](const QString& name) { return name.startsWith('@'); });
  return families;
}

}  // namespace rvx
