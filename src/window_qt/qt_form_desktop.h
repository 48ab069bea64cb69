// What Qt gives the form of the desktop: the clipboard, the web browser and
// whether the window learns where it stands.
#pragma once

#include "form/form_view.h"

namespace rvx {

class QtFormDesktop : public FormDesktop {
 public:
  void SetClipboardText(const std::string& text) override;
  void OpenUrl(const std::string& address) override;
  bool WindowLearnsItsPosition() override;
};

}  // namespace rvx
