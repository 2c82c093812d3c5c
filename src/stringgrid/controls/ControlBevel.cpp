/*
 * Works out how much room a control's bevel takes and paints it as two nested rings on the chosen
 * edges. The setters of TBevelled store settings in bevel_ and report real changes through
 * BevelChanged. Insets and Paint read the same fields, so the margins reserved match the depth
 * drawn.
 */
#include "stringgrid/controls/ControlBevel.h"

#include <QPainter>

#include "editors/Drawing.h"

namespace stringgrid {

// Each setter repaints and re-lays out through BevelChanged, only on a change.
void TBevelled::SetBevelKind(TBevelKind kind) { Set(bevel_.Kind, kind); }
void TBevelled::SetBevelEdges(TBevelEdges edges) { Set(bevel_.Edges, edges); }
void TBevelled::SetBevelInner(TPanelBevel bevel) { Set(bevel_.Inner, bevel); }
void TBevelled::SetBevelOuter(TPanelBevel bevel) { Set(bevel_.Outer, bevel); }
// The clamp comes before the comparison in Set, so asking for 0 while the width is 1 counts as no
// change.
void TBevelled::SetBevelWidth(int width) { Set(bevel_.Width, std::max(1, width)); }

QMargins TControlBevel::Insets() const {
  if (Kind == bkNone) return {};
  const int w = std::max(0, Width);
  // Each ring that is not bvNone adds Width: with Width 2, both rings give 4 on a chosen edge, one
  // ring gives 2, and an edge not chosen stays 0.
  const int each = (Inner != bvNone ? w : 0) + (Outer != bvNone ? w : 0);
  return {Edges & beLeft ? each : 0, Edges & beTop ? each : 0, Edges & beRight ? each : 0,
          Edges & beBottom ? each : 0};
}

void TControlBevel::Paint(QPainter& p, const QRect& r, const QPalette& pal) const {
  if (Kind == bkNone) return;
  int flags = 0;
  if (Edges & beLeft) flags |= editors::BF_LEFT;
  if (Edges & beTop) flags |= editors::BF_TOP;
  if (Edges & beRight) flags |= editors::BF_RIGHT;
  if (Edges & beBottom) flags |= editors::BF_BOTTOM;
  if (Kind == bkFlat) flags |= editors::BF_FLAT;
  if (Kind == bkSoft) flags |= editors::BF_SOFT;
  // Both rings share x and each pass shrinks it, so the next line lands just inside the last.
  editors::XRect x = editors::XRect::from(r);
  // One ring, Width pixels deep, on the chosen edges only.
  auto ring = [&](TPanelBevel bevel, bool outer) {
    if (bevel == bvNone) return;
    for (int i = 0; i < std::max(0, Width); ++i) {
      if (bevel == bvSpace) {
        // A space is a ring of the face colour on the chosen edges.
        const QColor face = pal.color(QPalette::Button);
        const int w = x.right - x.left, h = x.bottom - x.top;
        if (Edges & beLeft) p.fillRect(x.left, x.top, 1, h, face);
        if (Edges & beTop) p.fillRect(x.left, x.top, w, 1, face);
        if (Edges & beRight) p.fillRect(x.right - 1, x.top, 1, h, face);
        if (Edges & beBottom) p.fillRect(x.left, x.bottom - 1, w, 1, face);
        // fillRect leaves x alone, so the step inwards is made here; for the drawn edges BF_ADJUST
        // asks DrawEdge for it.
        x = x.adjusted(Edges & beLeft ? 1 : 0, Edges & beTop ? 1 : 0, Edges & beRight ? -1 : 0,
                       Edges & beBottom ? -1 : 0);
        continue;
      }
      const bool raised = bevel == bvRaised;
      const int edge = outer ? (raised ? editors::BDR_RAISEDOUTER : editors::BDR_SUNKENOUTER)
                             : (raised ? editors::BDR_RAISEDINNER : editors::BDR_SUNKENINNER);
      editors::DrawEdge(p, x, edge, flags | editors::BF_ADJUST, pal);
    }
  };
  // The outer ring must go first, as it leaves x at the rectangle where the inner one starts.
  ring(Outer, true);
  ring(Inner, false);
}

}  // namespace stringgrid
