/*
 * Hands the form's clipboard, web address and window position requests to Qt's application-wide
 * services, so the QGuiApplication must exist before these calls.
 */
#include "window_qt/qt_form_desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <stdexcept>

#include "core/display_session.h"
#include "core/system_failure.h"

namespace rvx {

void QtFormDesktop::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void QtFormDesktop::OpenUrl(const std::string& address) {
  // True means only that the request was handed on; the browser may still fail later, and that is
  // not reported here.
  if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(address))))
    throw SystemFailure("Cannot open " + address + ": no program of this desktop opens web addresses",
                        FailedStep::OpenPage, address, FailureCause::NoProgramForPages, ErrorCodes::Posix, 0,
                        "no program of this desktop opens web addresses");
}

bool QtFormDesktop::WindowLearnsItsPosition() {
  return PlatformReportsWindowPosition(QGuiApplication::platformName().toStdString());
}

}  // namespace rvx
