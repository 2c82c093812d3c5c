#pragma once
// What the data-aware edits share for the windows they drop down: the placement rule inside the
// monitor's work area, the host interface the drop-downs report to, the drop-down list box with
// type-ahead, and the list of recently used texts (MRU).
#include <QElapsedTimer>
#include <QListWidget>
#include <QRect>
#include <QStringList>

#include <functional>

#include "grid/MRUListGx.h"

namespace editors {

// Implemented by every editor that owns drop-downs: close the open one, taking its value when
// accepted.
// A drop-down is a borderless window above everything that never takes the focus; it bypasses
// the window manager so that it opens at once where it is placed, over its editor's window.
inline constexpr Qt::WindowFlags kDropDownWindowFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
    Qt::X11BypassWindowManagerHint;

using TCloseUpEventGx = std::function<void(QObject* Sender, bool Accept)>;

class IDropDownHostGx {
 public:
  virtual ~IDropDownHostGx() = default;
  virtual void CloseUp(bool accept) = 0;
};

// Where a drop-down of `size` goes against a control rectangle (screen coordinates). The size
// may shrink to fit the work area. alignment: 0 left edges, 1 right edges, 2 centred.
// growSide and openSide return the sides (0 left, 1 right; 2 above, 3 below).
struct TDropDownPlacementGx {
  QPoint TopLeft;
  QSize Size;
  int GrowSide = 1, OpenSide = 3;
};
TDropDownPlacementGx PlaceDropDownAtRect(const QRect& control, QSize size, int alignment,
                                         const QRect& workArea);
// The same for a widget, in its screen's work area; moves and resizes the drop-down.
void PlaceDropDownAtControl(QWidget* control, QWidget* dropDown, int alignment);

// A pop-up list that never takes the focus: its editor keeps it and forwards the keys.
class TPopupListboxGx : public QListWidget {
  Q_OBJECT
 public:
  explicit TPopupListboxGx(QWidget* owner);
  int ItemHeight() const;
  // Height for n rows (at least one).
  void SizeToRows(int n);
  int RowCount() const { return rows_; }
  // Type-ahead: characters within 2000 ms of each other search together.
  void TypeAhead(QChar ch);
  void ClearSearch() { search_.clear(); }

  std::function<void(bool accept)> OnCloseUp;

 protected:
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  int rows_ = 1;
  QString search_;
  QElapsedTimer lastKey_;
};

// The MRU list's settings live with the grid, whose columns carry one too.
using grid::TMRUListGx;

}  // namespace editors
