#pragma once
// The design surface: the white sheet on which the objects of the page being edited are drawn,
// selected, moved, resized and inserted with the mouse. Geometry is in design pixels.
#include <QKeyEvent>
#include <QRegion>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <map>

#include "platform/ui/Control.h"

#include <memory>

namespace report {
class TrpPage;
class TrpView;
class TrpBandView;
}

namespace report::designer {

class TrpDesignerForm;

// Whether a page object is a band (null is not).
bool IsBand(const TrpView* v);

// A new band of that type, named after the type ("MasterData1").
std::unique_ptr<report::TrpBandView> NewBand(int type);

// The objects of the page being designed, in list (painting) order; empty without a page.
QList<report::TrpView*> CurrentObjects(const TrpDesignerForm& form);
// The selected band, when one band is among the selected objects; null otherwise.
report::TrpBandView* FindSelectedBand(const TrpDesignerForm& form);
// Whether a band of `type` may still go on the page: most kinds once per page; a subreport's
// page takes no title, summary, page or column headers and footers, nor overlay.
bool BandTypeFree(const report::TrpPage* page, int type, bool subreportPage);
// The first band type (in type order) that may still go on the page; -1 when none.
int FirstFreeBandType(const report::TrpPage* page, bool subreportPage);
// A page's script in the script editor (the engine's editor hook, on a stand-in band, which
// shows a script alone); true when the script changed.
bool EditScript(report::TrpPage& page);
// The 8 x 8 tile of the grid: a dot in its corner, and for a step of 4 a dot every 4 pixels.
const QImage& GridBrushBitmap(const QColor& paper, int step);

// Cursor shapes the gestures are told apart by.
enum class SurfaceCursor { Default, Cross, SizeNESW, SizeNS, SizeNWSE, SizeWE, HSplit, Pencil };

class TrpDesignerPage : public QWidget, public platform::ui::TControl {
  Q_OBJECT
 public:
  explicit TrpDesignerPage(TrpDesignerForm& owner, QWidget* parent);
  TrpDesignerForm& OwnerForm;
  // Arrows, Enter and Esc are the designer's own keys while the surface has the focus.
  int DialogCodes() const override {
    return platform::ui::dlgWantArrows | platform::ui::dlgWantReturn | platform::ui::dlgWantEscape;
  }

  void PlacePage();
  // While set (a template being read) the surface is neither placed nor painted.
  bool DrawingSuspended = false;
  // The marks of the selected objects: 0 the objects, 1 their handles, 2 their outlines.
  void DrawSelectionMarks(QPainter& p, int kind);
  // The area the selected objects cover now (their handles included), taken before a change;
  // the change repaints it and the objects' new area.
  void BuildSelectionRegion();
  QRegion SelectionRegion;
  // Repaints what the change left: the region taken before it and the selection's area now.
  void RepaintSelectionChange();
  void ComputeSelectionBounds();
  QPoint SnapToGrid(QPoint p) const;
  void ResetMouseState();
  // The insertion rectangle and the tools' cursor follow the mouse.
  void ToolChanged();
  // A data field dropped at p: a text object holding "[field]" (no editor opens).
  void InsertField(QPoint p, const QString& field);

  bool ButtonHeld = false, IgnoreNextPress = false, RubberBanding = false, MovedSincePress = false;
  bool CtrlAtPress = false, BandDragPending = false;
  int ToolMode = 1;
  int ResizeCorner = 0;
  int LastMouseX = 0, LastMouseY = 0;
  QPoint SelectionOrigin{10000, 10000};
  int BottomRightIndex = -1;
  SurfaceCursor Cursor = SurfaceCursor::Default;
  struct Splitter {
    int startX = 0, x = 0, top = 0, bottom = 0;
    report::TrpView* left = nullptr;
    report::TrpView* right = nullptr;
  } SplitterDrag;

  // Selection state shared with the commands.
  QRect WorkRect, WorkRectAtPress;  // right/bottom exclusive
  bool GroupBoundsValid = false;
  bool UndoPendingOnMove = false;
  // The alignment palette's reference, kept by the object's identifier: the object it was may be
  // gone (deleted, undone, or replaced by a build reading the template back).
  quint32 AlignAnchorID = 0;
  // The page object the anchor names; null when the page holds no such object.
  report::TrpView* AlignAnchor() const;
  void SetAlignAnchor(const report::TrpView* view);
  // The page's objects were replaced or freed: the anchor and every object a gesture held go.
  void ForgetObjects();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // The window's key handler has acted on the key; it goes no further up the parents.
  void keyPressEvent(QKeyEvent* event) override { event->accept(); }

 private:
  void MouseDownHandler(QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers mods);
  void MouseMoveHandler(QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
  void MouseUpHandler(QPoint p);
  void DoubleClickHandler();
  void DragOverHandler(QDragMoveEvent* event);
  void DragDropHandler(QDropEvent* event);
  bool SnapDelta(int& dx, int& dy, bool snap) const;
  void HoverCursor(QPoint p);
  void ResizeOne(report::TrpView& v, int dx, int dy);
  void InsertObject();
  std::unique_ptr<report::TrpView> InsertBandByDialog();
  std::unique_ptr<report::TrpView> InsertSubreport();
  bool CanPlaceAddIn(const report::TrpView& view) const;
  void InsertLine();
  void FinishRubberBand();
  void SetCursorShape(SurfaceCursor c);
  QPoint SnapLineStart(QPoint p) const;
  bool HitsHandle(QPoint p, int hx, int hy, int t) const;

  std::map<report::TrpView*, QRect> saved_;  // rectangles at the press, for group resize
  // Outline mode: where every object stood when the drag began; it is drawn there until the
  // release, the moved objects shown by their outlines only.
  std::map<report::TrpView*, QRect> outlineStart_;
  bool insertRectShown_ = false;
  bool snapThisMove_ = true;
  bool FieldDragActive = false;
  bool fromFieldDrop_ = false;
};

}  // namespace report::designer
