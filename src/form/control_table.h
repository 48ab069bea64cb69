// The settings window written down once for every front end: each control's
// kind, caption, place, parent, tab order and input rule, the window's title
// and size and the sample's labels. The texts are in ui_text.h.
//
// Places are client coordinates at 96 dpi within the control's parent; a front
// end scales them to its screen.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/browser_launch.h"
#include "core/control_id.h"
#include "form/ui_text.h"

namespace rvx {

enum class ControlKind {
  TabStrip,     // tabs over one page that every tab shares
  Label,        // sized to its text; `rect` gives only its place
  Edit,
  LabeledEdit,  // an edit with its caption 3 pixels above it
  Button,
  CheckBox,
  DropDownList,  // a choice only, no typing
  RadioGroup,    // captioned, items in `columns` columns
  GroupBox,
  SamplePanel,
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// What may be typed into an edit. Text set otherwise (by the program, a paste)
// is never filtered or cut.
struct InputRule {
  bool numeric = false;       // only backspace, "." and digits pass
  bool minusAllowed = false;  // "-" passes too
  int maxLength = 0;          // typing stops at this many characters; 0: no limit
};

struct Control {
  ControlId id = ControlId::None;
  const char* objectName = "";  // the widget's name in the front end
  ControlKind kind = ControlKind::Label;
  TextId caption = TextId::None;
  Rect rect{};
  ControlId parent = ControlId::None;  // None: the window
  int tabOrder = -1;                   // among the controls of the same parent; -1: not a tab stop
  InputRule input{};
  ControlId captionOf = ControlId::None;  // a label that names an edit: that edit
  std::span<const TextId> items{};        // a tab strip's tabs, a radio group's items
  int columns = 0;                        // a radio group's columns
  int fontPixels = 0;                     // 0: the window's font
  bool redCaption = false;                // a check box's or label's caption in red
  bool note = false;                      // a label hidden until the form gives it a text (ShowNote)
};

// The window's client size at 96 dpi; the user cannot resize it. The width
// holds the line tabs' page up to the weight and outline boxes' right edge.
inline constexpr int kWindowWidth = 596;
inline constexpr int kWindowHeight = 604;
// The window's font: a Japanese proportional gothic, 12 pixels high.
inline constexpr int kWindowFontPixels = 12;
// The faces the window asks for, best first.
std::span<const char* const> WindowFontFaces();

// Every control, parents before their children.
std::span<const Control> Controls();
const Control& ControlOf(ControlId id);
// The text a control's caption shows where the browser's paths are of `style`:
// the browser path's caption names the program the system calls Google Chrome.
TextId CaptionText(const Control& control, PathStyle style);

// The tab stops in the order the Tab key visits them: a parent's children,
// by their tab order, stand at the parent's place.
std::vector<ControlId> TabSequence();

// One of the sample's fifteen labels: a line's text or one of four copies of it
// in the outline colour, shifted by a pixel so they draw an outline.
struct SampleLabel {
  const char* objectName = "";
  int line = 1;     // 1..3
  int outline = 0;  // 0: the text, else which copy (1..4)
  int x = 0;        // within the sample panel
  int y = 0;
};
// Back to front: a line's text lies over its copies, line 3 over lines 1 and 2.
std::span<const SampleLabel> SampleLabels();
// The sample's labels: 27 pixels, bold, in the window's face.
inline constexpr int kSampleFontPixels = 27;

// Whether a typed character passes the numeric filter of an edit.
bool PassesNumericFilter(char32_t character, bool minusAllowed);

}  // namespace rvx
