// The settings form as the form's tests open it: on a settings file in a folder of the test's
// own, with the fake view, dialogs, desktop and platform, created and shown as the window does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "form/settings_form.h"
#include "testing/fake_form.h"
#include "testing/temporary_folder.h"

namespace rvx {

class FormFixture : public ::testing::Test {
 protected:
  // Creates the form on `path` with the font list, as the window does, and shows it.
  SettingsForm& OpenForm(const std::string& path, const std::vector<std::string>& fonts, UiLanguage language) {
    form = std::make_unique<SettingsForm>(view, dialogs, desktop, platform, fonts, language);
    form->Create({path, dataFolder});
    form->Shown();
    return *form;
  }

  TemporaryFolderForTests folder;
  const std::string settingsPath = folder.File("RVX.ini");
  const std::string dataFolder = folder.path().string() + "/";
  FakeFormView view;
  FakeFormDialogs dialogs;
  FakeFormDesktop desktop;
  FakePlatformServices platform;
  std::unique_ptr<SettingsForm> form;
};

}  // namespace rvx
