/*
 * Picks the translation file for a language, loads it and gives the caller the installed
 * translator to own.
 */
#include "window_qt/qt_translation.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

namespace rvx {

QString QtTranslationFile(UiLanguage language) {
  if (language != UiLanguage::Japanese) return {};
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm";
}

std::unique_ptr<QTranslator> InstallQtTranslation(UiLanguage language) {
  return InstallQtTranslation(QtTranslationFile(language));
}

std::unique_ptr<QTranslator> InstallQtTranslation(const QString& file) {
  // The file itself: QTranslator would take a shorter name's file in its place.
  if (file.isEmpty() || !QFile::exists(file)) return nullptr;
  auto translator = std::make_unique<QTranslator>();
  // The application keeps only a pointer. Destroying the translator removes it from the
  // application, so dropping the result brings the English texts back.
  if (!translator->load(file) || !QCoreApplication::installTranslator(translator.get())) return nullptr;
  return translator;
}

}  // namespace rvx
