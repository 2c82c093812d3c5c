#pragma once
// Unit yinxiangfenleiDlg: audio-visual value and copies grouped by one column.
#include "queries/stats/Grouping.h"

namespace queries::stats {

class TfrmYinXiangFenlei : public TGroupingForm {
  Q_OBJECT
 public:
  explicit TfrmYinXiangFenlei(platform::db::Connection* connection);
};

}  // namespace queries::stats
