#pragma once
// Unit qikansortDlg: periodicals by their lend counters, or by returns in a period.
#include "queries/stats/Ranking.h"

namespace queries::stats {

class Tfrmqikansort : public TRankingForm {
  Q_OBJECT
 public:
  explicit Tfrmqikansort(platform::db::Connection* connection);
};

}  // namespace queries::stats
