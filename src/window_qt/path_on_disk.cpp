/*
 * Recovers the on-disk bytes of a path by walking it from the root. Each part is looked up in the
 * folder resolved so far, so outer names must be settled before inner ones.
 */
#include "window_qt/path_on_disk.h"

#include <QFile>
#include <filesystem>
#include <optional>

namespace rvx {

namespace {

std::optional<std::filesystem::path> OnlyEntryShownAs(const std::filesystem::path& folder, const QString& part) {
  std::optional<std::filesystem::path> found;
  std::error_code error;
  // A folder that cannot be opened yields no entries, so the part stays as written.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (QFile::decodeName(name.c_str()) != part) continue;
    // A second match makes the choice ambiguous.
    if (found) return std::nullopt;
    found = entry.path().filename();
  }
  return found;
}

}  // namespace

std::string PathOnDisk(const QString& shown) {
  // A relative path is only encoded, without any lookup.
  if (!shown.startsWith('/')) return QFile::encodeName(shown).toStdString();
  std::filesystem::path path = "/";
  for (const QString& part : shown.split('/', Qt::SkipEmptyParts)) {
    const std::filesystem::path written = QFile::encodeName(part).toStdString();
    std::error_code error;
    if (std::filesystem::exists(path / written, error)) {
      path /= written;
    } else {
      path /= OnlyEntryShownAs(path, part).value_or(written);
    }
  }
  return path.string();
}

}  // namespace rvx
