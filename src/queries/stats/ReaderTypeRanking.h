#pragma once
// Unit readersortTypeDlg: reader types by their readers' lend counters, or by book returns in a
// period.
#include "queries/stats/Ranking.h"

namespace queries::stats {

class TfrmReaderSortType : public TRankingForm {
  Q_OBJECT
 public:
  explicit TfrmReaderSortType(platform::db::Connection* connection);
};

}  // namespace queries::stats
