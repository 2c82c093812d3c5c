#pragma once
// Unit RP_Dock: docks along a window's edges holding tool bars in rows, tool bars dragged
// within a dock, from dock to dock or out into a small floating window, their buttons,
// separators and panels, and the saved places of tool bars between runs.
#include <QPointer>
#include <QRubberBand>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "report/controls/RpCtrls.h"

namespace report {

class TrpToolBar;

enum TrpOrientation { toAny, toVertOnly, toHorzOnly };

// A dock along one edge of a form (aligned top, bottom, left or right): tool bars in rows of
// RowSize pixels.
class TrpDock : public platform::ui::TPanel {
  Q_OBJECT
 public:
  explicit TrpDock(QWidget* parent, platform::ui::TAlign align = platform::ui::alTop);
  int RowSize() const { return rowSize_; }
  void SetRowSize(int size) { rowSize_ = size; }
  bool Horizontal() const;
  int Thickness() const;
  int Length() const;
  // Closes empty rows and fits the dock to its tool bars.
  void ArrangeToolbars();
  QList<TrpToolBar*> Toolbars() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetThickness(int t);
  int rowSize_ = 26;
};

// The grip at the start of a docked tool bar: mouse drags on it move the tool bar.
class TrpDragBox : public platform::ui::TCustomControl {
  Q_OBJECT
 public:
  explicit TrpDragBox(TrpToolBar* toolbar);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TrpToolBar* toolbar_;
};

// The small window a floating tool bar sits in. Dragging it over a dock docks the tool bar.
class TrpFloatWindow : public platform::ui::TForm {
  Q_OBJECT
 public:
  TrpFloatWindow(TrpToolBar* toolbar, QWidget* owner);
  ~TrpFloatWindow() override;
  TrpToolBar* Toolbar() const { return toolbar_; }
  // Starts dragging the window with the mouse (as a press on its caption would).
  void BeginDrag();
  bool Dragging() const { return dragging_; }
  // The drag steps (screen coordinates), as the mouse gives them.
  void DragPress(QPoint cursor);
  void DragMoveTo(QPoint cursor);
  void DragRelease(QPoint cursor);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The outline of where the window will go.
  void DrawDragFrame(const QRect& r);
  friend class TrpToolBar;
  TrpToolBar* toolbar_;
  QRect dragRect_;
  QPoint grab_;
  bool dragging_ = false;
  QRubberBand* frame_ = nullptr;
};

class TrpToolBar : public platform::ui::TPanel {
  Q_OBJECT
 public:
  explicit TrpToolBar(QWidget* parent);
  ~TrpToolBar() override;

  bool CanFloat() const { return canFloat_; }
  void SetCanFloat(bool on) { canFloat_ = on; }
  TrpOrientation Orientation() const { return orientation_; }
  void SetOrientation(TrpOrientation o) { orientation_ = o; }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption) { caption_ = caption; }

  bool Floating() const { return floating_; }
  TrpFloatWindow* FloatWindow() const { return floatWindow_; }
  TrpDock* Dock() const;
  TrpDragBox* DragBox() const { return dragBox_; }
  // The floating window's visibility while floating, else the tool bar's own.
  bool IsVisible() const;
  void SetIsVisible(bool on);

  void DockTo(TrpDock* dock);
  void PlaceInDock(TrpDock* dock, int x, int y);
  void FloatAt(int x, int y);
  void FloatAtCursor();
  // Docks into the dock of `form` under `point` (form coordinates); false when none takes it.
  bool DockAtPoint(QWidget* form, QPoint point);
  void Rotate();
  void FitButtons();
  void PlaceDragBox();
  // Drag steps of a docked tool bar (screen coordinates of the cursor).
  void DragStart(QPoint cursor);
  void DragMove(QPoint cursor);
  void DragEnd();
  bool Dragging() const { return dragging_; }
  // Moves within the dock, pushing the others; false when refused.
  bool MoveTo(int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void childEvent(QChildEvent* event) override;

 private:
  friend class TrpFloatWindow;
  TrpDragBox* dragBox_;
  QPointer<TrpFloatWindow> floatWindow_;
  QPointer<TrpDock> lastDock_;
  QString caption_;
  QPoint lastCursor_;
  bool floating_ = false;
  bool dragging_ = false;
  bool canFloat_ = true;
  bool destroying_ = false;
  TrpOrientation orientation_ = toAny;
};

// A flat tool button; its alignment follows the dock its tool bar is in.
class TrpTBButton : public TrpSpeedButton {
  Q_OBJECT
 public:
  explicit TrpTBButton(QWidget* parent);
};

class TrpTBSeparator : public platform::ui::TCustomControl {
  Q_OBJECT
 public:
  explicit TrpTBSeparator(QWidget* parent);
  bool DrawBevel() const { return drawBevel_; }
  void SetDrawBevel(bool on);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool drawBevel_ = true;
};

class TrpTBPanel : public platform::ui::TPanel {
  Q_OBJECT
 public:
  explicit TrpTBPanel(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The alignment a tool bar's child takes in `parent`: top in a left or right dock, else left.
platform::ui::TAlign ChildAlignFor(QWidget* parent);

// Tool bar places under the designer's settings key, "ToolBar/" + the tool bar's name.
void SaveToolbarPosition(TrpToolBar& toolbar);
void RestoreToolbarPosition(TrpToolBar& toolbar);

}  // namespace report
