// The sample panel's picture: the page's background with each line's text in
// its face, drawn as outlined text with GDI paths, line 3 over lines 1 and 2.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "form/form_view.h"

namespace rvx {

class SamplePainter {
 public:
  // Takes what the form shows; a line without a face keeps the face it had.
  // `windowFace` is the face the font list's "Default" stands for.
  void Show(const SampleView& sample, const std::wstring& windowFace);
  // Paints the whole panel into `area` at `dpi`.
  void Paint(HDC dc, const RECT& area, int dpi) const;

  const SampleView& shown() const { return shown_; }

 private:
  SampleView shown_;
  std::array<std::wstring, 3> faces_;
  std::wstring windowFace_;
};

}  // namespace rvx
