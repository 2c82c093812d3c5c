#pragma once
// The glyphs every grid shares: the indicator images and the sort markers.
#include <QPixmap>

namespace grid {

enum TIndicatorGlyph { igCurrent = 0, igEdit = 1, igInsert = 2, igMultiDot = 3, igMultiArrow = 4,
                       igCurrentSelected = 5, igCurrentSearch = 6 };

const QPixmap& IndicatorGlyph(TIndicatorGlyph glyph);
// Down (index 0) and up (index 1) sort markers; both the same size.
const QPixmap& SortMarkerGlyph(int index);
// The small font of the sort index beside a marker.
QFont SortIndexFont();

}  // namespace grid
