#pragma once
// What a prepared page writes as text, in drawing order: each text run's characters and its
// bounding rectangle in page pixels. The preview's find searches these runs, so it finds every
// text a page shows (memo lines, a barcode's number, the texts of any object), not only what the
// text objects hold.
#include <QRect>
#include <QString>
#include <vector>

namespace report {

class TrpEMFPages;

struct TrpTextRun {
  QString text;
  QRectF bounds;
};

// Draws page `index` into `target` (page pixels) on a recording device and returns its text runs.
// Runs that continue one another on one line (a change of script or font within a line) are
// joined into one.
std::vector<TrpTextRun> RecordPageText(TrpEMFPages& pages, int index, const QRect& target);

}  // namespace report
