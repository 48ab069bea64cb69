#include "window_qt/qt_translation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>
#include <string>

#include "testing/temporary_folder.h"

namespace rvx {
namespace {

// The text Qt's colour dialog labels its standard colours with.
QString BasicColorsText() { return QCoreApplication::translate("QColorDialog", "&Basic colors"); }

// A translation file as Qt's lrelease writes one, holding one message: the
// colour dialog's "&Basic colors" as `translation`.
QByteArray OneMessageTranslation(const QString& translation) {
  auto be32 = [](QByteArray& out, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>((value >> shift) & 0xff));
  };
  auto block = [&](QByteArray& out, char tag, const QByteArray& data) {
    out.append(tag);
    be32(out, static_cast<quint32>(data.size()));
    out.append(data);
  };
  const QByteArray context = "QColorDialog";
  const QByteArray source = "&Basic colors";
  QByteArray utf16;
  for (QChar c : translation) {
    utf16.append(static_cast<char>(c.unicode() >> 8));
    utf16.append(static_cast<char>(c.unicode() & 0xff));
  }
  QByteArray message;
  block(message, 3, utf16);    // the translation, UTF-16 big-endian
  block(message, 6, source);   // the source text
  block(message, 7, context);  // its context
  message.append(char(1));     // end of the message
  // The messages are found by the ELF hash of source text and comment.
  quint32 hash = 0;
  for (unsigned char c : source) {
    hash = (hash << 4) + c;
    if (const quint32 high = hash & 0xf0000000) hash ^= high >> 24;
    hash &= ~0xf0000000u;
  }
  if (!hash) hash = 1;
  QByteArray hashes;
  be32(hashes, hash);
  be32(hashes, 0);  // offset of the message
  QByteArray file("\x3c\xb8\x64\x18\xca\xef\x9c\x95\xcd\x21\x1c\xbf\x60\xa1\xbd\xdd", 16);
  block(file, 0x42, hashes);
  block(file, 0x69, message);
  return file;
}

TEST(QtTranslation, JapaneseTakesQtsOwnJapaneseFileAndEnglishNone) {
  EXPECT_EQ(QtTranslationFile(UiLanguage::Japanese),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm");
  EXPECT_TRUE(QtTranslationFile(UiLanguage::English).isEmpty());
  EXPECT_EQ(InstallQtTranslation(UiLanguage::English), nullptr);
  EXPECT_EQ(BasicColorsText(), "&Basic colors");
}

TEST(QtTranslation, AnInstalledFileTranslatesQtsDialogTextsUntilItsTranslatorGoes) {
  TemporaryFolderForTests folder;
  const QString path = QString::fromStdString(folder.File("qtbase_ja.qm"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(OneMessageTranslation(QString::fromUtf8("基本色(&B)")));
  file.close();
  {
    const std::unique_ptr<QTranslator> translator = InstallQtTranslation(path);
    ASSERT_NE(translator, nullptr);
    EXPECT_EQ(BasicColorsText(), QString::fromUtf8("基本色(&B)"));
  }
  EXPECT_EQ(BasicColorsText(), "&Basic colors");
  EXPECT_EQ(InstallQtTranslation(path + ".gone"), nullptr);
}

// Where Debian's Qt translations are installed (qt6-translations-l10n), the
// Japanese window's dialogs are in Japanese.
TEST(QtTranslation, JapaneseWindowLoadsQtsInstalledJapaneseTexts) {
  if (!QFile::exists(QtTranslationFile(UiLanguage::Japanese)))
    GTEST_SKIP() << "Qt's translations are not installed: " << QtTranslationFile(UiLanguage::Japanese).toStdString();
  const std::unique_ptr<QTranslator> translator = InstallQtTranslation(UiLanguage::Japanese);
  ASSERT_NE(translator, nullptr);
  EXPECT_NE(BasicColorsText(), "&Basic colors");
}

}  // namespace
}  // namespace rvx
