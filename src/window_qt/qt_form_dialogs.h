// The form's dialogs and messages as real Qt dialogs, owned by the window for
// its life.
#pragma once

#include "form/form_view.h"

class QColorDialog;
class QFontDialog;
class QWidget;

namespace rvx {

class QtFormDialogs : public FormDialogs {
 public:
  explicit QtFormDialogs(QWidget* owner);

  bool ChooseColor(Color& color) override;
  bool ChooseFont(FontChoice& font) override;
  std::optional<std::string> ChooseProgram(const std::string& folder, const ChromeFileFilter& filter) override;
  std::optional<std::string> ChooseFolder(const std::string& folder) override;
  void ShowError(const std::string& message) override;
  void ShowInformation(const std::string& message) override;
  bool AskYesNo(const std::string& question) override;
  void Beep() override;

 private:
  QColorDialog& colorDialog();
  QFontDialog& fontDialog();

  QWidget* owner_;
  // One colour dialog for the window's life keeps its custom colours.
  QColorDialog* colorDialog_ = nullptr;
  QFontDialog* fontDialog_ = nullptr;
};

}  // namespace rvx
