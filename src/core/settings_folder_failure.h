// No folder can hold the settings: the program's own folder may not (the user cannot write there,
// or on Linux others may), and the environment variable that names the user's own place for them
// is not set. Kept as the folder and the variable, so that the window can say it in its language;
// what() holds the English sentence for -auto's stderr.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace rvx {

class NoSettingsFolder : public std::runtime_error {
 public:
  NoSettingsFolder(const std::string& english, std::string programFolder, std::string variable)
      : std::runtime_error(english), programFolder(std::move(programFolder)), variable(std::move(variable)) {}

  std::string programFolder;
  std::string variable;  // "HOME" on Linux, "APPDATA" on Windows
};

}  // namespace rvx
