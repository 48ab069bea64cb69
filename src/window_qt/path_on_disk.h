// File names that are not UTF-8 through Qt: Qt holds names as UTF-16 and shows
// each byte of a name that is not UTF-8 as U+FFFD, so a path it returns may no
// longer name the file.
#pragma once

#include <QString>
#include <string>

namespace rvx {

// The bytes of the absolute path Qt shows as `shown`: each part that does not
// exist as written is the one entry of its folder that Qt shows the same way.
// A part with no such entry, or with several, stays as written.
std::string PathOnDisk(const QString& shown);

}  // namespace rvx
