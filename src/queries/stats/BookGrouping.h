#pragma once
// Unit bookfenleiDlg: book value and copies grouped by one column.
#include "queries/stats/Grouping.h"

namespace queries::stats {

class Tfrmbookfenlei : public TGroupingForm {
  Q_OBJECT
 public:
  explicit Tfrmbookfenlei(platform::db::Connection* connection);
  void FormShow() override;
};

}  // namespace queries::stats
