#pragma once
// Button painters: push buttons drawn whole by the skin (the button bitmap by nine parts, the
// glyph and the caption on top) and taking over the click so that the look and the click agree;
// speed buttons in the tool-bar colours. Both lay out glyph and caption the same way.
#include <QIcon>
#include <QPoint>
#include <QRect>

#include "skin/SkinPainters.h"

class QAbstractButton;
class QPainter;

namespace skin {

// Where a button's glyph and caption go inside the client rectangle.
struct TskButtonLayout {
  QPoint glyph;
  QRect caption;
  QSize glyphSize;
};
// A glyph button's "Margin" (space from the edge to the glyph; -1 worked out, the default) and
// "Spacing" (glyph to caption; -1 worked out, 4 by default), kept as the button's properties.
int ButtonMargin(const QAbstractButton* button);
int ButtonSpacing(const QAbstractButton* button);
// The glyph and caption laid out by the button's Layout, Margin and Spacing (-1: automatic;
// worked-out values are stored back on the button so later paints keep them).
TskButtonLayout CalcButtonLayout(QAbstractButton* button, const QRect& client);
// The glyph at its place: the enabled image, or the disabled one (the icon's own, greyed).
void DrawButtonGlyph(QPainter& p, QAbstractButton* button, const TskButtonLayout& layout,
                     bool pressed);

class TskSkinButton : public TskSkinControlVCL {
  Q_OBJECT
 public:
  TskSkinButton(QWidget* control, TskSkinWindow* owner)
      : TskSkinControlVCL(control, owner, PainterKind::Button) {}
  void Setup() override;
  // A left press began on an active form; a key went down while focused.
  bool ClickPending = false;
  bool KeyPending = false;

 protected:
  bool BeforeMessage(QEvent* event) override;
  void AfterMessage(QEvent* event) override;
  void Paint() override;
  void MouseDown() override;
  void MouseUp() override;
  void KeyDown(int key) override;
  void KeyUp(int key) override;
};

class TskSkinSpeedButton : public TskSkinControlVCL {
  Q_OBJECT
 public:
  TskSkinSpeedButton(QWidget* control, TskSkinWindow* owner)
      : TskSkinControlVCL(control, owner, PainterKind::SpeedButton) {}
  // A speed button with this Tag draws its own face inside a two-pixel frame.
  static constexpr int OwnFaceTag = 999999;

 protected:
  void Paint() override;
};

}  // namespace skin
