/*
 * Turns font family names into the sorted list a user picks from, with "Default" among them.
 */
#include "window/font_list.h"

#include <QCollator>
#include <QFontDatabase>
#include <algorithm>

namespace rvx {

QStringList ScreenFontFamilies() { return QFontDatabase::families(); }

QStringList BuildFontList(QStringList families) {
  families.append("Default");
  // Comes after the append, so a family already called "Default" does not appear twice.
  families.removeDuplicates();
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(families.begin(), families.end(),
                   [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  families.removeIf([](const QString& name) { return name.startsWith('@'); });
  return families;
}

}  // namespace rvx
