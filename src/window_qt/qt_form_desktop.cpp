/*
 * Answers the form's requests to the desktop by passing them to Qt, the file system and the
 * platform code. The caption window system and the program starter are made at first use and kept
 * for the life of this object, while a keeper starter is made anew for each call.
 */
#include "window_qt/qt_form_desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <filesystem>
#include <stdexcept>

#include "platform/browser_build.h"
#include "platform/caption_windows.h"
#include "platform/program_start.h"

namespace rvx {

QtFormDesktop::QtFormDesktop(DisplaySession session) : session_(std::move(session)) {}

QtFormDesktop::~QtFormDesktop() = default;

void QtFormDesktop::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void QtFormDesktop::OpenUrl(const std::string& address) {
  // The return type is void, so the exception is how the caller learns of a failure.
  if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(address))))
    throw std::runtime_error("Cannot open " + address + ": no program of this desktop opens web addresses");
}

// The path's bytes go to the system as they are, so a name that is not UTF-8 is found.
bool QtFormDesktop::IsFile(const std::string& path) {
  // With an error code, a missing or unreadable path gives false instead of an exception.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

bool QtFormDesktop::IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

CaptionWindowSystem& QtFormDesktop::CaptionWindows() {
  // If opening throws, the pointer stays empty and the next call tries again.
  if (!captionWindows_) captionWindows_ = OpenCaptionWindowSystem();
  return *captionWindows_;
}

ProgramStarter& QtFormDesktop::Programs() {
  if (!programs_) programs_ = MakeProgramStarter();
  return *programs_;
}

// The caller owns the returned starter.
std::unique_ptr<ProgramStarter> QtFormDesktop::KeeperPrograms(const std::string& dataFolder,
                                                      int quietMinutes) {
  return MakeKeeperStarter(dataFolder, quietMinutes);
}

std::vector<std::string> QtFormDesktop::SessionBrowserSwitches() { return session_.browserSwitches; }

std::string QtFormDesktop::WindowPlatform() { return QGuiApplication::platformName().toStdString(); }

bool QtFormDesktop::IsChromiumBrowser(const std::string& browserPath) { return ChosenBrowserIsChromium(browserPath); }

}  // namespace rvx
