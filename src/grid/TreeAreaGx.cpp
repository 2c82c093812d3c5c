/*
 * Paints the indent of one tree record and maps a point in that indent to a part of it. Both
 * routines use the same geometry, one box of levelWidth per level with the record's own box last,
 * so a change to the layout in one has to be made in the other.
 */
#include "grid/TreeAreaGx.h"

#include <QPainter>

#include "grid/GridTypesGx.h"
#include "grid/MemTableGx.h"

namespace grid {

void PaintTreeArea(QPainter& p, const QRect& area, const IMemTableGx& table, int index, int levelWidth,
                   int lineWidth, const QColor& lineColour) {
  const int level = table.TreeLevel(index);
  p.save();
  p.setClipRect(area, Qt::IntersectClip);
  p.setPen(QPen(lineColour, lineWidth));
  const int top = area.top(), bottom = BottomOf(area), middle = (top + bottom) / 2;
  for (int l = 1; l <= level; ++l) {
    const int left = area.left() + (l - 1) * levelWidth, centre = left + levelWidth / 2;
    if (l < level) {
      if (table.LineContinues(index, l)) p.drawLine(centre, top, centre, bottom);
      // Ancestor levels get at most a line passing through; the elbow and the +/- box belong to
      // the record's own level.
      continue;
    }
    p.drawLine(centre, top, centre, table.LastSibling(index) ? middle : bottom);
    p.drawLine(centre, middle, left + levelWidth, middle);
    if (table.HasChildren(index)) {
      const int half = levelWidth / 4;
      const QRect sign(centre - half, middle - half, 2 * half, 2 * half);
      p.fillRect(sign, Qt::white);
      p.setPen(QPen(Qt::black, lineWidth));
      p.drawRect(sign);
      p.drawLine(sign.left() + half / 2, middle, RightOf(sign) - half / 2, middle);
      if (!table.Expanded(index)) p.drawLine(centre, sign.top() + half / 2, centre, BottomOf(sign) - half / 2);
    }
  }
  p.restore();
}

// Level 3 with width 18 gives an indent of 54: x from 36 to 53 hits the node box, 0 to 35 the
// indent before it. Level 0 has no indent, so every x is None.
TreeHit HitTreeArea(int xInCell, int level, int levelWidth) {
  const int indent = level * levelWidth;
  if (xInCell < 0 || xInCell >= indent) return TreeHit::None;
  return xInCell >= indent - levelWidth ? TreeHit::NodeBox : TreeHit::Indent;
}

}  // namespace grid
