#pragma once
// Painters of tool bars (their background and their buttons' hot and down looks in the skin's
// tool-bar colours) and of the column header of list views.
#include <QColor>
#include <QImage>
#include <QPointer>

#include "skin/SkinPainters.h"

class QHeaderView;
class QPainter;
class QStyleOption;

namespace skin {

// A tool button's face: down (pressed or checked) or on (the mouse over it), framed in the
// skin's tool-bar border colour.
void DrawButtonDown(QPainter& p, const TskSkinEngine& engine, const QRect& r);
void DrawButtonOn(QPainter& p, const TskSkinEngine& engine, const QRect& r);

class TskSkinToolBar : public TskSkinControlVCL {
  Q_OBJECT
 public:
  TskSkinToolBar(QWidget* control, TskSkinWindow* owner)
      : TskSkinControlVCL(control, owner, PainterKind::Bar) {}
  bool UsesParentColor() const override { return true; }
  void Setup() override;
  void ActiveChanged(bool on) override;
  // The bar's own flat buttons and colour, given back when skinning goes off.
  bool SavedFlat = true;
  QColor SavedColor;
  // The bar's background: the skin's tool-bar bitmap, else its colour gradient.
  void CustomDraw(QPainter& p, const QRect& r) const;
  // One button's face in the bar's skinned looks; false leaves the button to its own drawing.
  static bool CustomDrawButton(QPainter& p, const TskSkinEngine& engine, const QStyleOption& option);

 protected:
  bool BeforeMessage(QEvent* event) override;
  void Paint() override;
};

// A track bar painted whole by the skin from a track image prepared at each skin switch.
class TskSkinTrackBar : public TskSkinControlVCL {
  Q_OBJECT
 public:
  TskSkinTrackBar(QWidget* control, TskSkinWindow* owner)
      : TskSkinControlVCL(control, owner, PainterKind::Bar) {}
  void ActiveChanged(bool on) override;
  void Teardown() override;
  // The skin's track, turned for an upright bar; null while not skinning.
  QImage TrackImage;

 protected:
  bool BeforeMessage(QEvent* event) override;
  void Paint() override;
};

class TskSkinInternalScrollBar2;

// A scroll bar standing by itself on a form: the skin's arrows, track and thumb on an overlay
// laid over it, which hands the mouse to the bar.
class TskSkinScrollBar : public TskSkinControlVCL {
  Q_OBJECT
 public:
  TskSkinScrollBar(QWidget* control, TskSkinWindow* owner)
      : TskSkinControlVCL(control, owner, PainterKind::Bar) {}
  ~TskSkinScrollBar() override;
  void Setup() override;
  void ActiveChanged(bool on) override;
  void Teardown() override;
  QPointer<TskSkinInternalScrollBar2> Overlay;

 protected:
  void AfterMessage(QEvent* event) override;
  void Paint() override;
};

// A list view: its scroll bars overlaid, its column header painted by the skin.
class TskSkinListView : public TskSkinScrollWinControl {
  Q_OBJECT
 public:
  TskSkinListView(QWidget* control, TskSkinWindow* owner) : TskSkinScrollWinControl(control, owner) {}
  void Setup() override;
  void Teardown() override;
  QPointer<QHeaderView> Header;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The header's events while skinning: its paint is the painter's.
  bool HeaderWndProc(QEvent* event);
  void PaintHeader();
};

}  // namespace skin
