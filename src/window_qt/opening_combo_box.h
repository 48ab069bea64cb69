// A drop-down list that says when the user opens it, before its entries show,
// so that a list of things that come and go can be read anew just then.
#pragma once

#include <QComboBox>
#include <functional>

namespace rvx {

class OpeningComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;

  // Runs at each opening, before the entries show; it may replace them.
  std::function<void()> onOpen;

  void showPopup() override {
    if (onOpen) onOpen();
    QComboBox::showPopup();
  }
};

}  // namespace rvx
