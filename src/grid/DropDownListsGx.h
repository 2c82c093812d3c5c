#pragma once
// What every drop-down of the grid and the data-aware edits shares: the placement rule inside the
// monitor's work area, the resize grip in a drop-down's corner, the drop-down list box with
// type-ahead and images, and the list box of recently used texts with its own scroll bar.
#include <QElapsedTimer>
#include <QListWidget>
#include <QPixmap>
#include <QRect>
#include <QStringList>

#include <functional>
#include <vector>

class QScrollBar;

namespace grid {

// A drop-down is a borderless window above everything that never takes the focus; it bypasses
// the window manager so that it opens at once where it is placed, over its editor's window.
inline constexpr Qt::WindowFlags kDropDownWindowFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
    Qt::X11BypassWindowManagerHint;

// Where a drop-down of `size` goes against a control rectangle (screen coordinates). The size
// may shrink to fit the work area. alignment: 0 left edges, 1 right edges, 2 centred.
// GrowSide: 0 it grows to the left of its anchor, 1 to the right; OpenSide: 2 above, 3 below.
struct TDropDownPlacementGx {
  QPoint TopLeft;
  QSize Size;
  int GrowSide = 1, OpenSide = 3;
};
TDropDownPlacementGx PlaceDropDownAtRect(const QRect& control, QSize size, int alignment,
                                         const QRect& workArea);
// Places a drop-down against a screen rectangle in that screen's work area: moves and resizes
// it and tells a drop-down with a grip on which sides it opened.
void PlaceDropDownAtScreenRect(const QRect& control, QWidget* dropDown, int alignment);
// The same for a widget's own bounds.
void PlaceDropDownAtControl(QWidget* control, QWidget* dropDown, int alignment);

// The grip in a drop-down's corner by which the user resizes the drop-down. It sits in the
// corner away from the editor, where the drop-down can grow.
class TSizeGripGx : public QWidget {
  Q_OBJECT
 public:
  // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
  enum Corner { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };
  explicit TSizeGripGx(QWidget* parent);

  int Position() const { return position_; }
  void SetPosition(int position);
  bool Triangular() const { return triangular_; }
  void SetTriangular(bool on);
  // Moves the grip to the side a drop-down grows to: 0 left, 1 right, 2 top, 3 bottom.
  void FlipPosition(int side);
  // Puts the grip into its corner of the parent's client area.
  void MoveToCorner();
  // Shows or hides the grip; whether the host wants it stays in GripWanted.
  void ShowGrip(bool show);
  bool GripWanted() const { return wanted_; }
  void SetGripWanted(bool on);
  // Raised after a drag changed the parent's size (Sender: the grip).
  std::function<void(QObject* Sender)> OnParentResized;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Reshape();
  int position_ = BottomRight;
  bool triangular_ = true;
  bool wanted_ = false;
  bool dragging_ = false;
  bool internalMove_ = false;
  QPoint downPos_;
  QPoint lastPos_;
  QRect downGeometry_;
};

// Raised when a drop-down closes, taking its value when Accept.
using TCloseUpEventGx = std::function<void(QObject* Sender, bool Accept)>;

// Implemented by every editor that owns drop-downs: close the open one, taking its value when
// accepted.
class IDropDownHostGx {
 public:
  virtual ~IDropDownHostGx() = default;
  virtual void CloseUp(bool accept) = 0;
};

// The image index an item of a drop-down list shows (Sender: the list's owner).
using TListGetImageIndexEventGx = std::function<void(QObject* Sender, int ItemIndex, int& ImageIndex)>;

// A pop-up list that never takes the focus: its editor keeps it and forwards the keys.
class TPopupListboxGx : public QListWidget {
  Q_OBJECT
 public:
  explicit TPopupListboxGx(QWidget* owner);

  // The character height of the list's font, and the height of one row.
  int FontTextHeight() const;
  int ItemHeight() const;
  // What the frame adds to the rows' height.
  int BorderSize() const;
  // Height for n rows (at least one).
  void SizeToRows(int n);
  // Sets the bounds with the height rounded down to whole rows (at least one).
  void SetBounds(const QRect& r);
  int RowCount() const { return rows_; }
  // Type-ahead: characters within 2000 ms of each other search together.
  void TypeAhead(QChar ch);
  void ClearSearch() { search_.clear(); }
  QString SearchText() const { return search_; }

  // Images beside the items (not owned); the callback may change the index per item.
  void AssignImageList(const std::vector<QPixmap>* images);
  const std::vector<QPixmap>* ImageList() const { return images_; }
  TListGetImageIndexEventGx OnGetImageIndex;
  int ImageIndexOf(int item) const;
  // While assigned, the rows show these texts in place of the list's own items.
  void AssignExtraItems(const QStringList* items);
  const QStringList* ExtraItems() const { return extraItems_; }
  // The text row i shows.
  QString RowText(int i) const;

  TSizeGripGx* Grip() const { return grip_; }
  // Whether the grip shows (a sizable drop-down).
  void ShowGrip(bool on);
  // Set when the user resized the list with its grip; hosts clear it when they drop it down.
  bool GripResized = false;
  // Told after placement on which sides the list opened (see PlaceDropDownAtRect).
  virtual void DropDownSide(int side);

  // A left click ends on the list: accepted when it ended on the rows (Sender: the list).
  TCloseUpEventGx OnCloseUp;
  // Raised when the user resized the list with its grip.
  std::function<void(QObject* Sender)> OnResized;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  virtual void GripDragged();

 private:
  friend class TSizeGripGx;
  int rows_ = 1;
  QString search_;
  QElapsedTimer lastKey_;
  const std::vector<QPixmap>* images_ = nullptr;
  const QStringList* extraItems_ = nullptr;
  TSizeGripGx* grip_ = nullptr;
};

// The drop-down of recently used texts: its own scroll bar beside the grip instead of the list's.
class TMRUListboxGx : public TPopupListboxGx {
  Q_OBJECT
 public:
  explicit TMRUListboxGx(QWidget* owner);
  QScrollBar* ScrollBar() const { return bar_; }
  // Pins the bar to the right edge beside the grip; shows it only when rows are hidden.
  void ArrangeScrollBar();
  void DropDownSide(int side) override;
  // Fills the list with texts (sorted) and no selection.
  void SetTexts(const QStringList& texts);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QScrollBar* bar_ = nullptr;
  bool lock_ = false;
};

}  // namespace grid
