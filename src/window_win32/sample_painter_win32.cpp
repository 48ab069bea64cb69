#include "window_win32/sample_painter_win32.h"

#include <algorithm>
#include <vector>

#include "platform/wide_text_win32.h"

namespace rvx {

namespace {

// The place of a line's own text; its outline copies lie a pixel around it.
POINT TextPlace(int line) {
  for (const SampleLabel& label : SampleLabels())
    if (label.line == line && label.outline == 0) return {label.x, label.y};
  return {0, 0};
}

void TextPath(HDC dc, POINT place, const std::wstring& text) {
  BeginPath(dc);
  TextOutW(dc, place.x, place.y, text.c_str(), static_cast<int>(text.size()));
  EndPath(dc);
}

// How far right the text's outline reaches: the drawn path's extent, which for
// a face made bold by the system is wider than the text's advance.
int PathRight(HDC dc, POINT place, const std::wstring& text) {
  TextPath(dc, place, text);
  const int count = GetPath(dc, nullptr, nullptr, 0);
  int right = place.x;
  if (count > 0) {
    std::vector<POINT> points(static_cast<std::size_t>(count));
    std::vector<BYTE> kinds(static_cast<std::size_t>(count));
    GetPath(dc, points.data(), kinds.data(), count);
    for (const POINT& point : points) right = std::max(right, static_cast<int>(point.x));
  }
  AbortPath(dc);
  return right;
}

// Whether the font selected into `dc` has a glyph for every character of `text`.
bool HasEveryGlyph(HDC dc, const std::wstring& text) {
  std::wstring glyphs(text.size(), L'\0');
  if (GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), reinterpret_cast<WORD*>(glyphs.data()),
                       GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
    return true;
  return glyphs.find(static_cast<wchar_t>(0xFFFF)) == std::wstring::npos;
}

// averageWidth 0: the face's own width.
HFONT SampleFont(int dpi, const std::wstring& face, int averageWidth = 0) {
  return CreateFontW(-MulDiv(kSampleFontPixels, dpi, 96), averageWidth, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, face.c_str());
}

}  // namespace

void SamplePainter::Show(const SampleView& sample, const std::wstring& windowFace) {
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    const SampleLine& line = sample.lines[i];
    if (line.windowFace)
      faces_[i] = windowFace;
    else if (!line.face.empty())
      faces_[i] = WideText(line.face);
    else if (faces_[i].empty())
      faces_[i] = windowFace;
  }
  windowFace_ = windowFace;
  shown_ = sample;
}

// Drawn off screen and copied at once, so a repaint does not flicker.
void SamplePainter::Paint(HDC target, const RECT& area, int dpi) const {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const HDC dc = CreateCompatibleDC(target);
  const HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
  const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);

  RECT whole{0, 0, width, height};
  const HBRUSH background = CreateSolidBrush(static_cast<COLORREF>(shown_.background));
  FillRect(dc, &whole, background);
  DeleteObject(background);
  DrawEdge(dc, &whole, BDR_RAISEDINNER, BF_RECT);

  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_TOP | TA_LEFT);
  SetPolyFillMode(dc, WINDING);
  // A one-pixel outline on each side: the four shifted copies of the text the
  // panel's design has, as one stroke.
  const int outlineWidth = MulDiv(2, dpi, 96);
  for (int i = 0; i < 3; ++i) {
    const SampleLine& line = shown_.lines[i];
    const std::wstring text = WideText(line.text);
    HFONT font = SampleFont(dpi, faces_[i]);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    // A path takes no glyph from another font, as text on the screen does: a
    // face without the line's letters gives way to the window's face.
    if (!HasEveryGlyph(dc, text)) {
      SelectObject(dc, oldFont);
      DeleteObject(font);
      font = SampleFont(dpi, windowFace_);
      SelectObject(dc, font);
    }
    const POINT place = TextPlace(i + 1);
    const POINT scaled{MulDiv(place.x, dpi, 96), MulDiv(place.y, dpi, 96)};
    // A face wider than the one the panel was drawn for would run past the
    // panel's edge: the line is drawn narrower, its height kept, so all of it shows.
    const int room = width - 2 - outlineWidth - scaled.x;
    const SIZE extent{PathRight(dc, scaled, text) - scaled.x, 0};
    if (extent.cx > room && room > 0) {
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      LOGFONTW shown{};
      GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof shown, &shown);
      // The asked width is an average the face meets only roughly: narrower
      // steps until the text fits, down to half the face's width.
      for (int narrower = MulDiv(metrics.tmAveCharWidth, room, extent.cx); narrower >= metrics.tmAveCharWidth / 2;
           --narrower) {
        SelectObject(dc, oldFont);
        DeleteObject(font);
        font = SampleFont(dpi, shown.lfFaceName, std::max(1, narrower));
        SelectObject(dc, font);
        if (PathRight(dc, scaled, text) - scaled.x <= room) break;
      }
    }

    LOGBRUSH outlineBrush{BS_SOLID, static_cast<COLORREF>(line.outlineColor), 0};
    const HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, outlineWidth,
                                  &outlineBrush, 0, nullptr);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    TextPath(dc, scaled, text);
    StrokePath(dc);
    const HBRUSH fill = CreateSolidBrush(static_cast<COLORREF>(line.textColor));
    const HGDIOBJ oldBrush = SelectObject(dc, fill);
    TextPath(dc, scaled, text);
    FillPath(dc);
    SelectObject(dc, oldBrush);
    DeleteObject(fill);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }

  BitBlt(target, area.left, area.top, width, height, dc, 0, 0, SRCCOPY);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace rvx
