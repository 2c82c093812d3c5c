#pragma once
// One row of the web-record picker: the CNMARC values of a record that the Z39.50 and OPAC
// look-ups show and copy into the item being catalogued.
#include <QString>
#include <QStringList>

namespace exchange::marc {
class TMarc;
}

namespace exchange::lookup {

// Sub-item positions of a picker row.
enum WebColumn {
  wcPublisher = 0, wcAuthor, wcPlace, wcYear, wcPrice, wcPages, wcSize, wcLanguage, wcEdition,
  wcClass, wcClassName, wcSummary, wcVolume, wcSeries, wcBinding, wcExtras, wcIsbn, wcIssn,
  wcIssnPrice, wcAddress, wcFrequency, wcNotes, wcCount
};

struct TWebRecordRow {
  QString caption;     // 200$a 200$d 200$e
  QStringList subItems;  // wcCount values, see WebColumn
  // 010$d and 011$d as the record gives them: the price columns show the number read from them,
  // the copies read them again to say what they left.
  QString bookPrice, issnPrice;
  QString Sub(int column) const { return subItems.value(column); }
};

// The titles of the caption and the sub-item columns, in order.
QStringList WebRecordTitles();

// The row of the decoded record.
TWebRecordRow MakeWebRecordRow(const exchange::marc::TMarc& marc);

}  // namespace exchange::lookup
