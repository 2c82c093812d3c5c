#pragma once
// Unit qikanFenleiDlg: periodical value and copies grouped by one column.
#include "queries/stats/Grouping.h"

namespace queries::stats {

class TfrmQikanFenLei : public TGroupingForm {
  Q_OBJECT
 public:
  explicit TfrmQikanFenLei(platform::db::Connection* connection);
};

}  // namespace queries::stats
