#pragma once
// Unit bookSortDlg: books by their lend counters, or by returns in a period.
#include "queries/stats/Ranking.h"

namespace queries::stats {

class TfrmBookSort : public TRankingForm {
  Q_OBJECT
 public:
  explicit TfrmBookSort(platform::db::Connection* connection);
};

}  // namespace queries::stats
