/*
 * Reads the installed families from Qt, passes each name through FamilyOfFace and hands the UTF-8
 * names to BuildFontList with a collator comparison that says which of two comes first.
 */
#include "window_qt/screen_fonts.h"

#include <QCollator>
#include <QFontDatabase>

#include "form/font_list.h"

namespace rvx {

std::vector<std::string> ScreenFontList() {
  std::vector<std::string> families;
  for (const QString& family : QFontDatabase::families()) families.push_back(FamilyOfFace(family.toStdString()));
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return BuildFontList(std::move(families), [&](const std::string& a, const std::string& b) {
    return collator.compare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
  });
}

}  // namespace rvx
