// Qt's own texts (the buttons and labels of its colour, font and file dialogs
// and message boxes) in the window's language, from Debian's Qt translations
// (qt6-translations-l10n).
#pragma once

#include <QString>
#include <memory>

#include "core/ui_language.h"

class QTranslator;

namespace rvx {

// Where Qt's translation of its own texts into the language is installed: the
// file qtbase_<code>.qm in Qt's translations folder. Empty for English, which
// is the language Qt's texts are written in.
QString QtTranslationFile(UiLanguage language);

// Installs that translation into the running application. Nothing (and Qt
// keeps its English texts) when the language needs none or the file is not
// installed; else the translator, which must outlive the dialogs using it.
std::unique_ptr<QTranslator> InstallQtTranslation(UiLanguage language);
// The same with the translation file given.
std::unique_ptr<QTranslator> InstallQtTranslation(const QString& file);

}  // namespace rvx
