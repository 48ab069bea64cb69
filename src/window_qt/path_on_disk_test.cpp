/*
 * Creates files with undecodable names in a temporary folder, passes their paths through Qt's
 * decoding and checks which bytes PathOnDisk gives back.
 */
#include "window_qt/path_on_disk.h"

#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>
#include <fstream>

#include "testing/temporary_folder.h"

namespace rvx {
namespace {

TEST(PathOnDisk, FindsTheBytesOfNamesQtCannotHold) {
  TemporaryFolderForTests folder;
  const std::string latin1 = folder.File("b\xE9");                // Latin-1
  // Nested in the Latin-1 folder, so two levels in a row need the lookup.
  const std::string cp932 = latin1 + "/\x93\xFA\x96\x7B chrome";  // CP932
  std::filesystem::create_directory(latin1);
  std::ofstream(cp932) << "";
  std::ofstream(folder.File("plain chrome")) << "";
  for (const std::string& path : {cp932, latin1, folder.File("plain chrome")})
    EXPECT_EQ(PathOnDisk(QFile::decodeName(path.c_str())), path) << path;
  // Nothing of this name exists, so it comes back in its plain encoding.
  EXPECT_EQ(PathOnDisk(QString::fromUtf8(folder.File("missing é").c_str())), folder.File("missing é"));
}

TEST(PathOnDisk, LeavesAPartThatSeveralNamesShowAlike) {
  TemporaryFolderForTests folder;
  std::ofstream(folder.File("a\xE9")) << "";
  // Both names decode to the same text, so neither may be picked.
  std::ofstream(folder.File("a\xE8")) << "";
  const QString shown = QFile::decodeName(folder.File("a\xE9").c_str());
  EXPECT_EQ(PathOnDisk(shown), QFile::encodeName(shown).toStdString());
}

}  // namespace
}  // namespace rvx
