#pragma once
// Readers, their deposits and lend counts grouped by sex, type or department.
#include "queries/stats/Grouping.h"

namespace queries::stats {

class TfrmReaderFenlei : public TGroupingForm {
  Q_OBJECT
 public:
  explicit TfrmReaderFenlei(platform::db::Connection* connection);
};

}  // namespace queries::stats
