// Dialogs answered by the test: each records what it was opened with and
// gives the answer the test set, or cancels.
#pragma once

#include <QStringList>
#include <optional>
#include <vector>

#include "window/window_dialogs.h"

namespace rvx {

struct FakeWindowDialogs : WindowDialogs {
  bool ExecuteColor(Color& color) override {
    colorOpenedWith.push_back(color);
    if (!colorAnswer) return false;
    color = *colorAnswer;
    return true;
  }
  bool ExecuteFont(FontChoice& font) override {
    fontOpenedWith.push_back(font);
    if (!fontAnswer) return false;
    font = *fontAnswer;
    return true;
  }
  void ShowError(const QString& message) override { errors << message; }
  void Beep() override { ++beeps; }

  std::optional<Color> colorAnswer;  // empty: cancel
  std::vector<Color> colorOpenedWith;
  std::optional<FontChoice> fontAnswer;
  std::vector<FontChoice> fontOpenedWith;
  QStringList errors;
  int beeps = 0;
};

}  // namespace rvx
