#pragma once
// The bevel a control may wear outside its border: which edges, the outer and inner ring
// (lowered, raised or a blank space), their width and kind (tiled, soft or flat). Nothing is
// drawn, and no room taken, while the kind is bkNone.
#include <QMargins>
#include <algorithm>
#include <QPalette>
#include <QRect>

#include "platform/ui/Controls.h"

class QPainter;

namespace stringgrid {

using platform::ui::TPanelBevel;
using platform::ui::bvLowered;
using platform::ui::bvNone;
using platform::ui::bvRaised;
using platform::ui::bvSpace;

enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
enum TBevelEdge { beLeft = 1, beTop = 2, beRight = 4, beBottom = 8 };
using TBevelEdges = int;  // beLeft | beTop | ...

struct TControlBevel {
  TBevelKind Kind = bkNone;
  TBevelEdges Edges = beLeft | beTop | beRight | beBottom;
  TPanelBevel Inner = bvRaised;
  TPanelBevel Outer = bvLowered;
  int Width = 1;
  // Room the bevel takes on each side.
  QMargins Insets() const;
  // Draws both rings inside r (the control's whole rectangle).
  void Paint(QPainter& p, const QRect& r, const QPalette& pal) const;
};

// A control that wears a bevel: the five settings, each change handed to BevelChanged.
class TBevelled {
 public:
  virtual ~TBevelled() = default;
  TBevelKind BevelKind() const { return bevel_.Kind; }
  void SetBevelKind(TBevelKind kind);
  TBevelEdges BevelEdges() const { return bevel_.Edges; }
  void SetBevelEdges(TBevelEdges edges);
  TPanelBevel BevelInner() const { return bevel_.Inner; }
  void SetBevelInner(TPanelBevel bevel);
  TPanelBevel BevelOuter() const { return bevel_.Outer; }
  void SetBevelOuter(TPanelBevel bevel);
  int BevelWidth() const { return bevel_.Width; }
  // At least 1.
  void SetBevelWidth(int width);

 protected:
  virtual void BevelChanged() = 0;
  TControlBevel bevel_;

 private:
  template <class T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = value;
    BevelChanged();
  }
};

}  // namespace stringgrid
