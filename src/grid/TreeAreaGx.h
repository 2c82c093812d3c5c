#pragma once
// The tree area of a memory table's record: one box per level, connector lines and the node's
// +/- box. The screen and the printed grid paint it alike.
#include <QColor>
#include <QRect>

class QPainter;

namespace grid {

class IMemTableGx;

// Paints the levels of record `index` into `area` (left-aligned boxes of `levelWidth`), with
// lines of `lineWidth` in `lineColour`.
void PaintTreeArea(QPainter& p, const QRect& area, const IMemTableGx& table, int index, int levelWidth,
                   int lineWidth, const QColor& lineColour);

// Where a point lies in a record's indent: outside it, on the node's own box, or before it.
enum class TreeHit { None, NodeBox, Indent };
TreeHit HitTreeArea(int xInCell, int level, int levelWidth);

}  // namespace grid
