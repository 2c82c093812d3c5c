#pragma once
// Unit readerSortDlg: readers by their lend counters, or by book returns in a period.
#include "queries/stats/Ranking.h"

namespace queries::stats {

class TfrmReaderSort : public TRankingForm {
  Q_OBJECT
 public:
  explicit TfrmReaderSort(platform::db::Connection* connection);
};

}  // namespace queries::stats
