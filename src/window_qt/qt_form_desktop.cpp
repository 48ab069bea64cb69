#include "window/qt_desktop_services.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>
#include <stdexcept>

#include "platform/caption_windows.h"
#include "platform/program_start.h"

namespace rvx {

QtDesktopServices::QtDesktopServices(QWidget* owner) : owner_(owner) {}

QtDesktopServices::~QtDesktopServices() = default;

void QtDesktopServices::ShowInformation(const QString& text) {
  // Without an owner the box is centred on the screen, and it can show before the window does.
  QMessageBox::information(nullptr, QGuiApplication::applicationDisplayName(), text);
}

bool QtDesktopServices::AskYesNo(const QString& text) {
  return QMessageBox::question(owner_, QGuiApplication::applicationDisplayName(), text,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtDesktopServices::ExecuteOpen(const QString& folder,
                                                      const ChromeFileFilter& filter) {
  QStringList names;
  for (const std::string& name : filter.fileNames) names << QString::fromStdString(name);
  QFileDialog od(owner_, QString(), folder,
                 QString("%1 (%2)").arg(QString::fromStdString(filter.name), names.join(' ')));
  od.setObjectName("od");
  od.setFileMode(QFileDialog::ExistingFile);
  if (od.exec() != QDialog::Accepted || od.selectedFiles().isEmpty()) return std::nullopt;
  return od.selectedFiles().first();
}

void QtDesktopServices::SetClipboardText(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
}

void QtDesktopServices::OpenUrl(const QString& address) {
  if (!QDesktopServices::openUrl(QUrl(address)))
    throw std::runtime_error("Cannot open " + address.toStdString() +
                             ": no program of this desktop opens web addresses");
}

CaptionWindowSystem& QtDesktopServices::CaptionWindows() {
  if (!captionWindows_) captionWindows_ = OpenCaptionWindowSystem();
  return *captionWindows_;
}

ProgramStarter& QtDesktopServices::Programs() {
  if (!programs_) programs_ = MakeProgramStarter();
  return *programs_;
}

}  // namespace rvx
