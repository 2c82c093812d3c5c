#pragma once
// Unit readersortdepDlg: departments by their readers' lend counters, or by book returns in a
// period.
#include "queries/stats/Ranking.h"

namespace queries::stats {

class TfrmReaderSortDep : public TRankingForm {
  Q_OBJECT
 public:
  explicit TfrmReaderSortDep(platform::db::Connection* connection);
};

}  // namespace queries::stats
