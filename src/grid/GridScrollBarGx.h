#pragma once
// A scroll bar of the data grid: whether it shows, whether dragging the thumb scrolls at once,
// and optionally a scroll bar placed elsewhere on the form that takes the grid's own bar's place.
#include <QMetaObject>
#include <QPointer>
#include <QScrollBar>
#include <vector>

namespace grid {

class TCustomDBGridGx;

enum TScrollBarVisibleModeGx : unsigned char { sbAlwaysShowGx = 0, sbNeverShowGx = 1, sbAutoShowGx = 2 };

class TDBGridGxScrollBar {
 public:
  enum Kind { sbHorizontal = 0, sbVertical = 1 };
  TDBGridGxScrollBar(TCustomDBGridGx* grid, Kind kind) : grid_(grid), kind_(kind) {}
  ~TDBGridGxScrollBar();
  TDBGridGxScrollBar(const TDBGridGxScrollBar&) = delete;
  TDBGridGxScrollBar& operator=(const TDBGridGxScrollBar&) = delete;

  Kind BarKind() const { return kind_; }
  bool Tracking = false;
  TScrollBarVisibleModeGx VisibleMode() const { return mode_; }
  void SetVisibleMode(TScrollBarVisibleModeGx mode);
  bool Visible() const { return mode_ != sbNeverShowGx; }
  void SetVisible(bool visible) { SetVisibleMode(visible ? sbAutoShowGx : sbNeverShowGx); }
  QScrollBar* ExtScrollBar() const { return ext_; }
  // Attaches a bar of the form (nullptr detaches). A bar another grid already drives is refused
  // with an exception and the previous attachment stays.
  void SetExtScrollBar(QScrollBar* bar);
  bool IsShown() const;
  void SyncExternalBar();
  void Assign(const TDBGridGxScrollBar& other);
  // Whether the grid's own bar may show: not hidden and not replaced by an attached one.
  bool OwnBarWanted() const { return Visible() && !ext_; }
  // The grid's own bar of this kind.
  QScrollBar* OwnBar() const;

  // The range the grid last gave the vertical bar (record numbers).
  int Min = 0;
  int Max = 0;
  int Page = 0;
  int Position = 0;

 private:
  void Detach();
  void MirrorOwnBar();
  void ExternalAction(int action);
  void BarsChanged();

  TCustomDBGridGx* grid_;
  Kind kind_;
  TScrollBarVisibleModeGx mode_ = sbAutoShowGx;
  QPointer<QScrollBar> ext_;
  std::vector<QMetaObject::Connection> links_;
};

// The vertical bar of a grid (the one with a visible mode that the grid sets on its own).
class TVertDBGridGxScrollBar : public TDBGridGxScrollBar {
 public:
  explicit TVertDBGridGxScrollBar(TCustomDBGridGx* grid);
};

}  // namespace grid
